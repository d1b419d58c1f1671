// `--source MAP_FILE` of preview and view: the map an imported pair came
// from, its track laid under the ground plan in the plan's own frame, placed
// by the projection the line description records.
#ifndef SC_INSPECT_MAP_TRACK_H_
#define SC_INSPECT_MAP_TRACK_H_

#include <memory>
#include <ostream>
#include <string>

#include "inspect/scenario_source.h"
#include "platform/status.h"
#include "present/preview_data.h"

namespace sc {

// Turns the north arrow of an imported pair's plan to the map's north, by
// the projection its line description records; a plan from anything else
// (no projection, or compiled files: `line_file` "") keeps the plan's own
// north.
void TurnToMapNorth(const std::string& line_file, ScenarioSource& source);

class MapTrack {
 public:
  explicit MapTrack(std::string map_file);
  ~MapTrack();
  MapTrack(const MapTrack&) = delete;
  MapTrack& operator=(const MapTrack&) = delete;

  // Lays the map's track between the scenario's first and last stations
  // into `source`'s data (source_track and source_credit). `source` must come
  // from the two text files, `line_file` naming the line description ("" for
  // compiled files), and that must record a
  // projection (only an imported line does). The map is read again only
  // when the end stations' names change, so a live page following saves
  // does not read the map at every compile. Returns false when the track
  // cannot be placed, after telling why on `err` (naming the file); the
  // data is then left without a track.
  bool PlaceUnder(const std::string& line_file, ScenarioSource& source, std::ostream& err);

 private:
  struct Read;
  Status Place(PreviewData& data, const std::string& line_file, const std::string& line_text);
  std::string map_file_;
  std::unique_ptr<Read> read_;  // the last track read, with the names it was read for
};

}  // namespace sc

#endif  // SC_INSPECT_MAP_TRACK_H_
