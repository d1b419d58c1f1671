/*
 * Turns a PreviewData into one standalone SVG picture: a title, then the ground plan, the profiles
 * along the route and a legend, stacked top to bottom. Each section function takes the y where it
 * starts and returns the y where the next one starts. The body is gathered in an Svg buffer first,
 * and the header, which needs the total height, is put in front of it last. The objects from
 * CollectObjects point into the data and are drawn both on the plan and in the objects lane. Each
 * marker is a group carrying its class and metre. Labels are thinned by LabelSpace (free boxes on
 * the plan) or LabelRows (rows along the axis).
 */
#include "present/preview_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

#include "model/track_grid.h"
#include "present/axis_steps.h"
#include "present/cell_legend.h"
#include "present/preview_xml.h"

namespace sc {
namespace {

// The picture is 1200 px wide. With the margins on both sides, the plot width is 1200 - 120 - 30 =
// 1050 px, shared by the route axis and the plan.
constexpr double kWidth = 1200;
constexpr double kLeft = 120;  // room for the lane titles
constexpr double kRight = 30;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
// FitPlan scales the plan to fit both the 1050 px width and this height, whichever is tighter.
constexpr double kPlanMaxHeight = 520;
// PolylinePoints strides through long point lists so that a polyline holds about this many points
// at most.
constexpr size_t kMaxPlanPoints = 4000;
// The em widths in LabelTextWidth are multiplied by this. It matches the font-size of 11 set on
// the svg element and on the .label class in Header.
constexpr double kFontSize = 11;  // the labels' font size, px

// Colours of the kinds, shared by markers and legend, from the one palette.
const char* Colour(const char* use) { return PaletteColourOf(use); }

// ---- Numbers and text --------------------------------------------------

// Numbers are drawn to one decimal. Values beyond +-1e12 (no picture
// coordinate or distance comes near) are clamped, so the text always fits the
// buffer; a failed conversion still writes "0", never the buffer's contents.
std::string Num(double v) {
  // A coordinate or distance never comes near this bound. The bound keeps the formatted text short
  // enough for the 64-byte buffer.
  constexpr double kLimit = 1e12;
  // NaN and infinities are drawn as 0, not passed to to_chars.
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -kLimit, kLimit);
  char buffer[64];
  // The value is rounded to tenths and then written with exactly one decimal. For example, 12.34
  // becomes "12.3" and 12.0 becomes "12.0".
  auto r = std::to_chars(buffer, buffer + sizeof buffer, std::round(v * 10) / 10,
                         std::chars_format::fixed, 1);
  // If the conversion fails, nothing from the buffer is used.
  if (r.ec != std::errc()) return "0";
  std::string s(buffer, r.ptr);
  // A trailing ".0" is dropped, so 12.0 is written "12" while 12.5 stays "12.5". The size check
  // leaves a bare ".0" whole.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  // A small negative value such as -0.04 rounds to "-0.0", is trimmed to "-0", and is written as
  // "0".
  if (s == "-0") s = "0";
  return s;
}

// Integers are written as whole numbers, without Num's rounding.
std::string Int(int64_t v) { return std::to_string(v); }

// "12.5 km" or "800 m".
std::string Distance(double metres) {
  // At 1000 m or more the unit is km. For example, 1500 gives "1.5 km", -1200 gives "-1.2 km" and
  // 800 gives "800 m".
  if (std::abs(metres) >= 1000) return Num(metres / 1000) + " km";
  return Num(metres) + " m";
}

}  // namespace

// Estimated from the widths of the common sans-serif faces (in ems), on the
// generous side: a label placed by it clears its neighbours whichever face
// draws it.
double LabelTextWidth(std::string_view bytes) {
  // Every byte is counted as one glyph. Bytes from 128 upward (Windows-1252 accented letters) fall
  // into the 0.64 em default.
  double ems = 0;
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Wide letters. For example, "Ab" is 0.74 + 0.64 = 1.38 em, which is 15.18 px at 11 px.
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w') {
      ems += 0.98;
    } else if (c >= 'A' && c <= 'Z') {
      ems += 0.74;
    } else if (c == 'i' || c == 'j' || c == 'l' || c == '.' || c == ',' || c == ':' || c == '\'' ||
               c == '|' || c == '!') {
      ems += 0.30;
    } else if (c == ' ' || c == '(' || c == ')' || c == 'f' || c == 't' || c == 'r' || c == '-') {
      ems += 0.40;
    } else {
      ems += 0.64;  // other lower-case letters, digits, accented letters
    }
  }
  // The ems are turned into pixels at the labels' font size.
  return ems * kFontSize;
}

namespace {

// The local name used by all the placement code in this file.
double TextWidth(std::string_view bytes) { return LabelTextWidth(bytes); }

// Gathers SVG markup in one string. Text and Title take text that is already XML-escaped. out()
// lets callers append raw markup, such as groups and polylines, directly.
class Svg {
 public:
  std::string& out() { return out_; }
  // `extra` is pasted inside the start tag as it is, so it must begin with a space.
  void Text(double x, double y, std::string_view escaped, const std::string& extra = "") {
    out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + extra + ">";
    out_ += escaped;
    out_ += "</text>\n";
  }
  // `style` holds ready-made attributes and is appended after a space.
  void Line(double x1, double y1, double x2, double y2, const std::string& style) {
    out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
            Num(y2) + "\" " + style + "/>\n";
  }
  // A negative width or height is clamped to 0, because SVG does not accept negative rect sizes.
  void Rect(double x, double y, double w, double h, const std::string& style) {
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(w, 0.0)) +
            "\" height=\"" + Num(std::max(h, 0.0)) + "\" " + style + "/>\n";
  }
  // A title placed inside a marker group becomes that marker's tooltip.
  void Title(std::string_view escaped) {
    out_ += "<title>";
    out_ += escaped;
    out_ += "</title>";
  }
  // Opens a marker group: class and position.
  void OpenMarker(const char* cls, int64_t metre) {
    // Each OpenMarker must be matched by a Close. The data-m attribute records the object's metre
    // along the route.
    out_ += "<g class=\"" + std::string(cls) + "\" data-m=\"" + Int(metre) + "\">";
  }
  // Closes whatever group was opened last, whether or not it is a marker group.
  void Close() { out_ += "</g>\n"; }

 private:
  std::string out_;
};

// ---- Label thinning ------------------------------------------------------

