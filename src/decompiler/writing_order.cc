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
  OrderFinder(const std::vector<TrackCell>& cells, const std::vector<GridWriter>& writers)
      : cells_(cells), writers_(writers), needs_(writers.size(), 0), placed_(writers.size(), false) {
    for (size_t w = 0; w < writers.size(); ++w) {
      const GridWriter& writer = writers[w];
      for (const GridWriter::Mark& m : writer.marks) {
        writers_at_[m.cell].emplace_back(w, Holds(m));
        needs_[w] += !Holds(m);
      }
      if (writer.replaced_at >= 0) {
        waiting_at_[writer.replaced_at].push_back(w);
        ++needs_[w];
      }
      if (writer.fixed) {
        // Each fixed writer but the last waits for the next one.
        if (!fixed_.empty()) ++needs_[fixed_.back()];
        fixed_.push_back(w);
      } else {
        any_.push(w);
      }
    }
    for (size_t w = 0; w < writers.size(); ++w) {
      if (needs_[w] == 0) ready_.push(w);
    }
  }

  std::vector<size_t> Find() {
    std::vector<size_t> order;
    order.reserve(writers_.size());
    while (order.size() < writers_.size()) {
      size_t w = 0;
      Place(TakeReady(&w) ? w : Forced(), &order);
    }
    std::reverse(order.begin(), order.end());
    return order;
  }

 private:
  bool Holds(const GridWriter::Mark& m) const {
    return cells_[static_cast<size_t>(m.cell)].countdown == m.value;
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
    if (!placed_[w] && --needs_[w] == 0) ready_.push(w);
  }

  // Places `w` last of those not yet placed.
  void Place(size_t w, std::vector<size_t>* order) {
    placed_[w] = true;
    order->push_back(w);
    const GridWriter& writer = writers_[w];
    for (const GridWriter::Mark& m : writer.marks) {
      if (!settled_marks_.insert(m.cell).second) continue;
      for (const auto& [u, holds] : writers_at_[m.cell]) {
        if (!holds) Release(u);
      }
    }
    if (writer.end_marker >= 0 && settled_markers_.insert(writer.end_marker).second) {
      const auto waiting = waiting_at_.find(writer.end_marker);
      if (waiting != waiting_at_.end()) {
        for (const size_t u : waiting->second) Release(u);
      }
    }
    if (writer.fixed) {
      ++next_fixed_;
      if (next_fixed_ < fixed_.size()) Release(fixed_[fixed_.size() - 1 - next_fixed_]);
    }
  }

  const std::vector<TrackCell>& cells_;
  const std::vector<GridWriter>& writers_;
  std::vector<int> needs_;  // what each writer still waits for
  std::vector<bool> placed_;
  // By mark cell: each writer of a mark there, and whether the cell holds it.
  std::unordered_map<int64_t, std::vector<std::pair<size_t, bool>>> writers_at_;
  std::unordered_map<int64_t, std::vector<size_t>> waiting_at_;  // by replaced cell
  // Cells whose mark, and end marker, a writer placed later settled.
  std::unordered_set<int64_t> settled_marks_, settled_markers_;
  std::vector<size_t> fixed_;
  size_t next_fixed_ = 0;  // fixed writers placed, from the last
  std::priority_queue<size_t> ready_;
  std::priority_queue<size_t> any_;
};

}  // namespace

std::vector<size_t> FindWritingOrder(const std::vector<TrackCell>& cells,
                                     const std::vector<GridWriter>& writers) {
  return OrderFinder(cells, writers).Find();
}

}  // namespace sc
