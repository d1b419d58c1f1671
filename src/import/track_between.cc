/*
 * Cuts a whole map line down to the track between two named stations and gathers what lies on that
 * track. Both stations are matched by name and placed at their nearest point on the line. The
 * points between those two positions are cut out and, when the first station lies farther along
 * the line than the second, turned round so that metres count from the first. The other places,
 * kilometre posts and bridged gaps are then placed on the line again and mapped into track metres
 * by one shared conversion.
 */
#include "import/track_between.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "import/chainage.h"
#include "import/geodesy.h"
#include "import/station_names.h"

namespace sc {
namespace {

// Whole metres for messages: 1234.6 gives "1235 m".
std::string Metres(double m) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f m", m);
  return text;
}

// Latitude then longitude, six decimals, to locate a place in messages.
std::string Where(const GeoPoint& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f, %.6f", p.lat, p.lon);
  return text;
}

// The place named `wanted`, nearest to the line of those with the name.
Status FindPlace(const MapLine& line, const std::vector<double>& along, const std::string& wanted,
                 LinePosition* position, size_t* index) {
  // FindStation matches against this list, so an index it puts in `found` is also an index into
  // line.places.
  std::vector<std::string> names;
  for (const MapPlace& place : line.places) names.push_back(place.name);
  std::vector<size_t> found;
  if (names.empty()) {
    return Status::Invalid("no station named \"" + wanted + "\": the file names no place");
  }
  Status s = FindStation(wanted, names, &found);
  if (!s.ok()) return s;
  // Of several places with the matched name, the one lying closest to the line wins; on a tie the
  // earlier one is kept.
  bool first = true;
  for (size_t i : found) {
    LinePosition p = NearestOnLine(line.points, along, line.places[i].where);
    if (first || p.off_track < position->off_track) *position = p, *index = i;
    first = false;
  }
  // Checked only for the winner, so a far-off namesake does not fail the import when a nearer one
  // is on the track.
  if (position->off_track > kMaxOffTrackMetres) {
    return Status::Invalid("station \"" + line.places[*index].name + "\" (" +
                           Where(line.places[*index].where) + ") is not on the track: it lies " +
                           Metres(position->off_track) + " from it");
  }
  return Status::Ok();
}

}  // namespace

Status TrackBetween(const MapLine& line, const std::string& from, const std::string& to,
                    SourceTrack* track) {
  if (line.points.size() < 2) return Status::Invalid("no track: the file holds no line");
  const std::vector<double> along = AlongMetres(line.points);
  LinePosition a, b;
  size_t ia = 0, ib = 0;
  Status s = FindPlace(line, along, from, &a, &ia);
  if (!s.ok()) return s;
  s = FindPlace(line, along, to, &b, &ib);
  if (!s.ok()) return s;
  // Stations less than one metre apart along the line would leave an empty track.
  if (std::abs(a.along - b.along) < 1) {
    return Status::Invalid("stations \"" + line.places[ia].name + "\" and \"" +
                           line.places[ib].name + "\" stand at the same place of the track");
  }
  // `from` lies farther along than `to`: the cut is made in the line's own direction and turned
  // round afterwards.
  const bool reversed = a.along > b.along;
  const double lo = std::min(a.along, b.along), hi = std::max(a.along, b.along);
  if (hi - lo > kMaxTrackMetres) {
    return Status::Invalid("the track between the stations is " + Metres(hi - lo) +
                           " long; a line holds at most " + Metres(kMaxTrackMetres));
  }
  track->points = CutLine(line.points, along, lo, hi);
  // Metres along the cut: the line's own (a cut point lies on its segment's
  // geodesic, so the parts add up to the whole).
  track->along.assign(1, 0);
  for (size_t i = 0; i < along.size(); ++i) {
    if (along[i] > lo && along[i] < hi) track->along.push_back(along[i] - lo);
  }
  track->along.push_back(hi - lo);
  // When the cut's point count differs from this list (as when CutLine keeps or drops a point at
  // an end), the metres are measured again from the cut points instead.
  if (track->along.size() != track->points.size()) track->along = AlongMetres(track->points);
  if (reversed) {
    std::reverse(track->points.begin(), track->points.end());
    std::reverse(track->along.begin(), track->along.end());
    // Mirrors the metres so they start at 0 again: 0, 300, 1000 of a 1000 m cut are 1000, 300, 0
    // once reversed, then 0, 700, 1000.
    for (double& a : track->along) a = (hi - lo) - a;
  }
  const double length = track->along.back();
  // Line metres to track metres: with lo 200 and hi 1200, a line metre of 500 gives 300, or 700
  // when reversed.
  const auto along_track = [&](double at) { return reversed ? hi - at : at - lo; };

  track->stations.clear();
  for (size_t i = 0; i < line.places.size(); ++i) {
    // The two ends keep the positions already found rather than being placed a second time.
    const LinePosition p = i == ia   ? a
                           : i == ib ? b
                                     : NearestOnLine(line.points, along, line.places[i].where);
    // Other places must lie near the line and strictly inside the cut, so a place at either end
    // does not become a second end station.
    if (i != ia && i != ib &&
        (p.off_track > kMaxOffTrackMetres || p.along <= lo || p.along >= hi)) {
      continue;
    }
    TrackStation station;
    station.name = line.places[i].name;
    station.along = std::clamp(along_track(p.along), 0.0, length);
    station.off_track = p.off_track;
    station.where = line.places[i].where;
    // The ends are pinned exactly, whatever the mapping and clamp gave.
    if (i == ia) station.along = 0;
    if (i == ib) station.along = length;
    track->stations.push_back(station);
  }
  // Stable, so places at the same metre keep the file's order.
  std::stable_sort(track->stations.begin(), track->stations.end(),
                   [](const TrackStation& x, const TrackStation& y) { return x.along < y.along; });
  for (const MapPost& post : line.posts) {
    const LinePosition p = NearestOnLine(line.points, along, post.where);
    // Unlike stations, posts count when they stand on an end, and they are reached within
    // kPostReachMetres rather than kMaxOffTrackMetres.
    if (p.off_track > kPostReachMetres || p.along < lo || p.along > hi) continue;
    const std::optional<double> km = PostKilometres(post.position);
    if (!km) {
      track->notes.push_back("railway:position \"" + post.position + "\" (" + Where(post.where) +
                             ") is no kilometre; left out");
      continue;
    }
    track->milestones.push_back({std::clamp(along_track(p.along), 0.0, length), *km});
  }
  std::sort(track->milestones.begin(), track->milestones.end(),
            [](const TrackMilestone& x, const TrackMilestone& y) { return x.along < y.along; });
  for (const BridgedGap& gap : line.gaps) {
    const double at = NearestOnLine(line.points, along, gap.where).along;
    // Gaps are kept by position along the line alone, with no check of their distance from it.
    if (at < lo || at > hi) continue;
    BridgedGap g = gap;
    g.along = along_track(at);
    track->gaps.push_back(g);
  }
  // Reversed along with the track, so gaps listed in the line's direction are listed in the
  // track's direction.
  if (reversed) std::reverse(track->gaps.begin(), track->gaps.end());
  // The reader's own notes follow those about posts left out.
  track->notes.insert(track->notes.end(), line.notes.begin(), line.notes.end());
  return Status::Ok();
}

}  // namespace sc
