#include "decompiler/plan_curves.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "compiler/format/route_plan_file.h"
#include "model/route_plan.h"

namespace sc {
namespace {

constexpr int kClasses = static_cast<int>(std::size(kCurveClasses));

bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// A step as NextPlanPoint takes it: straight on (turn 0) or turned by a
// radius class, +class to the right and -class to the left.
struct StepTurn {
  bool turn;
  double k;
};
StepTurn TurnOf(int turn) {
  if (turn == 0) return {false, 0};
  const double k = kCurveClasses[(turn > 0 ? turn : -turn) - 1].k;
  return {true, turn > 0 ? k : -k};
}

// The point a step draws.
PlanStepPoint StepPoint(double x0, double y0, double x1, double y1, int turn) {
  const StepTurn t = TurnOf(turn);
  return NextPlanPoint(x0, y0, x1, y1, t.turn, t.k);
}

// How a metre follows from the two before it: the step that draws it bit for
// bit (`exact`), or else the step that comes nearest.
int NearestStep(double x0, double y0, double x1, double y1, double x, double y, bool* exact) {
  int nearest = 0;
  double nearest_distance = 0;
  for (int turn = 0; turn <= kClasses; ++turn) {
    for (int sign : {1, -1}) {
      if (turn == 0 && sign < 0) continue;
      const PlanStepPoint p = StepPoint(x0, y0, x1, y1, sign * turn);
      if (SameBits(p.x, x) && SameBits(p.y, y)) {
        *exact = true;
        return sign * turn;
      }
      const double distance = std::fabs(p.x - x) + std::fabs(p.y - y);
      if ((turn == 0 || distance < nearest_distance) && distance == distance) {
        nearest = sign * turn;
        nearest_distance = distance;
      }
    }
  }
  *exact = false;
  return nearest;
}

// The last two points of a plan as read so far.
struct TwoPoints {
  double x0, y0, x1, y1;
};

// Reads on while each metre is two doubles that `turn` draws bit for bit
// from the two points before it; returns how many metres that was, and the
// reader then stands at the first metre that is not (or at the end). Curves
// are long, so nearly every metre goes on with the step before it: these
// are read in a loop with no call in it, kept out of line so that the
// points stay in registers.
[[gnu::noinline]] int64_t FollowStep(RoutePlanReader& reader, StepTurn turn, TwoPoints& at) {
  double x0 = at.x0, y0 = at.y0, x1 = at.x1, y1 = at.y1;
  int64_t count = 0;
  for (;;) {
    RoutePlanReader ahead = reader;
    PlanElement x, y;
    if (!ahead.Next(&x, &y) || x.type != kPlanDouble || y.type != kPlanDouble) break;
    const PlanStepPoint p = NextPlanPoint(x0, y0, x1, y1, turn.turn, turn.k);
    if (!SameBits(p.x, x.value) || !SameBits(p.y, y.value)) break;
    reader = ahead;
    x0 = x1, y0 = y1;
    x1 = x.value, y1 = y.value;
    ++count;
  }
  at = {x0, y0, x1, y1};
  return count;
}

std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// Collects turning runs into curve records.
class CurveRuns {
 public:
  explicit CurveRuns(std::vector<RecoveredCurve>* out) : out_(out) {}
  void Step(int64_t metre, int turn) {
    if (turn != turn_) {
      Close(metre);
      turn_ = turn;
      first_ = metre;
    }
  }
  void Close(int64_t metre) {
    if (turn_ != 0) {
      RecoveredCurve curve;
      curve.start = static_cast<int32_t>(first_ - 1);
      curve.length = static_cast<int32_t>(metre - first_);
      curve.radius_class = turn_ > 0 ? turn_ : -turn_;
      curve.left = turn_ < 0;
      out_->push_back(curve);
    }
    turn_ = 0;
  }