struct Box {
  // Pixel coordinates, with x0 <= x1 and y0 <= y1 expected.
  double x0, y0, x1, y1;
  // Strict comparisons: two boxes that only share an edge do not overlap.
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Keeps a label only when its box overlaps none kept before.
class LabelSpace {
 public:
  // Compares the box with every box taken before, so each call is linear in the number of boxes
  // taken.
  bool Take(const Box& box) {
    for (const Box& b : taken_) {
      if (b.Overlaps(box)) return false;
    }
    // A label that is accepted also blocks every later label.
    taken_.push_back(box);
    return true;
  }
  // Marks a box taken whatever it overlaps (a marker).
  void Reserve(const Box& box) { taken_.push_back(box); }

 private:
  // Holds both label boxes and reserved marker boxes, in the order they were added.
  std::vector<Box> taken_;
};

// Rows of labels along the axis: a label goes to the first row where it
// clears the previous label by a gap; -1 when no row has room.
class LabelRows {
 public:
  // Each row starts with its end far to the left, so the first label always fits in row 0.
  explicit LabelRows(int rows) : ends_(static_cast<size_t>(rows), -1e18) {}
  int Place(double x0, double x1) {
    for (size_t r = 0; r < ends_.size(); ++r) {
      // A row needs a gap of 4 px after its last label. For example, if row 0 ends at 100 px, a
      // label starting at 102 px goes to row 1.
      if (x0 >= ends_[r] + 4) {
        ends_[r] = x1;
        return static_cast<int>(r);
      }
    }
    // The caller leaves out the label when no row has room.
    return -1;
  }

