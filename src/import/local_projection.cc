/*
 * Converts between latitude/longitude and a flat plan frame in metres. Grid projects onto a shared
 * transverse Mercator whose central meridian is the centre's longitude, then subtracts the
 * centre's own grid position. Forward subtracts the origin's grid metres and turns by the bearing,
 * and Reverse undoes these steps in the opposite order. ForTrack first builds an unturned
 * projection to measure the track's opening heading, then builds the final one. Describe writes
 * the transform as one key-prefixed text line, and Find parses that line back.
 */
#include "import/local_projection.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/text_lines.h"

namespace sc {
namespace {

// Scale 1 on the central meridian: grid metres are ground metres there.
const GeographicLib::TransverseMercator& Projection() {
  // A function-local static: built once on first use and shared by every LocalProjection.
  static const GeographicLib::TransverseMercator tm(GeographicLib::Constants::WGS84_a(),
                                                    GeographicLib::Constants::WGS84_f(), 1.0);
  return tm;
}

constexpr double kDegree = std::numbers::pi / 180;
constexpr char kKey[] = "projection: transverse Mercator WGS84";

}  // namespace

LocalProjection::LocalProjection(const ProjectionTransform& transform) : transform_(transform) {
  // On its own central meridian the centre's easting is 0, so centre_ holds in effect just its
  // northing.
  Projection().Forward(transform.centre_lon, transform.centre_lat, transform.centre_lon, centre_.x,
                       centre_.y);
  // Must follow the centre_ assignment above, because Grid subtracts centre_.
  origin_ = Grid(transform.origin_lat, transform.origin_lon);
  // Cached so that Forward and Reverse need no trigonometry per point.
  cos_ = std::cos(transform.bearing_deg * kDegree);
  sin_ = std::sin(transform.bearing_deg * kDegree);
}

PlanXY LocalProjection::Grid(double lat, double lon) const {
  double x = 0, y = 0;
  Projection().Forward(transform_.centre_lon, lat, lon, x, y);
  return {x - centre_.x, y - centre_.y};
}

LocalProjection LocalProjection::ForTrack(const std::vector<GeoPoint>& points,
                                          const std::vector<double>& along) {
  ProjectionTransform t;
  // `along` holds cumulative metres and must not be empty. `middle` becomes the last index whose
  // along is at most half the length: for along {0, 300, 700, 1000}, half is 500 and middle is 1.
  const double half = along.back() / 2;
  size_t middle = 0;
  while (middle + 1 < along.size() && along[middle + 1] <= half) ++middle;
  t.centre_lat = points[middle].lat;
  t.centre_lon = points[middle].lon;
  t.origin_lat = points[0].lat;
  t.origin_lon = points[0].lon;
  // Bearing 0, so Forward gives plain offsets from points[0].
  LocalProjection unturned(t);
  // The heading of the first metre, as the plan's metres 0 and 1 give it.
  const PlanXY start = unturned.Forward(points[0].lat, points[0].lon);
  PlanXY ahead = start;
  double walked = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const PlanXY p = unturned.Forward(points[i].lat, points[i].lon);
    const PlanXY q = unturned.Forward(points[i - 1].lat, points[i - 1].lon);
    const double step = std::hypot(p.x - q.x, p.y - q.y);
    // Repeated points add nothing and would divide by zero below.
    if (step <= 0) continue;
    if (walked + step >= 1.0) {
      // Interpolates to exactly 1 m: with walked 0.4 and step 2, f is 0.3. On a track shorter than
      // 1 m, `ahead` stays at the last point.
      const double f = (1.0 - walked) / step;
      ahead = {q.x + f * (p.x - q.x), q.y + f * (p.y - q.y)};
      break;
    }
    walked += step;
    ahead = p;
  }
  // atan2(dx, dy) runs clockwise from +y, so a step due east (1, 0) gives 90. With no movement at
  // all, atan2(0, 0) gives 0.
  t.bearing_deg = std::atan2(ahead.x - start.x, ahead.y - start.y) / kDegree;
  return LocalProjection(t);
}

PlanXY LocalProjection::Forward(double lat, double lon) const {
  const PlanXY g = Grid(lat, lon);
  const double dx = g.x - origin_.x;
  const double dy = g.y - origin_.y;
  // Turned counter-clockwise by the bearing: that bearing becomes +y.
  return {dx * cos_ - dy * sin_, dx * sin_ + dy * cos_};
}

GeoPoint LocalProjection::Reverse(double x, double y) const {
  // The transpose of Forward's rotation, so Reverse(Forward(p)) returns p up to rounding.
  const double dx = x * cos_ + y * sin_;
  const double dy = -x * sin_ + y * cos_;
  GeoPoint p;
  // Adds back the origin and centre offsets to get true grid metres before inverting.
  Projection().Reverse(transform_.centre_lon, dx + origin_.x + centre_.x,
                       dy + origin_.y + centre_.y, p.lat, p.lon);
  return p;
}

double LocalProjection::NorthDegrees() const {
  const double lat = transform_.centre_lat, lon = transform_.centre_lon;
  const PlanXY here = Forward(lat, lon);
  // A point about 11 m due south; the direction from it to the centre is north in the plan.
  const PlanXY south = Forward(lat - 1e-4, lon);
  return std::atan2(here.x - south.x, here.y - south.y) / kDegree;
}

std::string LocalProjection::Describe() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "%s, centre %.9f %.9f, origin %.9f %.9f, bearing %.9f (lat lon degrees; "
                "the plan's +y)",
                kKey, transform_.centre_lat, transform_.centre_lon, transform_.origin_lat,
                transform_.origin_lon, transform_.bearing_deg);
  return text;
}

std::optional<ProjectionTransform> LocalProjection::Find(std::string_view text) {
  const size_t at = text.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string line(text.substr(at, LineEndFrom(text, at) - at));
  ProjectionTransform t;
  // Matches Describe's text up to the bearing. The trailing parenthetical is ignored, and any
  // field that fails to parse gives nullopt.
  const std::string format = std::string(kKey) + ", centre %lf %lf, origin %lf %lf, bearing %lf";
  if (std::sscanf(line.c_str(), format.c_str(), &t.centre_lat, &t.centre_lon, &t.origin_lat,
                  &t.origin_lon, &t.bearing_deg) != 5) {
    return std::nullopt;
  }
  return t;
}

}  // namespace sc
