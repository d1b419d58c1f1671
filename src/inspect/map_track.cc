/*
 * Lays a map's track under an imported pair's plan and turns the plan's north arrow, both through
 * the projection found in the line description's text. Read keeps the last track with the end
 * station names it was read for, so Place reads the map file again only when those names change. A
 * build without import leaves north as it is and fails every placement.
 */
#include "inspect/map_track.h"

#include <utility>

#include "run/report.h"
#ifdef SC_WITH_IMPORT
#include "import/local_projection.h"
#include "import/scenario_texts.h"
#include "import/source_kind.h"
#include "platform/text_1252.h"
#endif

namespace sc {

#ifdef SC_WITH_IMPORT
struct MapTrack::Read {
  std::string first, last;  // the end stations it was read for (UTF-8)
  SourceTrack track;
};
#else
struct MapTrack::Read {};
#endif

void TurnToMapNorth(const std::string& line_file, ScenarioSource& source) {
#ifdef SC_WITH_IMPORT
  if (line_file.empty() || source.texts.empty()) return;
  const auto transform = LocalProjection::Find(source.texts.front().second);
  if (transform) source.data->north_deg = LocalProjection(*transform).NorthDegrees();
#else
  (void)line_file, (void)source;
#endif
}

MapTrack::MapTrack(std::string map_file) : map_file_(std::move(map_file)) {}

MapTrack::~MapTrack() = default;

bool MapTrack::PlaceUnder(const std::string& line_file, ScenarioSource& source,
                          std::ostream& err) {
  Status s = line_file.empty() || source.texts.empty()
                 ? Status::Invalid("--source needs the two text files (an imported pair)")
                 : Place(*source.data, source.texts.front().first,
                         source.texts.front().second);
  if (s.ok()) return true;
  // Any failure clears both track and credit, so a partly filled track is never shown.
  source.data->source_track.clear();
  source.data->source_credit.clear();
  err << kProgram << s.message() << "\n";
  return false;
}

Status MapTrack::Place(PreviewData& data, const std::string& line_file,
                       const std::string& line_text) {
#ifdef SC_WITH_IMPORT
  const auto transform = LocalProjection::Find(line_text);
  if (!transform) {
    return Status::Invalid(line_file + ": records no projection (only an imported line does)");
  }
  std::string first, last;
  // Walks the station slots from 1 up to kFirstSignSlot and stops at the first empty name; first
  // and last keep the first and final names seen, in UTF-8 to compare with the cached ones.
  for (int slot = 1; slot < kFirstSignSlot; ++slot) {
    const std::string& name = data.stations.slots[static_cast<size_t>(slot)].name;
    if (name.empty()) break;
    if (first.empty()) first = Utf8From1252(name);
    last = Utf8From1252(name);
  }
  // The new Read replaces the cache only after its read succeeds, so a failed read leaves the
  // previous track cached.
  if (!read_ || read_->first != first || read_->last != last) {
    auto read = std::make_unique<Read>();
    read->first = first;
    read->last = last;
    Status s = ReadSourceTrack(map_file_, {first, last, std::nullopt}, &read->track);
    if (!s.ok()) return s;
    read_ = std::move(read);
  }
  const LocalProjection projection(*transform);
  // Each map point is projected into the plan's x and y and appended to source_track.
  for (const GeoPoint& p : read_->track.points) {
    const PlanXY xy = projection.Forward(p.lat, p.lon);
    data.source_track.push_back({xy.x, xy.y});
  }
  data.source_credit = Transliterated(read_->track.credit, nullptr, false);
  return Status::Ok();
#else
  (void)data, (void)line_file, (void)line_text;
  return Status::Invalid(map_file_ + ": this build has no import");
#endif
}

}  // namespace sc