 private:
  std::vector<RecoveredCurve>* out_;
  int turn_ = 0;
  int64_t first_ = 0;
};

}  // namespace

void RecoverPlanCurves(const RoutePlanReader& opened, const std::string& file, PlanCurves* out,
                       IrreproduciblePlaces* places) {
  RoutePlanReader reader = opened;
  out->metres = static_cast<int64_t>(reader.metres());
  CurveRuns runs(&out->curves);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool ended = false;                  // an empty metre was met: the rest must be empty
  StepTurn previous_turn = TurnOf(0);  // the step of the last point read
  PlanElement x, y;
  for (int64_t m = 0;; ++m) {
    // The metres the previous step goes on drawing change no curve: read
    // them all at once.
    if (m >= RoutePlan::kStartingPoints && !ended) {
      TwoPoints at{x0, y0, x1, y1};
      const int64_t same = FollowStep(reader, previous_turn, at);
      if (same > 0) {
        x0 = at.x0, y0 = at.y0, x1 = at.x1, y1 = at.y1;
        m += same;
        out->filled = m;
      }
    }
    const uint64_t x_offset = reader.x_offset(), y_offset = reader.y_offset();
    if (!reader.Next(&x, &y)) break;
    const auto place = [&](uint64_t offset, const char* column, const std::string& what) {
      places->Add({file, offset, std::string(column) + " of metre " + std::to_string(m), what});
    };
    if (m < RoutePlan::kStartingPoints) {
      const double want_x = RoutePlan::kStartX[m], want_y = RoutePlan::kStartY[m];
      if (x.type != kPlanInt16 || x.value != want_x)
        place(x_offset, "x", "holds something other than the starting value " + Number(want_x));
      if (y.type != kPlanInt16 || y.value != want_y)
        place(y_offset, "y", "holds something other than the starting value " + Number(want_y));
      out->filled = m + 1;
    } else if (x.type == kPlanEmpty && y.type == kPlanEmpty) {
      ended = true;
    } else if (ended || x.type != kPlanDouble || y.type != kPlanDouble) {
      place(x_offset, "x",
            "holds a point where a curve record leaves none, or a point of the "
            "wrong type");
    } else {
      bool exact = false;
      const int step = NearestStep(x0, y0, x1, y1, x.value, y.value, &exact);
      previous_turn = TurnOf(step);
      if (!exact) {
        // The nearest step stands in for the point, so that the metres
        // after it are read from what the text gives.
        const PlanStepPoint p = StepPoint(x0, y0, x1, y1, step);
        place(x_offset, "x",
              "holds the point (" + Number(x.value) + ", " + Number(y.value) +
                  "), which no curve record draws; the nearest, (" + Number(p.x) + ", " +
                  Number(p.y) + "), is " + (step == 0 ? "straight on" : "a curve's turn"));
        x.value = p.x;
        y.value = p.y;
      }
      runs.Step(m, step);
      out->filled = m + 1;
    }
    x0 = x1, y0 = y1;
    x1 = x.value, y1 = y.value;
  }
  runs.Close(out->filled);
}

namespace {

// Whether every metre of `built` from 2 on is drawn by the step the curves
// give it: the same turn (k bit for bit) or straight on, run by run. Both
// start from the same two points, so the same steps draw the same points
// without computing one.
bool TakesTheSameSteps(const RoutePlan& built, const PlanCurves& curves) {
  const std::vector<RecoveredCurve>& list = curves.curves;
  int64_t metre = RoutePlan::kStartingPoints;  // the first metre not yet matched
  size_t curve = 0;
  bool same = true;
  built.ForEachRun([&](bool turn, double k, int64_t metres) {
    const int64_t end = metre + metres;
    while (same && metre < end) {
      // A curve turns metres start + 1 to start + length.
      const int64_t turns_from = curve < list.size() ? int64_t{list[curve].start} + 1 : end;
      if (metre < turns_from) {
        same = !turn;
        metre = std::min(end, turns_from);
        continue;
      }
      const RecoveredCurve& c = list[curve];
      const double class_k = kCurveClasses[c.radius_class - 1].k;
      same = turn && SameBits(k, c.left ? -class_k : class_k);
      const int64_t turns_to = turns_from + c.length;
      metre = std::min(end, turns_to);
      if (metre == turns_to) ++curve;
    }
  });
  return same && metre == std::max<int64_t>(curves.filled, RoutePlan::kStartingPoints) &&
         curve == list.size();
}

}  // namespace

bool DrawsTheSamePlan(const RoutePlan& built, const PlanCurves& curves) {
  if (int64_t{built.last_metre()} + 1 != curves.metres || built.filled() != curves.filled)
    return false;
  if (TakesTheSameSteps(built, curves)) return true;
  // Steps alike in effect though not in kind (a turn that draws what straight
  // on draws): point by point.
  int64_t metre = 0;
  size_t curve = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool same = true;
  built.ForEachPoint([&](double x, double y) {
    if (metre < RoutePlan::kStartingPoints) {
      same = same && x == RoutePlan::kStartX[metre] && y == RoutePlan::kStartY[metre];
    } else {
      while (curve < curves.curves.size() &&
             metre > int64_t{curves.curves[curve].start} + curves.curves[curve].length)
        ++curve;
      int turn = 0;
      if (curve < curves.curves.size() && metre > curves.curves[curve].start) {
        const RecoveredCurve& c = curves.curves[curve];
        turn = c.left ? -c.radius_class : c.radius_class;
      }
      const PlanStepPoint p = StepPoint(x0, y0, x1, y1, turn);
      same = same && SameBits(p.x, x) && SameBits(p.y, y);
    }
    x0 = x1, y0 = y1;
    x1 = x, y1 = y;
    ++metre;
  });
  return same;
}

}  // namespace sc
