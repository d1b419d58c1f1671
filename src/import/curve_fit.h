// Curve records fitted to a track: the straights and curves of the six radius
// classes that make the compiler's route plan follow the track's shape.
//
// The plan is drawn one metre at a time (model/route_plan.h), each point from
// the two before it, and a turning metre lengthens the step a little without
// renormalising it, so every curve stretches everything drawn after it. The
// fitter therefore never lays out ideal arcs: it draws the plan metre by
// metre with the compiler's own step (NextPlanPoint), and at each metre
// chooses straight or one class and side from where that plan stands against
// the track (its sideways offset and heading error) and from how the track
// curves just ahead. A class is kept until another follows the track
// clearly better, so records stay few. Ahead of a curve tighter than the
// tightest class, the fitter looks ahead instead: it walks the plan on with
// the tightest class held over each of a range of stretches (where to start
// and how long), and holds it over the one that leaves the track least and
// rejoins it soonest, so the plan starts turning before the curve and cuts
// its corner rather than running wide after it. The result is then measured
// again by walking a RoutePlan built from the records, as the compiler will.
#ifndef SC_IMPORT_CURVE_FIT_H_
#define SC_IMPORT_CURVE_FIT_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "import/local_projection.h"
#include "model/route_plan.h"

namespace sc {

// One "curva" record: metres start + 1 to start + length turn.
struct CurveRecord {
  int64_t start = 0;
  int64_t length = 0;
  int curve_class = 1;  // 1 to 6 (kCurveClasses)
  bool left = false;
};

// A stretch of track that curves tighter than the tightest class.
// Tighter is measured against the plan's steps there: a turning metre
// lengthens every later step, so after much curving the tightest class turns
// at a radius of its own (333 m) times the step's length, and a stretch of
// track the class would follow on a fresh plan may be one it no longer can.
struct TightPlace {
  double from = 0, to = 0;  // metres along the track
  double radius = 0;        // the smallest radius there, metres
  double step = 1;          // the plan's longest step there, metres
};

// Where the plan first leaves the track by more than kDepartureMetres.
inline constexpr double kDepartureMetres = 1;
struct PlanDeparture {
  int64_t metre = 0;        // the plan metre
  double along = 0;         // metres along the track there
  double step = 1;          // the plan's step there, metres
  double track_radius = 0;  // the track's smallest radius within 100 m, metres (0: straight)
};

struct CurveFit {
  std::vector<CurveRecord> records;  // ascending, never overlapping
  int64_t plan_metres = 0;           // the plan metre that reaches the track's end
  double plan_length = 0;            // metres drawn by the plan's steps up to there
  double track_length = 0;           // the projected track's length
  double max_distance = 0;           // the plan's points from the track, metres
  int64_t max_distance_metre = 0;    // where that is (plan metre)
  double rms_distance = 0;
  std::optional<PlanDeparture> departure;  // none: within kDepartureMetres throughout
  std::vector<TightPlace> tight;
};

// The radius of the tightest class drawn with steps `step` metres long.
double TightestRadius(double step);

// The plan the records draw, metres 0 to plan_metres, as the compiler draws
// it.
RoutePlan PlanOfRecords(const std::vector<CurveRecord>& records, int64_t plan_metres);

// Fits records to `track` (two points or more, in the plan frame: starting at
// (0, 0) heading along +y, as LocalProjection gives it), at most
// `max_metres` plan metres long.
CurveFit FitCurves(const std::vector<PlanXY>& track, int64_t max_metres);

}  // namespace sc

#endif  // SC_IMPORT_CURVE_FIT_H_
