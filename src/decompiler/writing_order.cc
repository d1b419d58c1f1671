#include "decompiler/writing_order.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sc {
namespace {

class OrderFinder {
 public:
  OrderFinder(std::span<const TrackCell> cells, const std::vector<GridWriter>& writers)
      : cells_(cells),
        writers_(writers),
        waits_(writers.size(), 0),
        unheld_(writers.size()),
        fitting_(writers.size(), 0),
        placed_(writers.size(), false) {
    for (size_t w = 0; w < writers.size(); ++w) {
      const GridWriter& writer = writers[w];
      for (size_t i = 0; i < writer.mark_cells.size(); ++i) {
        writers_at_[writer.mark_cells[i]].emplace_back(w, i);
      }
      unheld_[w].assign(std::max<size_t>(writer.mark_choices.size(), 1), 0);
      for (size_t o = 0; o < writer.mark_choices.size(); ++o) {
        for (size_t i = 0; i < writer.mark_cells.size(); ++i) unheld_[w][o] += !Holds(w, o, i);
      }
      for (const int unheld : unheld_[w]) fitting_[w] += unheld == 0;
      if (writer.replaced_at >= 0) {
        waiting_at_[writer.replaced_at].push_back(w);
        ++waits_[w];
      }
      if (writer.fixed) {
        // Each fixed writer but the last waits for the next one.
        if (!fixed_.empty()) ++waits_[fixed_.back()];
        fixed_.push_back(w);
      } else {
        any_.push(w);
      }
    }
    for (size_t w = 0; w < writers.size(); ++w) PushIfReady(w);
  }

  WritingOrder Find() {
    WritingOrder found;
    found.choice.assign(writers_.size(), 0);
    found.order.reserve(writers_.size());
    while (found.order.size() < writers_.size()) {
      size_t w = 0;
      Place(TakeReady(&w) ? w : Forced(), &found);
    }
    std::reverse(found.order.begin(), found.order.end());
    return found;
  }

 private:
  // Whether the cell of writer w's i-th mark holds that mark in choice o.
  bool Holds(size_t w, size_t o, size_t i) const {
    const GridWriter& writer = writers_[w];
    return cells_[static_cast<size_t>(writer.mark_cells[i])].countdown ==
           writer.mark_choices[o][i];
  }

  void PushIfReady(size_t w) {
    if (!placed_[w] && waits_[w] == 0 && fitting_[w] > 0) ready_.push(w);
  }

  bool TakeReady(size_t* w) {
    while (!ready_.empty()) {
      *w = ready_.top();
      ready_.pop();
      if (!placed_[*w]) return true;
    }
    return false;
  }

  // With no writer able to go last, the latest in the preferred order of
  // those whose place among the fixed writers is free.
  size_t Forced() {
    while (!any_.empty() && placed_[any_.top()]) any_.pop();
    const bool fixed_left = next_fixed_ < fixed_.size();
    const size_t fixed = fixed_left ? fixed_[fixed_.size() - 1 - next_fixed_] : 0;
    if (any_.empty() || (fixed_left && fixed > any_.top())) return fixed;
    return any_.top();
  }

  void Release(size_t w) {
    --waits_[w];
    PushIfReady(w);
  }

  // A later writer settled the cell of writer w's i-th mark.
  void Settle(size_t w, size_t i) {
    if (placed_[w]) return;
    const size_t choices = writers_[w].mark_choices.size();
    for (size_t o = 0; o < choices; ++o) {
      if (!Holds(w, o, i) && --unheld_[w][o] == 0) ++fitting_[w];
    }
    PushIfReady(w);
  }

  // Places `w` last of those not yet placed, with the first of its choices
  // that fits (the preferred one when none does).
  void Place(size_t w, WritingOrder* found) {
    placed_[w] = true;
    found->order.push_back(w);
    const std::vector<int>& unheld = unheld_[w];
    found->choice[w] =
        static_cast<size_t>(std::find(unheld.begin(), unheld.end(), 0) - unheld.begin()) %
        unheld.size();
    const GridWriter& writer = writers_[w];
    for (const int64_t cell : writer.mark_cells) {
      if (!settled_marks_.insert(cell).second) continue;
      for (const auto& [u, i] : writers_at_[cell]) Settle(u, i);
    }
    if (writer.end_marker >= 0 && settled_markers_.insert(writer.end_marker).second) {
      const auto waiting = waiting_at_.find(writer.end_marker);
      if (waiting != waiting_at_.end()) {
        for (const size_t u : waiting->second) {
          if (!placed_[u]) Release(u);
        }
      }
    }
    if (writer.fixed) {
      ++next_fixed_;
      if (next_fixed_ < fixed_.size()) Release(fixed_[fixed_.size() - 1 - next_fixed_]);
    }
  }

  std::span<const TrackCell> cells_;
  const std::vector<GridWriter>& writers_;
  // What each writer still waits for: a station over its object cell, the
  // next fixed writer.
  std::vector<int> waits_;
  // For each writer and choice, the marks the cells do not hold in cells
  // no later writer settled; how many choices have none.
  std::vector<std::vector<int>> unheld_;
  std::vector<int> fitting_;
  std::vector<bool> placed_;
  // By mark cell: each writer of a mark there, and which of its marks.
  std::unordered_map<int64_t, std::vector<std::pair<size_t, size_t>>> writers_at_;
  std::unordered_map<int64_t, std::vector<size_t>> waiting_at_;  // by replaced cell
  // Cells whose mark, and end marker, a writer placed later settled.
  std::unordered_set<int64_t> settled_marks_, settled_markers_;
  std::vector<size_t> fixed_;
  size_t next_fixed_ = 0;  // fixed writers placed, from the last
  std::priority_queue<size_t> ready_;
  std::priority_queue<size_t> any_;
};

}  // namespace

WritingOrder FindWritingOrder(std::span<const TrackCell> cells,
                              const std::vector<GridWriter>& writers) {
  return OrderFinder(cells, writers).Find();
}

}  // namespace sc
