#include "import/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/route_plan.h"

namespace sc {
namespace {

// The plane's length of a step (no care for overflow is needed at these
// sizes, and std::hypot costs several times more).
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double Wrap(double angle) {
  while (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
  while (angle <= -std::numbers::pi) angle += 2 * std::numbers::pi;
  return angle;
}

// The track as a line with metres along it (in the plan frame), without
// repeated points.
class Line {
 public:
  explicit Line(const std::vector<PlanXY>& points) {
    for (const PlanXY& p : points) {
      if (!p_.empty() && p.x == p_.back().x && p.y == p_.back().y) continue;
      if (!p_.empty())
        a_.push_back(a_.back() + Length(p.x - p_.back().x, p.y - p_.back().y));
      else
        a_.push_back(0);
      p_.push_back(p);
    }
  }
  size_t size() const { return p_.size(); }
  double length() const { return a_.back(); }
  const PlanXY& point(size_t i) const { return p_[i]; }
  double along(size_t i) const { return a_[i]; }

  // The point `s` metres along, clamped to the ends.
  PlanXY At(double s) const {
    if (s <= 0) return p_.front();
    if (s >= a_.back()) return p_.back();
    const size_t i = std::upper_bound(a_.begin(), a_.end(), s) - a_.begin() - 1;
    const double f = (s - a_[i]) / (a_[i + 1] - a_[i]);
    return {p_[i].x + f * (p_[i + 1].x - p_[i].x), p_[i].y + f * (p_[i + 1].y - p_[i].y)};
  }

  // The heading (radians, counter-clockwise from +x) of the chord from s - w
  // to s + w: the tangent at s for a circle; for w 0, of the segment at s.
  double Heading(double s, double w) const {
    if (w <= 0) {
      size_t i = std::upper_bound(a_.begin(), a_.end(), s) - a_.begin();
      i = std::clamp<size_t>(i, 1, p_.size() - 1);
      return std::atan2(p_[i].y - p_[i - 1].y, p_[i].x - p_[i - 1].x);
    }
    PlanXY a = At(s - w), b = At(s + w);
    if (a.x == b.x && a.y == b.y) a = At(s - w - 1), b = At(s + w + 1);
    return std::atan2(b.y - a.y, b.x - a.x);
  }

  // The curvature at s (1/metres, to the left positive) over chords of 2w.
  double Curvature(double s, double w) const {
    const double lo = std::max(s - w, w), hi = std::min(s + w, length() - w);
    if (hi <= lo) return 0;
    return Wrap(Heading(hi, w) - Heading(lo, w)) / (hi - lo);
  }

 private:
  std::vector<PlanXY> p_;
  std::vector<double> a_;
};

// Where a point stands against the line: metres along it and sideways from
// it (to the left positive). Follows the point forward from segment to
// segment, so a walk along the line costs little per point.
class Follower {
 public:
  explicit Follower(const Line& line) : line_(&line) {}
  struct Place {
    double along = 0, offset = 0;
  };
  Place Locate(const PlanXY& p) {
    Place best;
    double best_d2 = -1;
    const size_t first = segment_ > 2 ? segment_ - 2 : 0;
    const double reach = (best_along_ < 0 ? 0 : best_along_) + 60;
    for (size_t i = first; i + 1 < line_->size(); ++i) {
      if (i > segment_ + 2 && line_->along(i) > reach) break;
      const PlanXY& a = line_->point(i);
      const PlanXY& b = line_->point(i + 1);
      const double vx = b.x - a.x, vy = b.y - a.y;
      const double len2 = vx * vx + vy * vy;
      double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2;
      t = std::clamp(t, 0.0, 1.0);
      const double qx = a.x + t * vx - p.x, qy = a.y + t * vy - p.y;
      const double d2 = qx * qx + qy * qy;
      if (best_d2 < 0 || d2 < best_d2) {
        best_d2 = d2;
        best_segment_ = i;
        const double len = std::sqrt(len2);
        best.along = line_->along(i) + t * len;
        // Sideways: the cross product of the segment and the point.
        best.offset = (vx * (p.y - a.y) - vy * (p.x - a.x)) / len;
        if (t <= 0 || t >= 1) best.offset = std::copysign(std::sqrt(d2), best.offset);
      }
    }
    segment_ = best_segment_;
    best_along_ = best.along;
    return best;
  }

 private:
  const Line* line_;
  size_t segment_ = 0, best_segment_ = 0;
  double best_along_ = -1;
};

// A choice for one metre: straight (index 0) or a class to one side.
struct Choice {
  double k = 0;         // the plan's k: to the right positive
  double turn = 0;      // the heading's change per step, to the left positive
  int curve_class = 0;  // 0 straight
  bool left = false;
};

std::vector<Choice> Choices() {
  std::vector<Choice> choices = {{}};
  for (int i = 0; i < 6; ++i) {
    const double k = kCurveClasses[i].k;
    choices.push_back({k, -std::atan(k), i + 1, false});
    choices.push_back({-k, std::atan(k), i + 1, true});
  }
  return choices;
}

// The chord half-width for heading and curvature: about a segment of the
// track, so a map's sparse line is read over its own spacing. A line with a
// point every metre or so (one drawn metre by metre) is read segment by
// segment (0).
double ChordHalfWidth(const Line& line) {
  std::vector<double> steps;
  for (size_t i = 1; i < line.size(); ++i) steps.push_back(line.along(i) - line.along(i - 1));
  if (steps.empty()) return 1;
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  const double median = steps[steps.size() / 2];
  return median <= 1.5 ? 0 : std::min(median, 40.0);
}

// The heading and curvature of a map's line are read over chords at least
// twice this long: its nodes scatter by some decimetres, which over a
// shorter chord read as curves of the tightest classes and set the plan
// swinging after them.
constexpr double kMapChord = 15;

// A map's line curves tighter than the tightest class only where it does
// so over chords at least twice this long.
constexpr double kTightChord = 30;

// The chord half-width the steering reads the track with: a line read
// segment by segment stays so (0).
double SteeringHalfWidth(const Line& line) {
  const double w = ChordHalfWidth(line);
  return w > 0 ? std::max(w, kMapChord) : 0;
}

// A turn that draws the track's next metre to within this (radians per
// metre), with the plan this near the track (metres), is taken at once: the
// track is one the format itself draws there (a fifth of the smallest
// difference between two choices).
constexpr double kExact = 2e-5;
constexpr double kExactOffset = 0.25;
// Gains of the steering: sideways offset and heading error die away over
// about kHorizon metres, without overshoot (critically damped).
constexpr double kHorizon = 40;
constexpr double kHeadingGain = 2 / kHorizon;
constexpr double kOffsetGain = 1 / (kHorizon * kHorizon);
// How much better (turn per metre) another choice must follow the track
// before the current one is left. Larger values give no steady gain: the
// records and the largest distance both go up and down with it (tried to
// 0.0006 on real and scattered map data), and from 0.0003 the plan of a
// recording of the built-in line strays more than 1 m.
constexpr double kKeep = 0.00015;

void AddTight(double along, double curvature, double step, std::vector<TightPlace>* tight) {
  const double radius = 1 / std::abs(curvature);
  if (!tight->empty() && along - tight->back().to <= 20) {
    tight->back().to = along;
    tight->back().radius = std::min(tight->back().radius, radius);
    tight->back().step = std::max(tight->back().step, step);
  } else {
    tight->push_back({along, along, radius, step});
  }
}

// The track's smallest radius within `reach` metres of `along` (0: straight).
double SmallestRadius(const Line& line, double along, double reach, double w) {
  double most = 0;
  for (double s = std::max(0.0, along - reach); s <= std::min(line.length(), along + reach);
       s += 5) {
    most = std::max(most, std::abs(line.Curvature(s, std::max(w, 5.0))));
  }
  return most > 0 ? 1 / most : 0;
}

void Measure(const Line& line, CurveFit* fit) {
  const RoutePlan plan = PlanOfRecords(fit->records, fit->plan_metres);
  Follower follower(line);
  double sum2 = 0, px = 0, py = 0;
  int64_t metre = 0;
  fit->plan_length = 0;
  fit->max_distance = 0;
  fit->departure.reset();
  plan.ForEachPoint([&](double x, double y) {
    const Follower::Place place = follower.Locate({x, y});
    const double d = std::abs(place.offset);
    if (d > kDepartureMetres && !fit->departure) {
      fit->departure = PlanDeparture{metre, place.along, metre > 0 ? Length(x - px, y - py) : 1, 0};
    }
    sum2 += d * d;
    if (d > fit->max_distance) fit->max_distance = d, fit->max_distance_metre = metre;
    if (metre > 0) fit->plan_length += Length(x - px, y - py);
    px = x, py = y;
    ++metre;
  });
  fit->rms_distance = metre > 0 ? std::sqrt(sum2 / static_cast<double>(metre)) : 0;
  if (fit->departure) {
    fit->departure->track_radius =
        SmallestRadius(line, fit->departure->along, 100, SteeringHalfWidth(line));
  }
}

// The fitter's place on its walk: the plan's last two points, the choice
// drawing the next metre and where the plan stands against the track.
struct Walk {
  double x0 = RoutePlan::kStartX[0], y0 = RoutePlan::kStartY[0];
  double x1 = RoutePlan::kStartX[1], y1 = RoutePlan::kStartY[1];
  size_t current = 0;
  int64_t metre = RoutePlan::kStartingPoints;
  Follower follower;
  Follower::Place place;
  double step = 1;
  explicit Walk(const Line& line) : follower(line) {}
  // Finds where the plan's last point stands against the track.
  void Locate() {
    place = follower.Locate({x1, y1});
    step = Length(x1 - x0, y1 - y0);
  }
};

// The tightest class held to one side over plan metres [from, to).
struct Hold {
  int64_t from = 0, to = 0;
  size_t choice = 0;
};

// Chooses each metre's class from where the plan stands (the steering), or
// from a hold planned ahead of a curve too tight for the classes.
class Steering {
 public:
  explicit Steering(const Line& line)
      : line_(line),
        w_(ChordHalfWidth(line)),
        steer_w_(SteeringHalfWidth(line)),
        choices_(Choices()) {}
  const Line& line() const { return line_; }
  double w() const { return w_; }
  double steer_w() const { return steer_w_; }
  const std::vector<Choice>& choices() const { return choices_; }
  double tightest() const { return std::abs(choices_.back().turn); }
  // The curvature the steering reads at `along`.
  double CurvatureAt(double along) const {
    return line_.Curvature(along, std::max(steer_w_, 5.0));
  }

  // The choice for the walk's next metre (the walk located).
  size_t Choose(const Walk& walk, const Hold& hold) const {
    if (walk.metre >= hold.from && walk.metre < hold.to) return hold.choice;
    const double heading = std::atan2(walk.y1 - walk.y0, walk.x1 - walk.x0);
    const double step = walk.step;
    const double along = walk.place.along;
    // The turn that draws the track's next metre exactly, on a track read
    // segment by segment.
    if (w_ == 0) {
      const double exact = Wrap(line_.Heading(along + step / 2, w_) - heading);
      size_t best = 0;
      for (size_t i = 1; i < choices_.size(); ++i) {
        if (std::abs(choices_[i].turn - exact) < std::abs(choices_[best].turn - exact)) best = i;
      }
      if (std::abs(choices_[best].turn - exact) < kExact * step &&
          std::abs(walk.place.offset) < kExactOffset) {
        return best;
      }
    }
    // Steer: the track's curvature, less what brings the heading error and
    // the sideways offset back to nothing over about kHorizon metres.
    const double heading_error = Wrap(heading - line_.Heading(along, steer_w_));
    const double curvature = CurvatureAt(along + step / 2);
    const double want =
        (curvature - kHeadingGain * heading_error - kOffsetGain * walk.place.offset) * step;
    size_t best = 0;
    for (size_t i = 1; i < choices_.size(); ++i) {
      if (std::abs(choices_[i].turn - want) < std::abs(choices_[best].turn - want)) best = i;
    }
    if (std::abs(choices_[walk.current].turn - want) <=
        std::abs(choices_[best].turn - want) + kKeep * step) {
      best = walk.current;
    }
    return best;
  }

 private:
  const Line& line_;
  double w_, steer_w_;
  std::vector<Choice> choices_;
};

// Draws the walk's next metre with `choice`.
void Advance(Walk* walk, size_t choice, const std::vector<Choice>& choices) {
  walk->current = choice;
  const PlanStepPoint next =
      NextPlanPoint(walk->x0, walk->y0, walk->x1, walk->y1, choice != 0, choices[choice].k);
  walk->x0 = walk->x1, walk->y0 = walk->y1, walk->x1 = next.x, walk->y1 = next.y;
  ++walk->metre;
}

// The track's curvature read every kSample metres, for looking ahead.
constexpr double kSample = 5;

// A curve of the track that holds a stretch tighter than the tightest class:
// from where its curving to that side begins to where it ends, and how far
// it turns.
struct TightCurve {
  double from = 0, to = 0;  // metres along the track
  double turn = 0;          // radians, to the left positive
};

// The track's curves that are tighter somewhere than the tightest class on
// steps `step` long, in order. A curve's ends are where its curving falls
// below a radius of kCurveEndRadius or changes side.
constexpr double kCurveEndRadius = 2000;
// The steering's curvature every kSample metres along the track, read only
// where it may matter: a chord's heading lies between those of the segments
// it spans, so the curvature at s is at most the turns at the track's points
// within two chords of s, over the stretch it is read on. Where that bound
// is under what is asked, the curvature is not read.
class SampledCurvature {
 public:
  explicit SampledCurvature(const Steering& steering)
      : steering_(steering),
        chord_(std::max(steering.steer_w(), 5.0)),
        k_(static_cast<size_t>(steering.line().length() / kSample) + 1, kUnread) {
    // turned[i]: the turns at points 1 to i - 1, summed.
    const Line& line = steering.line();
    std::vector<double> turned(line.size(), 0);
    double before = 0;
    for (size_t i = 1; i < line.size(); ++i) {
      const double heading = std::atan2(line.point(i).y - line.point(i - 1).y,
                                        line.point(i).x - line.point(i - 1).x);
      turned[i] = turned[i - 1] + (i > 1 ? std::abs(Wrap(heading - before)) : 0);
      before = heading;
    }
    // The points from a little before to a little after the chords read at
    // each sample, found by walking forward.
    bound_.assign(k_.size(), 0);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < k_.size(); ++i) {
      const double s = static_cast<double>(i) * kSample;
      const double lo = std::max(s - chord_, chord_);
      const double hi = std::min(s + chord_, line.length() - chord_);
      if (hi <= lo) continue;
      while (first + 1 < line.size() && line.along(first) < lo - chord_ - 1) ++first;
      while (last + 1 < line.size() && line.along(last) < hi + chord_ + 1) ++last;
      bound_[i] = (turned[std::min(last + 2, line.size() - 1)] - turned[first > 1 ? first - 1 : 0]) /
                  (hi - lo);
    }
  }
  size_t size() const { return k_.size(); }
  // The curvature at sample i.
  double At(size_t i) {
    if (std::isnan(k_[i])) k_[i] = steering_.CurvatureAt(static_cast<double>(i) * kSample);
    return k_[i];
  }
  // Whether the curvature at sample i may be over `limit` (in size).
  bool MayExceed(size_t i, double limit) const { return bound_[i] > limit; }

 private:
  static constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
  const Steering& steering_;
  double chord_;
  std::vector<double> k_;
  std::vector<double> bound_;  // the most the curvature may be at each sample
};

std::vector<TightCurve> TightCurves(const Steering& steering, SampledCurvature& k,
                                    double step) {
  const Line& line = steering.line();
  const size_t n = k.size();
  const double limit = steering.tightest() / step * 1.02;
  // A map's scattered nodes are no curve: tightness is confirmed over a
  // longer chord, as the report's tight places are.
  const double confirm_w = std::max(steering.w(), kTightChord);
  std::vector<TightCurve> curves;
  size_t i = 0;
  while (i < n) {
    const double s = static_cast<double>(i) * kSample;
    if (!k.MayExceed(i, limit)) {
      ++i;
      continue;
    }
    const double here = k.At(i);
    if (std::abs(here) <= limit ||
        (steering.w() > 0 && std::abs(line.Curvature(s, confirm_w)) <= limit)) {
      ++i;
      continue;
    }
    const double side = here > 0 ? 1 : -1;
    const auto curving = [&](size_t j) {
      const double kj = k.At(j);
      return kj * side > 1 / kCurveEndRadius ? kj : 0.0;
    };
    size_t a = i, b = i;
    while (a > 0 && curving(a - 1) != 0) --a;
    while (b + 1 < n && curving(b + 1) != 0) ++b;
    TightCurve c{static_cast<double>(a) * kSample, static_cast<double>(b) * kSample, 0};
    for (size_t j = a; j <= b; ++j) c.turn += curving(j) * kSample;
    if (!curves.empty() && c.from <= curves.back().to) {
      curves.back().to = std::max(curves.back().to, c.to);  // the same curve, found again
    } else {
      curves.push_back(c);
    }
    i = b + 1;
  }
  return curves;
}

// How far the plan, walked on with `hold`, strays from the track until
// `until` metres along it: the largest distance, with a metre added for
// every kLateMetres walked off the track (by more than kDepartureMetres)
// after `back`, so that of two holds about as far off, the one back on the
// track sooner wins. Stops early once over `enough`.
constexpr double kLateMetres = 2;
double Stray(const Steering& steering, Walk walk, const Hold& hold, double back, double until,
             int64_t max_metres, double enough) {
  double most = 0, late = 0;
  for (; walk.metre <= max_metres;) {
    walk.Locate();
    if (walk.place.along >= until || walk.place.along >= steering.line().length() - 0.5) break;
    const double off = std::abs(walk.place.offset);
    most = std::max(most, off);
    if (walk.place.along > back && off > kDepartureMetres) late += 1 / kLateMetres;
    if (most + late > enough) break;
    Advance(&walk, steering.Choose(walk, hold), steering.choices());
  }
  return most + late;
}

// The hold of the tightest class that takes the plan round `curve` with the
// least departure from the track, found by walking the plan with each
// candidate; none (an empty hold) where holding does no better than
// steering. The plan turns through the curve over `needed` metres, more
// than the track does, so it starts turning before the curve and cuts its
// corner.
Hold PlanHold(const Steering& steering, const Walk& walk, const TightCurve& curve, double needed,
              double lead, int64_t max_metres) {
  const size_t choice = steering.choices().size() - (curve.turn > 0 ? 1 : 2);
  const double until = curve.to + std::max(600.0, needed);
  const int64_t now = walk.metre;
  // A plan that strays far is walked no further than twice the track ahead.
  max_metres = std::min(
      max_metres, now + static_cast<int64_t>(2 * (until - walk.place.along)) + 200);
  Hold best;
  double best_stray = Stray(steering, walk, best, curve.to, until, max_metres, 1e300);
  const auto try_hold = [&](int64_t start, int64_t length) {
    if (start < 0 || length <= 0) return false;
    const Hold hold{now + start, now + start + length, choice};
    const double stray = Stray(steering, walk, hold, curve.to, until, max_metres, best_stray);
    if (stray >= best_stray) return false;
    best_stray = stray, best = hold;
    return true;
  };
  // The start, then the length, in steps of 10 m; then both to the metre.
  const int64_t span = static_cast<int64_t>(lead + (curve.to - curve.from));
  const int64_t length = static_cast<int64_t>(needed);
  for (int64_t start = 0; start <= span; start += 10) try_hold(start, length);
  if (best.to == 0) return best;
  int64_t start = best.from - now;
  for (int64_t l = length / 2; l <= length * 3 / 2; l += 10) try_hold(start, l);
  for (int64_t fine = 0; fine < 2; ++fine) {
    start = best.from - now;
    const int64_t l = best.to - best.from;
    for (int64_t ds = -9; ds <= 9; ++ds) try_hold(start + ds, l);
    start = best.from - now;
    for (int64_t dl = -9; dl <= 9; ++dl) try_hold(start, l + dl);
  }
  return best;
}

}  // namespace

RoutePlan PlanOfRecords(const std::vector<CurveRecord>& records, int64_t plan_metres) {
  RoutePlan plan(static_cast<int32_t>(plan_metres));
  plan.Start();
  for (const CurveRecord& r : records) {
    plan.Straight(r.start + 1 - plan.filled());
    const double k = kCurveClasses[r.curve_class - 1].k;
    plan.Turn(r.left ? -k : k, r.start + r.length + 1 - plan.filled());
  }
  plan.Straight(plan_metres + 1 - plan.filled());
  return plan;
}

double TightestRadius(double step) { return step / std::atan(kCurveClasses[5].k); }

CurveFit FitCurves(const std::vector<PlanXY>& track, int64_t max_metres) {
  CurveFit fit;
  const Line line(track);
  fit.track_length = line.length();
  if (line.size() < 2) return fit;
  const Steering steering(line);
  const std::vector<Choice>& choices = steering.choices();
  const double w = steering.w();

  // The curves tighter than the classes, found on fresh steps; on steps
  // stretched further, the curves a little wider than those are found again
  // as the plan reaches them.
  SampledCurvature sampled(steering);
  double curves_step = 1;
  std::vector<TightCurve> curves = TightCurves(steering, sampled, curves_step);
  size_t next_curve = 0;
  Hold hold;
  double planned_to = -1;  // the end of the curve last planned for

  Walk walk(line);
  int64_t run_start = 0;  // the first metre of the current curve
  const auto close_run = [&](int64_t end) {
    if (walk.current == 0) return;
    fit.records.push_back({run_start - 1, end - run_start, choices[walk.current].curve_class,
                           choices[walk.current].left});
  };
  for (; walk.metre <= max_metres; ) {
    walk.Locate();
    const Follower::Place& place = walk.place;
    if (place.along >= line.length() - 0.5) break;
    const double step = walk.step;
    const double curvature = steering.CurvatureAt(place.along + step / 2);
    if (std::abs(curvature) * step > steering.tightest() * 1.02) {
      // Confirmed over a longer stretch, so that a map's scatter is no curve.
      const double confirmed =
          w > 0 ? line.Curvature(place.along, std::max(w, kTightChord)) : curvature;
      if (std::abs(confirmed) * step > steering.tightest() * 1.02) {
        AddTight(place.along, confirmed, step, &fit.tight);
      }
    }
    // Ahead of a tight curve, the tightest class is held over the metres
    // that take the plan round it with the least departure.
    if (step > curves_step * 1.01) {
      curves_step = step;
      curves = TightCurves(steering, sampled, curves_step);
      next_curve = 0;
    }
    while (next_curve < curves.size() && curves[next_curve].to <= planned_to) ++next_curve;
    if (next_curve < curves.size() && walk.metre >= hold.to) {
      const TightCurve& curve = curves[next_curve];
      const double needed = std::abs(curve.turn) * step / steering.tightest();
      const double lead = std::max(0.0, (needed - (curve.to - curve.from)) / 2) + 100;
      if (place.along >= curve.from - lead) {
        hold = PlanHold(steering, walk, curve, needed, lead, max_metres);
        planned_to = curve.to;
      }
    }
    const size_t best = steering.Choose(walk, hold);
    if (best != walk.current) {
      close_run(walk.metre);
      run_start = walk.metre;
    }
    Advance(&walk, best, choices);
  }
  fit.plan_metres = walk.metre - 1;
  close_run(walk.metre);
  // A curve reaching the last metre is cut there.
  while (!fit.records.empty() && fit.records.back().start >= fit.plan_metres)
    fit.records.pop_back();
  if (!fit.records.empty()) {
    CurveRecord& last = fit.records.back();
    last.length = std::min(last.length, fit.plan_metres - last.start);
  }
  Measure(line, &fit);
  return fit;
}

}  // namespace sc