 private:
  std::vector<double> ends_;
};

// ---- Geometry --------------------------------------------------------------

struct AxisMap {
  // Must be positive: ToX divides by it. DrawProfiles ensures it is at least 1.
  double length;  // metres
  double ToX(double metre) const {
    // Metres outside 0..length are pinned to the axis ends. For example, with length 10000, metre
    // 5000 maps to 120 + 5000 * 1050 / 10000 = 645 px.
    return kLeft + std::clamp(metre, 0.0, length) * kPlotWidth / length;
  }
};

struct PlanMap {
  // One scale is used for both directions, so the plan keeps its shape. y is flipped because SVG y
  // grows downward: max_y lands on `top`.
  double min_x, max_y, scale, left, top;
  double X(const PlanPoint& p) const { return left + (p.x - min_x) * scale; }
  double Y(const PlanPoint& p) const { return top + (max_y - p.y) * scale; }
};

// The part of the plan that is the route itself (metres 0 to route length).
size_t RoutePoints(const PreviewData& data) {
  // Precondition: data.plan holds a value.
  size_t n = data.plan->size();
  // A negative route length counts as 0, which means one point. For example, route length 2000
  // with 5001 plan points gives 2001 points, and a plan of 1500 points gives 1500.
  size_t route = static_cast<size_t>(std::max<int64_t>(data.route_length, 0)) + 1;
  return std::min(n, route);
}

// Precondition: 1 <= n <= points.size(). Only the first n points (the route) set the bounds, so
// the run-out and the source track may reach outside the fitted area.
PlanMap FitPlan(const std::vector<PlanPoint>& points, size_t n, double top) {
  double min_x = points[0].x, max_x = min_x, min_y = points[0].y, max_y = min_y;
  for (size_t i = 1; i < n; ++i) {
    min_x = std::min(min_x, points[i].x);
    max_x = std::max(max_x, points[i].x);
    min_y = std::min(min_y, points[i].y);
    max_y = std::max(max_y, points[i].y);
  }
  // The span is at least 1 m, so a straight or single-point route does not divide by zero.
  double w = std::max(max_x - min_x, 1.0), h = std::max(max_y - min_y, 1.0);
  // For example, a route spanning 10000 m by 2000 m gets scale = min(1050/10000, 520/2000) = 0.105
  // px/m.
  double scale = std::min(kPlotWidth / w, kPlanMaxHeight / h);
  // The plan is centred horizontally in the plot. Vertically its highest point sits at `top`.
  double left = kLeft + (kPlotWidth - (max_x - min_x) * scale) / 2;
  return {min_x, max_y, scale, left, top};
}

// The metre is clamped into 0..n-1, so objects past the route's end are drawn at its last point. n
// must be at least 1.
const PlanPoint& PointAt(const std::vector<PlanPoint>& points, size_t n, int64_t metre) {
  size_t i = static_cast<size_t>(std::clamp<int64_t>(metre, 0, static_cast<int64_t>(n) - 1));
  return points[i];
}

// The points of metres [from, to] as an SVG points list, thinned to at most
// about kMaxPlanPoints and to points at least half a pixel apart.
std::string PolylinePoints(const std::vector<PlanPoint>& points, size_t from, size_t to,
                           const PlanMap& map) {
  // `to` must not be below `from`. For example, 10000 points give a step of 10000/4000 + 1 = 3,
  // which draws about 3334 points. Below 4000 points the step is 1.
  size_t step = std::max<size_t>(1, (to - from + 1) / kMaxPlanPoints + 1);
  std::string s;
  // The sentinel lies far from any point, so the first point is always written.
  double last_x = -1e18, last_y = -1e18;
  for (size_t i = from; i <= to; i += step) {
    // When the next stride would pass `to`, the point taken is `to` itself, so the list ends
    // exactly on the last point.
    size_t k = (i + step > to) ? to : i;  // always end on the last point
    double x = map.X(points[k]), y = map.Y(points[k]);
    // Points less than half a pixel from the previous written point are skipped, except the last
    // one.
    if (std::hypot(x - last_x, y - last_y) < 0.5 && k != to) continue;
    s += Num(x) + "," + Num(y) + " ";
    last_x = x;
    last_y = y;
    // Stops once the last point is written, since i could otherwise step on past `to`.
    if (k == to) break;
  }
  return s;
}

// ---- Ground plan --------------------------------------------------------

struct PlanContext {
  // Holds references, so the svg, points and map must outlive the context.
  Svg& svg;
  const std::vector<PlanPoint>& points;
  // The number of route points. PointAt clamps to this count, not to points.size().
  size_t n;
  const PlanMap& map;
  // One LabelSpace shared by every plan label, so station and sign labels avoid each other and the
  // reserved markers.
  LabelSpace labels;
};

// A label for the marker at (x, y): right of it, else left of it, above or
// below, wherever it overlaps no label and no marker taken before and stays
// inside the picture; left out when none is free.
void PlanLabel(PlanContext& c, double x, double y, const std::string& bytes, const char* colour) {
  // Measured once for the raw bytes. The escaping added by XmlFrom1252 does not change the drawn
  // width.
  const double w = TextWidth(bytes);
  const std::string style = std::string(" class=\"label\" fill=\"") + colour + "\"";
  // Each place: where the text is anchored, how, and its box's left edge.
  // Anchored at the side next to the marker, so that the generous width
  // leaves its room on the far side.
  struct Place {
    double x, baseline;
    const char* anchor;  // "" (start), "end" or "middle"
    double left;
  };
  // The candidates in order of preference: beside the marker (8 px to the right or left), centred
  // above (baseline 9 px up) or below (17 px down), then the same heights shifted toward either
  // side.
  const Place places[] = {{x + 8, y + 4, "", x + 8},        {x - 8, y + 4, "end", x - 8 - w},
                          {x, y - 9, "middle", x - w / 2},  {x, y + 17, "middle", x - w / 2},
                          {x + 4, y - 9, "end", x + 4 - w}, {x + 4, y + 17, "end", x + 4 - w},
                          {x - 4, y - 9, "", x - 4},        {x - 4, y + 17, "", x - 4}};
  for (const Place& p : places) {
    // The box runs from 11 px above the baseline to 3 px below it, roughly the 11 px text's
    // height.
    const Box box{p.left, p.baseline - 11, p.left + w, p.baseline + 3};
    // A place is rejected if it crosses the picture's left or right edge or rises more than 20 px
    // above the plan area. The bottom is not checked.
    if (box.x0 < 0 || box.x1 > kWidth - 2 || box.y0 < c.map.top - 20) continue;
    if (c.labels.Take(box)) {
      // The start anchor is the SVG default, so no attribute is written for it.
      const std::string anchor =
          *p.anchor ? std::string(" text-anchor=\"") + p.anchor + "\"" : std::string();
      c.svg.Text(p.x, p.baseline, XmlFrom1252(bytes), style + anchor);
      return;
    }
  }
}

// Draws the shape translated to the object's plan point and adds a tooltip. Metres past the
// route's end are drawn at its last point.
void PlanPointMarker(PlanContext& c, const char* cls, int64_t metre, const std::string& shape,
                     const std::string& tooltip) {
  const PlanPoint& p = PointAt(c.points, c.n, metre);
  double x = c.map.X(p), y = c.map.Y(p);
  c.svg.OpenMarker(cls, metre);
  c.svg.out() += "<g transform=\"translate(" + Num(x) + "," + Num(y) + ")\">" + shape + "</g>";
  c.svg.Title(tooltip);
  c.svg.Close();
}

// For example, a name "Hill" with kind 3 gives "Hill (kind 3)". The result is raw Windows-1252,
// escaped by the callers.
std::string StationLabel(const StationRecord& r) { return r.name + " (kind " + Int(r.kind) + ")"; }

// Whether `s` is the first or the last station along the route.
bool IsEndStation(const PreviewObjects& objects, const PreviewStation& s) {
  // Both extremes are found again on every call. Several stations at the same extreme position all
  // count as end stations.
  if (objects.stations.empty()) return false;
  int64_t first = s.record->position, last = first;
  for (const PreviewStation& o : objects.stations) {
    first = std::min<int64_t>(first, o.record->position);
    last = std::max<int64_t>(last, o.record->position);
  }
  return s.record->position == first || s.record->position == last;
}

// Later markup paints on top. Slowdown stretches go under the point markers, and stations are
// drawn last among the markers.
void DrawPlanObjects(PlanContext& c, const PreviewObjects& objects) {
  for (const PreviewSlowdown& s : objects.slowdowns) {
    // Both ends are clamped into the route's points. A slowdown past the route's end collapses
    // onto its last point.
    size_t from = static_cast<size_t>(std::clamp<int64_t>(s.start, 0, c.n - 1));
    size_t to = static_cast<size_t>(std::clamp<int64_t>(s.end, 0, c.n - 1));
    c.svg.OpenMarker("plan-slowdown", s.start);
    c.svg.out() += "<polyline fill=\"none\" stroke=\"" + std::string(Colour("slowdown")) +
                   "\" stroke-width=\"6\" stroke-opacity=\"0.7\" points=\"" +
                   PolylinePoints(c.points, from, std::max(from, to), c.map) + "\"/>";
    c.svg.Title("slowdown " + Int(s.speed) + " km/h, " + Int(s.start) + " m to " + Int(s.end) +
                " m");
    c.svg.Close();
  }
  for (const PreviewCellObject& o : objects.signals) {
    PlanPointMarker(c, "plan-signal", o.metre,
                    "<circle r=\"3\" fill=\"" + std::string(Colour("signal")) + "\"/>",
                    "signal at " + Int(o.metre) + " m");
  }
  for (const PreviewCellObject& o : objects.max_speed_boards) {
    PlanPointMarker(c, "plan-max-speed-board", o.metre,
                    "<path d=\"M0 -4 L4 3 L-4 3 Z\" fill=\"" + std::string(Colour("board")) + "\"/>",
                    "maximum-speed board at " + Int(o.metre) + " m");
  }
  for (const PreviewSign& s : objects.signs) {
    PlanPointMarker(
        c, "plan-sign", s.metre,
        "<path d=\"M0 -4 L4 0 L0 4 L-4 0 Z\" fill=\"" + std::string(Colour("sign")) + "\"/>",
        XmlFrom1252(s.text) + " (sign at " + Int(s.metre) + " m)");
  }
  for (const PreviewStation& s : objects.stations) {
    PlanPointMarker(
        c, "plan-station", s.record->position,
        "<rect x=\"-4.5\" y=\"-4.5\" width=\"9\" height=\"9\" fill=\"white\" stroke=\"" +
            std::string(Colour("station")) + "\" stroke-width=\"2.5\"/>",
        XmlFrom1252(StationLabel(*s.record)) + " at " + Int(s.record->position) + " m");
  }
  // Labels last: no label covers a station's or a sign's marker; stations
  // win the room, the route's two end stations first.
  const auto marker_box = [&](int64_t metre) {
    const PlanPoint& p = PointAt(c.points, c.n, metre);
    return Box{c.map.X(p) - 6, c.map.Y(p) - 6, c.map.X(p) + 6, c.map.Y(p) + 6};
  };
  // Station and sign markers are reserved before any label is placed. Signal and board markers are
  // not reserved, so labels may cover them.
  for (const PreviewStation& s : objects.stations) c.labels.Reserve(marker_box(s.record->position));
  for (const PreviewSign& s : objects.signs) c.labels.Reserve(marker_box(s.metre));
  std::vector<const PreviewStation*> stations;
  for (const PreviewStation& s : objects.stations) stations.push_back(&s);
  // The stable sort puts end stations first and keeps the along-route order within each group. The
  // comparator calls IsEndStation, which scans all stations each time.
  std::stable_sort(stations.begin(), stations.end(), [&](const auto* a, const auto* b) {
    return IsEndStation(objects, *a) && !IsEndStation(objects, *b);
  });
  // Station labels are placed before sign labels, so signs get only the room left over.
  for (const PreviewStation* s : stations) {
    const PlanPoint& p = PointAt(c.points, c.n, s->record->position);
    PlanLabel(c, c.map.X(p), c.map.Y(p), StationLabel(*s->record), Colour("station"));
  }
  for (const PreviewSign& s : objects.signs) {
    const PlanPoint& p = PointAt(c.points, c.n, s.metre);
    PlanLabel(c, c.map.X(p), c.map.Y(p), s.text, Colour("sign"));
  }
}

// The bar is NiceStep of the distance spanned by a fifth of the plot width (210 px). For example,
// at 0.105 px/m NiceStep is given 2000 m. The bar is then drawn that many metres long at the
// plan's scale.
void DrawScaleBar(Svg& svg, double scale, double y) {
  double metres = NiceStep(kPlotWidth / 5 / scale);
  double px = metres * scale;
  svg.out() += "<g class=\"scale-bar\">";
  svg.Line(kLeft, y, kLeft + px, y, "stroke=\"black\" stroke-width=\"2\"");
  svg.Line(kLeft, y - 5, kLeft, y + 5, "stroke=\"black\"");
  svg.Line(kLeft + px, y - 5, kLeft + px, y + 5, "stroke=\"black\"");
  // The label uses Distance, so lengths of 1000 m or more read in km.
  svg.Text(kLeft + px + 8, y + 4, Distance(metres));
  svg.Close();
}

// An arrow pointing north, `north_deg` clockwise from up; the letter N
// stays upright beyond its tip.
void DrawNorthArrow(Svg& svg, double top, double north_deg) {
  // The arrow sits 15 px inside the right margin, in line with the plan's top.
  double x = kWidth - kRight - 15;
  // An exact 0 draws the arrow unrotated, with N just above its tip.
  if (north_deg == 0) {
    svg.out() += "<g class=\"north\"><path d=\"M" + Num(x) + " " + Num(top + 10) +
                 " l-6 16 l6 -5 l6 5 Z\"/>";
    svg.Text(x - 4, top + 8, "N", " font-weight=\"bold\"");
    svg.Close();
    return;
  }
  // The arrow turns about a point 8 px below its tip. `turn` is in radians for sin and cos.
  const double cy = top + 18, turn = north_deg * std::numbers::pi / 180;
  svg.out() += "<g class=\"north\"><path transform=\"rotate(" + Num(north_deg) + " " + Num(x) +
               " " + Num(cy) + ")\" d=\"M" + Num(x) + " " + Num(top + 10) +
               " l-6 16 l6 -5 l6 5 Z\"/>";
  // The N is placed 14 px from the pivot along the rotated direction: x by sin and y by -cos,
  // since SVG y grows down. The -4 and +4 roughly centre the glyph. For example, 90 degrees puts
  // it 14 px to the right of the pivot.
  svg.Text(x + 14 * std::sin(turn) - 4, cy - 14 * std::cos(turn) + 4, "N", " font-weight=\"bold\"");
  svg.Close();
}

// The plan past the route's end (the run-out), dashed and light, as far as
// it stays inside the plan's area; and a bar across the track at the end.
void DrawRunOut(Svg& svg, const std::vector<PlanPoint>& points, size_t n, const PlanMap& map) {
  // The plan area: the plot's horizontal extent, from 20 px above `top` down to `top` plus the
  // maximum plan height.
  const auto inside = [&](const PlanPoint& p) {
    const double x = map.X(p), y = map.Y(p);
    return x >= kLeft && x <= kWidth - kRight && y >= map.top - 20 && y <= map.top + kPlanMaxHeight;
  };
  // The run-out extends from the route's last point for as long as each next point is inside. It
  // stops at the first point outside, even if later points come back in.
  size_t last = n - 1;
  while (last + 1 < points.size() && inside(points[last + 1])) ++last;
  // The run-out is drawn only if at least one point past the route's end was inside.
  if (last > n - 1) {
    svg.out() +=
        "<polyline class=\"run-out\" fill=\"none\" stroke=\"" + std::string(Colour("plainRunOut")) +
        "\" stroke-width=\"1.5\" "
        "stroke-dasharray=\"5 4\" points=\"" +
        PolylinePoints(points, n - 1, last, map) +
        "\"><title>run-out past the route's end</title>" + "</polyline>\n";
  }
  const PlanPoint& end = points[n - 1];
  // The end bar is set perpendicular to the direction from 50 points back (or from the first point
  // on a shorter route) to the end.
  const PlanPoint& before = points[n > 50 ? n - 51 : 0];
  const double dx = map.X(end) - map.X(before), dy = map.Y(end) - map.Y(before);
  // A tiny floor avoids dividing by zero when the two points coincide on the drawing.
  const double length = std::max(std::hypot(dx, dy), 1e-9);
  // The direction is rotated a quarter turn and scaled to 10 px, giving a 20 px bar centred on the
  // end.
  const double nx = -dy / length * 10, ny = dx / length * 10;
  svg.out() += "<g class=\"route-end\">";
  svg.Line(map.X(end) - nx, map.Y(end) - ny, map.X(end) + nx, map.Y(end) + ny,
           "stroke=\"" + std::string(Colour("plainTrack")) + "\" stroke-width=\"3\"");
  // n - 1 is the metre of the last route point, because the plan has one point per metre.
  svg.Title("the route's end at " + Int(static_cast<int64_t>(n - 1)) + " m");
  svg.Close();
}

// Draws the plan section from `top`; returns where the next section starts.
double DrawPlan(Svg& svg, const PreviewData& data, const PreviewObjects& objects, double top) {
  svg.Text(10, top + 14, "Ground plan", " class=\"heading\"");
  // Fewer than two route points cannot make a line, so a note is drawn instead of a plan.
  size_t n = data.plan ? RoutePoints(data) : 0;
  if (n < 2) {
    std::string note =
        data.plan ? "The route plan is empty: no ground plan to draw."
                  : "No route plan (compiled with --no-plan): the ground plan is left out.";
    svg.Text(kLeft, top + 40, note, " class=\"no-plan-note\" font-style=\"italic\"");
    // The note takes a fixed 70 px.
    return top + 70;
  }
  const std::vector<PlanPoint>& points = *data.plan;
  // The plan area starts 40 px below the section top, leaving room for the heading.
  PlanMap map = FitPlan(points, n, top + 40);
  svg.out() += "<g class=\"plan\">";
  // The map track is drawn first, so the route's track lies on top of it.
  if (data.source_track.size() >= 2) {
    svg.out() +=
        "<polyline class=\"source-track\" fill=\"none\" stroke=\"" +
        std::string(Colour("plainSourceTrack")) + "\" stroke-width=\"5\" "
        "stroke-opacity=\"0.6\" points=\"" +
        PolylinePoints(data.source_track, 0, data.source_track.size() - 1, map) + "\"/>\n";
  }
  svg.out() +=
      "<polyline class=\"track\" fill=\"none\" stroke=\"" + std::string(Colour("plainTrack")) +
      "\" stroke-width=\"2\" points=\"" +
      PolylinePoints(points, 0, n - 1, map) + "\"/>\n";
  // The run-out and end bar come before the objects, so object markers paint over them.
  DrawRunOut(svg, points, n, map);
  // Each plan gets a fresh LabelSpace. The context references `points` and `map`, which live until
  // this function returns.
  PlanContext context{svg, points, n, map, LabelSpace{}};
  DrawPlanObjects(context, objects);
  svg.Close();
  // The north arrow is drawn outside the plan group, at the plan's top right.
  DrawNorthArrow(svg, top + 20, data.north_deg);
  double lowest = top + 40;
  // Only route points count here. Labels or the run-out may reach lower, into the 30 px gap above
  // the scale bar.
  for (size_t i = 0; i < n; ++i) lowest = std::max(lowest, map.Y(points[i]));
  double bottom = lowest + 30;
  DrawScaleBar(svg, map.scale, bottom);
  const std::string credit = SourceCreditLine(data);
  if (!credit.empty()) {
    // The credit line sits 24 px below the scale bar.
    bottom += 24;
    svg.Text(kLeft, bottom, XmlFrom1252(credit), " class=\"source-credit\"");
  }
  return bottom + 30;
}

// ---- Profiles --------------------------------------------------------------

struct Run {
  // A run covers metres from..to along the profile axis, with first..last being the cell indices
  // it merges.
  double from, to;  // metres
  int value;
  size_t first = 0, last = 0;  // its cells
};

// The runs of equal values of cells covering metres 0 to the route length,
// each cell from where its profile value starts to where the next one's does.
std::vector<Run> Runs(const PreviewData& data, const std::function<int(const TrackCell&)>& value) {
  // The runs come out in cell order, with no two neighbouring runs sharing a value.
  std::vector<Run> runs;
  double length = static_cast<double>(data.route_length);
  for (size_t i = 0; i < data.cells.size(); ++i) {
    const int64_t cell = static_cast<int64_t>(i);
    // ProfileMetreOf gives the metre where a cell's profile value begins. The next cell's value
    // marks where this one ends.
    double from = static_cast<double>(ProfileMetreOf(cell));
    // The scan stops at the first cell starting at or past the route's end, so no later cell is
    // looked at.
    if (from >= length) break;
    // The last run is cut at the route length.
    double to = std::min(static_cast<double>(ProfileMetreOf(cell + 1)), length);
    int v = value(data.cells[i]);
    // Equal neighbouring values merge. For example, cells with values 80, 80, 60 give two runs: 80
    // over the first two cells and 60 over the third.
    if (!runs.empty() && runs.back().value == v) {
      runs.back().to = to;
      runs.back().last = i;
    } else {
      runs.push_back({from, to, v, i, i});
    }
  }
  return runs;
}

struct Lane {
  double top, height;
  double lo, hi;  // value range
  // Maps lo to the lane's bottom and hi to its top. hi must differ from lo. For example, with top
  // 4, height 82 and range 0..110, the value 55 lands at y = 45.
  double Y(double v) const { return top + height - (v - lo) / (hi - lo) * height; }
};

// A step line through the runs; when there are more runs than pixels, each
// pixel column shows the span of values in it instead.
std::string StepPath(const std::vector<Run>& runs, const AxisMap& axis, const Lane& lane) {
  std::string d;
  if (runs.empty()) return d;
  // When there are no more runs than pixel columns (1050), an exact step line is drawn.
  if (runs.size() <= static_cast<size_t>(kPlotWidth)) {
    // Starts at the first run's left end. Each run then adds a vertical move to its value and a
    // horizontal move to its end.
    d = "M" + Num(axis.ToX(runs[0].from)) + " " + Num(lane.Y(runs[0].value));
    for (size_t i = 0; i < runs.size(); ++i) {
      if (i > 0) d += "V" + Num(lane.Y(runs[i].value));
      d += "H" + Num(axis.ToX(runs[i].to));
    }
    return d;
  }
  // Otherwise, each pixel column keeps the lowest and highest value of the runs touching it.
  const int columns = static_cast<int>(kPlotWidth);
  std::vector<double> lo(columns, std::numeric_limits<double>::max());
  std::vector<double> hi(columns, std::numeric_limits<double>::lowest());
  for (const Run& r : runs) {
    // The run's ends are converted to column indices by truncation and clamped to the plot. A run
    // covers every column from c0 to c1.
    int c0 = std::clamp(static_cast<int>(axis.ToX(r.from) - kLeft), 0, columns - 1);
    int c1 = std::clamp(static_cast<int>(axis.ToX(r.to) - kLeft), 0, columns - 1);
    for (int c = c0; c <= c1; ++c) {
      lo[c] = std::min<double>(lo[c], r.value);
      hi[c] = std::max<double>(hi[c], r.value);
    }
  }
  for (int c = 0; c < columns; ++c) {
    // Columns no run touched still hold lo above hi and are left empty.
    if (lo[c] > hi[c]) continue;
    // Each column gets a vertical segment at its centre, extended 0.5 px past both ends, so a
    // single value still shows as a 1 px mark.
    d += "M" + Num(kLeft + c + 0.5) + " " + Num(lane.Y(hi[c]) - 0.5) + "V" +
         Num(lane.Y(lo[c]) + 0.5);
  }
  return d;
}

// The title is written as it is: callers pass plain ASCII titles.
void LaneFrame(Svg& svg, const Lane& lane, const std::string& title) {
  svg.Rect(kLeft, lane.top, kPlotWidth, lane.height,
           "fill=\"none\" stroke=\"" + std::string(Colour("laneFrame")) + "\"");
  svg.Text(10, lane.top + lane.height / 2 + 4, title, " class=\"lane-title\"");
}

void ValueLane(Svg& svg, const PreviewData& data, const AxisMap& axis, double top, double height,
               const char* cls, const std::string& title, const char* colour,
               const std::function<int(const TrackCell&)>& value, bool symmetric) {
  std::vector<Run> runs = Runs(data, value);
  // lo and hi start at 0, so the range always includes zero.
  int lo = 0, hi = 0;
  for (const Run& r : runs) {
    lo = std::min(lo, r.value);
    hi = std::max(hi, r.value);
  }
  // A symmetric lane spans plus and minus the largest magnitude (at least 1). For example,
  // gradients from -12 to 5 give -12..12. Other lanes span 0 to 1.1 times the largest value (at
  // least 1.1). For example, a top speed of 120 gives 0..132.
  double top_value = symmetric ? std::max({1, hi, -lo}) : std::max(hi, 1) * 1.1;
  // The drawn lane is inset 4 px at the top and bottom inside its frame.
  Lane lane{top + 4, height - 8, symmetric ? -top_value : 0, top_value};
  // The frame uses the full height. Its value range is unused.
  LaneFrame(svg, {top, height, 0, 1}, title);
  // The axis is labelled with plus and minus the bound on a symmetric lane. Otherwise it is
  // labelled with the highest value and 0, not the 10% headroom.
  int shown = symmetric ? static_cast<int>(top_value) : hi;
  svg.Text(kLeft - 6, lane.Y(shown) + 4, Int(shown), " text-anchor=\"end\" font-size=\"10\"");
  svg.Text(kLeft - 6, lane.Y(symmetric ? -shown : 0) + 4, Int(symmetric ? -shown : 0),
           " text-anchor=\"end\" font-size=\"10\"");
  if (symmetric) {
    // A dashed zero line is drawn, since values on a symmetric lane can be negative.
    svg.Line(kLeft, lane.Y(0), kLeft + kPlotWidth, lane.Y(0),
             "stroke=\"" + std::string(Colour("laneZero")) + "\" stroke-dasharray=\"4 3\"");
  }
  svg.out() += "<path class=\"" + std::string(cls) + "\" fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"1.5\" d=\"" + StepPath(runs, axis, lane) + "\"/>\n";
}

// Mountain types 1 to 3 have their own colours. Every other type shares one.
const char* MountainColour(int type) {
  switch (type) {
    case 1: return Colour("mountain1");
    case 2: return Colour("mountain");
    case 3: return Colour("mountain3");
    default: return Colour("mountainOther");
  }
}

// Mountain ranges as coloured bands; a tunnel is a stretch of mountain cells
// that holds tunnel markers (kind 11), drawn as a dark bar below.
void MountainLane(Svg& svg, const PreviewData& data, const AxisMap& axis, double top,
                  double height) {
  LaneFrame(svg, {top, height, 0, 1}, "mountains");
  // Cells with mountain value 0 make runs too, but nothing is drawn for them.
  for (const Run& r : Runs(data, [](const TrackCell& c) { return int{c.mountain}; })) {
    if (r.value == 0) continue;
    double x0 = axis.ToX(r.from), x1 = axis.ToX(r.to);
    svg.out() += "<g class=\"mountain\" data-type=\"" + Int(r.value) + "\">";
    svg.Rect(x0, top + 3, std::max(x1 - x0, 1.0), height / 2 - 3,
             std::string("fill=\"") + MountainColour(r.value) + "\"");
    svg.Title("mountain type " + Int(r.value) + ", " + Int(static_cast<int64_t>(r.from)) +
              " m to " + Int(static_cast<int64_t>(r.to)) + " m");
    svg.Close();
  }
  // This value ignores the mountain type, so neighbouring mountain cells of different types form
  // one stretch when looking for tunnel markers.
  auto tunnel = [](const TrackCell& c) { return c.mountain != 0 ? 1 : 0; };
  for (const Run& r : Runs(data, tunnel)) {
    if (r.value == 0) continue;
    // A run cut short by the route's end leaves its last cell out.
    const bool whole =
        r.to == static_cast<double>(ProfileMetreOf(static_cast<int64_t>(r.last) + 1));
    const size_t end = whole ? r.last + 1 : r.last;
    bool marked = false;
    // Stops early once a marker is found, because `marked` stays true.
    for (size_t i = r.first; i < end && i < data.cells.size(); ++i) {
      marked = marked || data.cells[i].kind == kKindMountainMarker;
    }
    if (!marked) continue;
    double x0 = axis.ToX(r.from), x1 = axis.ToX(r.to);
    // The tunnel bar fills the lower half of the lane, under the mountain bands.
    svg.Rect(x0, top + height / 2 + 3, std::max(x1 - x0, 1.0), height / 2 - 6,
             "class=\"tunnel\" fill=\"" + std::string(Colour("tunnel")) + "\"");
  }
}

// ---- Objects lane ---------------------------------------------------------

struct ObjectRows {
  // y coordinates of the objects lane's rows, each derived from the lane's top.
  double km_ref, label0, area, signal, board, sign, slowdown, bottom;
};

ObjectRows RowsFrom(double top) {
  // The lane is 154 px tall. Station label rows start at +26 and are 13 px apart, so their three
  // rows end above the station area at +58.
  return {top + 12, top + 26, top + 58, top + 82, top + 100, top + 116, top + 132, top + 154};
}

// The colour is set as both fill and stroke on the wrapping group, so the shape inherits both.
void TickMarker(Svg& svg, const char* cls, int64_t metre, double x, double y, const char* colour,
                const std::string& shape, const std::string& tooltip) {
  svg.OpenMarker(cls, metre);
  svg.out() += "<g transform=\"translate(" + Num(x) + "," + Num(y) + ")\" fill=\"" + colour +
               "\" stroke=\"" + colour + "\">" + shape + "</g>";
  svg.Title(tooltip);
  svg.Close();
}

// Station labels use three rows along the axis, 13 px apart. A station whose label finds no row is
// still drawn, with its label in the tooltip only.
void DrawStations(Svg& svg, const PreviewObjects& objects, const AxisMap& axis,
                  const ObjectRows& rows) {
  LabelRows labels(3);
  for (const PreviewStation& s : objects.stations) {
    const StationRecord& r = *s.record;
    double x = axis.ToX(r.position), x0 = axis.ToX(r.start), x1 = axis.ToX(r.end);
    std::string label = StationLabel(r);
    svg.OpenMarker("station", r.position);
    // The station's area (start to end) is drawn as a bar at least 2 px wide, so a zero-length
    // area still shows.
    svg.Rect(x0, rows.area, std::max(x1 - x0, 2.0), 8,
             std::string("fill=\"") + Colour("station") + "\" fill-opacity=\"0.35\"");
    // A stem runs from just below the third label row down into the area bar, at the station's
    // position.
    svg.Line(x, rows.label0 + 30, x, rows.area + 10,
             std::string("stroke=\"") + Colour("station") + "\" stroke-width=\"2\"");
    double w = TextWidth(label);
    // Kept inside the picture even for the stations at the ends.
    double centre = std::clamp(x, kLeft - 60 + w / 2, kWidth - 4 - w / 2);
    // Rows are assigned in station order, so earlier stations get the upper rows.
    int row = labels.Place(centre - w / 2, centre + w / 2);
    if (row >= 0) {
      svg.Text(
          centre, rows.label0 + 13 * row, XmlFrom1252(label),
          std::string(" class=\"label\" text-anchor=\"middle\" fill=\"") + Colour("station") + "\"");
    }
    svg.Title(XmlFrom1252(label) + ": " + Int(r.start) + " m to " + Int(r.end) + " m, at " +
              Int(r.position) + " m");
    svg.Close();
  }
}

void DrawSlowdowns(Svg& svg, const PreviewObjects& objects, const AxisMap& axis,
                   const ObjectRows& rows) {
  // A single row, so a slowdown label that would crowd the previous one is left out.
  LabelRows labels(1);
  for (const PreviewSlowdown& s : objects.slowdowns) {
    double x0 = axis.ToX(s.start), x1 = axis.ToX(s.end);
    std::string label = Int(s.speed);
    svg.OpenMarker("slowdown", s.start);
    svg.Rect(x0, rows.slowdown, std::max(x1 - x0, 2.0), 8,
             std::string("fill=\"") + Colour("slowdown") + "\"");
    double w = TextWidth(label);
    // The speed label starts at the slowdown's left end, below its bar.
    if (labels.Place(x0, x0 + w) >= 0) svg.Text(x0, rows.slowdown + 19, label, " font-size=\"10\"");
    svg.Title("slowdown " + label + " km/h, " + Int(s.start) + " m to " + Int(s.end) + " m");
    svg.Close();
  }
}

double DrawObjectsLane(Svg& svg, const PreviewObjects& objects, const AxisMap& axis, double top) {
  ObjectRows rows = RowsFrom(top);
  svg.Text(10, rows.area + 8, "stations", " class=\"lane-title\"");
  svg.Text(10, rows.signal + 4, "signals", " class=\"lane-title\"");
  svg.Text(10, rows.board + 4, "max-speed boards", " class=\"lane-title\"");
  svg.Text(10, rows.sign + 4, "signs", " class=\"lane-title\"");
  svg.Text(10, rows.slowdown + 8, "slowdowns", " class=\"lane-title\"");
  svg.Text(10, rows.km_ref, "km references", " class=\"lane-title\"");
  // The km references row says so when there are none.
  if (objects.km_references.empty())
    svg.Text(kLeft, rows.km_ref, "none set",
             " font-size=\"10\" fill=\"" + std::string(Colour("muted")) + "\"");
  LabelRows km_labels(1);
  for (const PreviewKmReference& k : objects.km_references) {
    const StationRecord& r = *k.record;
    // The marker is drawn at the record's start and labelled with its end. The tooltip lists
    // start, end and position.
    double x = axis.ToX(r.start);
    std::string label = "km ref " + Int(r.end);
    svg.OpenMarker("km-reference", r.start);
    svg.Line(x, rows.km_ref - 10, x, rows.km_ref + 2,
             std::string("stroke=\"") + Colour("kmref") + "\"");
    // One row, so a km reference label that would crowd the previous one is dropped.
    if (km_labels.Place(x, x + TextWidth(label)) >= 0)
      svg.Text(x + 3, rows.km_ref, label, " font-size=\"10\"");
    svg.Title("kilometre reference: " + Int(r.start) + ", " + Int(r.end) + ", " + Int(r.position));
    svg.Close();
  }
  // Draw order within the lane: km references, stations, signals, boards, signs, then slowdowns.
  DrawStations(svg, objects, axis, rows);
  for (const PreviewCellObject& o : objects.signals) {
    TickMarker(svg, "signal", o.metre, axis.ToX(static_cast<double>(o.metre)), rows.signal,
               Colour("signal"),
               "<line y1=\"-6\" y2=\"6\" stroke-width=\"2\"/><circle cy=\"-6\" r=\"2.5\"/>",
               "signal at " + Int(o.metre) + " m");
  }
  for (const PreviewCellObject& o : objects.max_speed_boards) {
    TickMarker(svg, "max-speed-board", o.metre, axis.ToX(static_cast<double>(o.metre)), rows.board,
               Colour("board"), "<path d=\"M0 -5 L4.5 4 L-4.5 4 Z\"/>",
               "maximum-speed board at " + Int(o.metre) + " m");
  }
  for (const PreviewSign& s : objects.signs) {
    TickMarker(svg, "sign", s.metre, axis.ToX(static_cast<double>(s.metre)), rows.sign, Colour("sign"),
               "<path d=\"M0 -5 L5 0 L0 5 L-5 0 Z\"/>",
               XmlFrom1252(s.text) + " (sign at " + Int(s.metre) + " m)");
  }
  DrawSlowdowns(svg, objects, axis, rows);
  // The next lane starts right at the objects lane's fixed bottom.
  return rows.bottom;
}

// Light bands through all lanes for station areas and slowdown stretches.
void DrawBands(Svg& svg, const PreviewObjects& objects, const AxisMap& axis, double top,
               double bottom) {
  // Drawn after all lanes, so the bands lie over them. Their low opacity (0.08 for stations, 0.15
  // for slowdowns) keeps the lanes readable.
  svg.out() += "<g class=\"bands\">";
  for (const PreviewStation& s : objects.stations) {
    double x0 = axis.ToX(s.record->start), x1 = axis.ToX(s.record->end);
    svg.Rect(x0, top, std::max(x1 - x0, 1.0), bottom - top,
             "fill=\"" + std::string(Colour("station")) + "\" fill-opacity=\"0.08\"");
  }
  for (const PreviewSlowdown& s : objects.slowdowns) {
    double x0 = axis.ToX(static_cast<double>(s.start)), x1 = axis.ToX(static_cast<double>(s.end));
    svg.Rect(x0, top, std::max(x1 - x0, 1.0), bottom - top,
             "fill=\"" + std::string(Colour("slowdown")) + "\" fill-opacity=\"0.15\"");
  }
  svg.Close();
}

// Ticks are spaced by NiceStep of an eighth of the route length, starting at 0.
double DrawAxis(Svg& svg, const AxisMap& axis, double y) {
  svg.out() += "<g class=\"axis\" data-from=\"0\" data-to=\"" + Num(axis.length) + "\">";
  svg.Line(kLeft, y, kLeft + kPlotWidth, y, "stroke=\"black\"");
  double step = NiceStep(axis.length / 8);
  // The 0.5 m tolerance keeps a tick that lands on the route's end despite floating-point sums.
  for (double m = 0; m <= axis.length + 0.5; m += step) {
    double x = axis.ToX(m);
    svg.Line(x, y, x, y + 5, "stroke=\"black\"");
    svg.Text(x, y + 17, Distance(m), " text-anchor=\"middle\" font-size=\"10\"");
  }
  // A heavier, longer mark shows the route's end even when no tick falls on it.
  double end = axis.ToX(axis.length);
  svg.Line(end, y, end, y + 8, "stroke=\"black\" stroke-width=\"2\"");
  svg.Text(10, y + 17, "position", " class=\"lane-title\"");
  svg.Close();
  // The axis and its labels take 30 px.
  return y + 30;
}

double DrawProfiles(Svg& svg, const PreviewData& data, const PreviewObjects& objects, double top) {
  // The route length is at least 1 m, keeping ToX's division finite for an empty route.
  AxisMap axis{static_cast<double>(std::max<int64_t>(data.route_length, 1))};
  svg.Text(10, top + 14, "Profiles along the route", " class=\"heading\"");
  double lanes_top = top + 24;
  // The lanes follow the objects lane with 6 px gaps: speed (90 px), gradient (90 px, symmetric),
  // adhesion (60 px) and mountains (40 px), ending 298 px below.
  double y = DrawObjectsLane(svg, objects, axis, lanes_top);
  ValueLane(
      svg, data, axis, y, 90, "speed-profile", "speed limit km/h", Colour("speed"),
      [](const TrackCell& c) { return static_cast<int>(SpeedOfCode(c.speed_code)); }, false);
  ValueLane(
      svg, data, axis, y + 96, 90, "gradient-profile", "gradient", Colour("gradient"),
      [](const TrackCell& c) { return static_cast<int>(GradientOfCode(c.gradient_code)); }, true);
  ValueLane(
      svg, data, axis, y + 192, 60, "adhesion-profile", "adhesion", Colour("adhesion"),
      [](const TrackCell& c) { return int{c.adhesion}; }, false);
  MountainLane(svg, data, axis, y + 258, 40);
  double bottom = y + 298;
  // The bands cover the objects lane and every value lane.
  DrawBands(svg, objects, axis, lanes_top, bottom);
  return DrawAxis(svg, axis, bottom + 6);
}

// ---- Legend --------------------------------------------------------------

double DrawLegend(Svg& svg, double top) {
  // The swatch markup, its colour and its caption. The colour is set on a wrapping group, so the
  // shapes inherit it.
  struct Item {
    const char* shape;
    const char* colour;
    const char* text;
  };
  const Item items[] = {
      {"<rect x=\"-4.5\" y=\"-4.5\" width=\"9\" height=\"9\" fill=\"white\" stroke-width=\"2.5\"/>",
       Colour("station"), "station (name, kind)"},
      {"<circle r=\"3.5\"/>", Colour("signal"), "signal"},
      {"<rect x=\"-8\" y=\"-3\" width=\"16\" height=\"6\"/>", Colour("slowdown"),
       "slowdown stretch (km/h)"},
      {"<path d=\"M0 -5 L4.5 4 L-4.5 4 Z\"/>", Colour("board"), "maximum-speed board"},
      {"<path d=\"M0 -5 L5 0 L0 5 L-5 0 Z\"/>", Colour("sign"), "sign"},
      {"<line y1=\"-6\" y2=\"6\"/>", Colour("kmref"), "kilometre reference"},
      {"<rect x=\"-8\" y=\"-4\" width=\"16\" height=\"8\" stroke=\"none\"/>", Colour("mountain"),
       "mountain (darker: higher type)"},
      {"<rect x=\"-8\" y=\"-3\" width=\"16\" height=\"6\"/>", Colour("tunnel"), "tunnel"},
  };
  svg.out() += "<g class=\"legend\">";
  svg.Text(10, top + 14, "Legend", " class=\"heading\"");
  // Items flow left to right after the heading. Each takes 30 px plus its text width, followed by
  // a 10 px gap.
  double x = kLeft, y = top + 14;
  for (const Item& item : items) {
    double w = 30 + TextWidth(item.text);
    // The next item starts a new row 20 px lower when it would cross the right margin.
    if (x + w > kWidth - kRight) {
      x = kLeft;
      y += 20;
    }
    // The swatch is centred 8 px in from the item's left and 4 px above the text baseline.
    svg.out() += "<g transform=\"translate(" + Num(x + 8) + "," + Num(y - 4) + ")\" fill=\"" +
                 item.colour + "\" stroke=\"" + item.colour + "\">" + item.shape + "</g>";
    svg.Text(x + 20, y, item.text);
    x += w + 10;
  }
  svg.Close();
  // The legend ends 20 px below its last row.
  return y + 20;
}

// Needs the total height, so it is built only after the whole body.
std::string Header(double height) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Num(kWidth) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
         Num(height) +
         "\" font-family=\"sans-serif\" font-size=\"11\">\n"
         "<style>.heading{font-size:15px;font-weight:bold}.lane-title{font-size:11px;fill:" +
         Colour("laneTitle") +
         "}"
         ".label{font-size:11px}</style>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

}  // namespace

std::string RenderPreviewSvg(const PreviewData& data) {
  // The objects point into `data`, which outlives every use here.
  PreviewObjects objects = CollectObjects(data);
  Svg body;
  // The line name and train number are Windows-1252 and are escaped for the XML document.
  std::string title = XmlFrom1252(data.stations.line_name()) + ", train " +
                      XmlFrom1252(data.stations.train_number()) + ": route length " +
                      Distance(static_cast<double>(data.route_length));
  body.Text(10, 24, title, " class=\"heading\" font-size=\"17\"");
  // The plan section starts at y = 40, below the title's baseline at 24. Each later section starts
  // where the one before it ended.
  double y = DrawPlan(body, data, objects, 40);
  y = DrawProfiles(body, data, objects, y);
  y = DrawLegend(body, y + 10);
  // 10 px of margin is added below the legend.
  return Header(y + 10) + body.out() + "</svg>\n";
}

}  // namespace sc
