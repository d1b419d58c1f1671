#include "model/route_plan.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace sc {

void RoutePlan::Start() {
  runs_.clear();
  filled_ = std::clamp<int64_t>(int64_t{last_metre_} + 1, 0, kStartingPoints);
}

void RoutePlan::Straight(int64_t metres) { Add(false, 0, metres); }

void RoutePlan::Turn(double k, int64_t metres) { Add(true, k, metres); }

void RoutePlan::Add(bool turn, double k, int64_t metres) {
  if (filled_ < kStartingPoints) return;
  metres = std::min(metres, int64_t{last_metre_} + 1 - filled_);
  while (metres > 0) {
    // A run continuing the last one (the same turn, bit for bit) extends it.
    if (runs_.empty() || runs_.back().turn != turn ||
        (turn && std::bit_cast<uint64_t>(runs_.back().k) != std::bit_cast<uint64_t>(k)) ||
        runs_.back().metres == std::numeric_limits<int32_t>::max()) {
      runs_.push_back({k, 0, turn});
    }
    Run& run = runs_.back();
    const int64_t n = std::min<int64_t>(metres, std::numeric_limits<int32_t>::max() - run.metres);
    run.metres += static_cast<int32_t>(n);
    filled_ += n;
    metres -= n;
  }
}

int64_t RoutePlan::Walker::NextInto(int64_t count, double* xs, double* ys) {
  int64_t visited = 0;
  while (visited < count && run_ < runs_.size()) {
    const Run& run = runs_[run_];
    const int32_t n = static_cast<int32_t>(
        std::min<int64_t>(count - visited, int64_t{run.metres} - done_in_run_));
    double x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
    double* px = xs + visited;
    double* py = ys + visited;
    // Each point from the two before it: the same operations in the same
    // order on every walk.
    if (run.turn) {
      const double k = run.k;
      for (int32_t i = 0; i < n; ++i) {
        const PlanStepPoint next = NextPlanPoint(x0, y0, x1, y1, true, k);
        x0 = x1;
        y0 = y1;
        x1 = px[i] = next.x;
        y1 = py[i] = next.y;
      }
    } else {
      for (int32_t i = 0; i < n; ++i) {
        const PlanStepPoint next = NextPlanPoint(x0, y0, x1, y1, false, 0);
        x0 = x1;
        y0 = y1;
        x1 = px[i] = next.x;
        y1 = py[i] = next.y;
      }
    }
    x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
    visited += n;
    done_in_run_ += n;
    if (done_in_run_ == run.metres) {
      ++run_;
      done_in_run_ = 0;
    }
  }
  return visited;
}

}  // namespace sc
