/*
 * Scans the grid front to back and returns the index of the first station-end cell whose value_a
 * equals `slot`.
 */
#include "present/station_cell.h"

namespace sc {

std::optional<int64_t> StationMarkerCell(std::span<const TrackCell> cells, int slot) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].kind == kKindStationEnd && cells[i].value_a == slot)
      return static_cast<int64_t>(i);
  }
  // No marker names this slot; ObjectsJson then places the station at its position's cell.
  return std::nullopt;
}

}  // namespace sc
