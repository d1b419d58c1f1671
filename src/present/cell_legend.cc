/*
 * Holds the fixed tables the legends read: each cell kind's name and the meaning of its value
 * fields, the value fields and cell parts in stored order, and the palette of CSS colours by use.
 * Each table is a function-local static, built on the first call and returned by reference, so a
 * caller may keep the reference for the program's life. CellKindName and PaletteColourOf search
 * their table row by row and fall back to a made-up name or an empty string.
 */
#include "present/cell_legend.h"

#include <string_view>

#include "model/provenance.h"
#include "model/track_grid.h"

namespace sc {

const std::vector<CellKindMeaning>& CellKinds() {
  // The literals are split after each \x escape because a hex escape runs on over any hex digits
  // that follow; written as one literal, the escape would swallow the "10" after it.
  static const std::vector<CellKindMeaning> kinds = {
      {kKindFree, "free", {}},
      {kKindSignal,
       "signal",
       {{"value_a", "value_a (s1\xd7" "10+d1)", "", ""},
        {"value_b", "value_b (s2\xd7" "10+d2)", "", ""},
        {"value_c", "value_c (s3\xd7" "10+d3)", "", ""},
        {"value_d", "value_d (rapp\xd7" "10+sx\xd7" "3+dx)", "", ""},
        {"timing", "timing", "", ""}}},
      {kKindSlowdownEnd,
       "slowdown end",
       {{"value_a", "speed v", "km/h", ""},
        {"value_b", "d_v", "", ""},
        {"value_c", "f_tt", "", ""}}},
      {kKindSlowdownStart,
       "slowdown start",
       {{"value_a", "speed v", "km/h", ""},
        {"value_b", "d_v", "", ""},
        {"value_c", "f_tt", "", ""}}},
      {kKindSlowdownWarning,
       "slowdown warning",
       {{"value_a", "speed v", "km/h", ""}, {"value_b", "d_v", "", ""}}},
      {kKindApproachBoard,
       "slowdown approach board",
       {{"value_a", "board number", "", ""}, {"value_b", "value_b", "", ""}}},
      {kKindMaxSpeedBoard,
       "maximum-speed board",
       {{"value_a", "speeds A (packed)", "", "board speeds"},
        {"value_b", "speeds B (packed)", "", "board speeds"},
        {"value_c", "speeds C (packed)", "", "board speeds"},
        {"value_d", "stripes", "", ""}}},
      {kKindStationEnd, "station end marker", {{"value_a", "station slot", "", "station"}}},
      {kKindMountainMarker, "mountain marker", {}},
      {kKindMarker, "marker (abbattimento)", {{"value_a", "value_a", "", ""}}},
      {kKindAbbattimentoZero, "abbattimento (below 1)", {}},
      {kKindSign, "sign", {{"value_a", "sign slot", "", "sign"}}},
  };
  return kinds;
}

// A linear search over the kind rows; the first row with a matching kind wins, and the test checks
// that no kind appears twice.
std::string CellKindName(uint8_t kind) {
  for (const CellKindMeaning& k : CellKinds()) {
    if (k.kind == kind) return k.name;
  }
  // std::to_string takes the uint8_t promoted to an integer, so kind 9 reads "kind 9" and not a
  // control character.
  return "kind " + std::to_string(kind);
}

// Every field that a CellKinds row names must be one of these; the legend test checks this row by
// row.
const std::vector<const char*>& CellValueFields() {
  static const std::vector<const char*> fields = {"value_a", "value_b", "value_c", "value_d",
                                                  "timing"};
  return fields;
}

const std::vector<CellPartFields>& CellParts() {
  static const std::vector<CellPartFields> parts = {
      {"object", {"kind", "value_a", "value_b", "value_c", "value_d", "timing"}},
      {"countdown", {"countdown"}},
      {"mountain", {"mountain"}},
      {"speed", {"speed_code"}},
      {"gradient", {"gradient_code"}},
      {"adhesion", {"adhesion"}},
  };
  // This fails the build when kCellParts moves away from 6, which is a prompt to revisit the rows
  // above; it does not count the rows itself.
  static_assert(kCellParts == 6, "one row per cell part");
  return parts;
}

// Uses are looked up by exact string, so a page or preview that names a use not listed here gets
// an empty colour. Two uses may share a colour, as signal and speed do.
const std::vector<PaletteColour>& Palette() {
  static const std::vector<PaletteColour> palette = {
      // The objects and their kinds, in the pictures' legends.
      {"station", "#1f4e9c"},
      {"signal", "#c62828"},
      {"slowdown", "#ef8a00"},
      {"board", "#6a1b9a"},
      {"sign", "#6d4c41"},
      {"kmref", "#00796b"},
      {"mountain", "#66bb6a"},
      {"tunnel", "#222"},
      // The profiles.
      {"speed", "#c62828"},
      {"gradient", "#1565c0"},
      {"adhesion", "#5d4037"},
      // The page's own marks: the track, the cursor, the profiles' range.
      {"track", "#37474f"},
      {"cursor", "#d81b60"},
      {"range", "#1565c0"},
      {"rangeBand", "rgba(21,101,192,0.25)"},
      {"rangeTrack", "#eceff1"},
      {"rangeRunOut", "#f7f9fa"},
      {"rangeStation", "#b0bec5"},
      {"runOut", "rgba(144,164,174,0.55)"},
      {"runOutVeil", "rgba(245,247,248,0.75)"},
      {"mountainCasing", "rgba(102,187,106,0.5)"},
      {"mountainShade", "rgba(76,175,80,1)"},
      {"tunnelCasing", "rgba(60,60,60,0.35)"},
      {"stationBand", "rgba(31,78,156,0.08)"},
      {"slowdownBand", "rgba(239,138,0,0.10)"},
      {"sourceTrack", "rgba(119,187,119,0.6)"},
      {"labelGround", "rgba(255,255,255,0.8)"},
      {"markerEdge", "#fff"},
      {"zeroLine", "#b0bec5"},
      {"text", "#222"},
      {"heading", "#546e7a"},
      {"faint", "#78909c"},
      {"muted", "#777"},
      {"axis", "#37474f"},
      {"tick", "#90a4ae"},
      {"frame", "#cfd8dc"},
      // The SVG preview's own marks, drawn on white without the page's
      // layers: its track and the route's end, the run-out, the map's
      // track, the lanes' frames and titles, a profile's zero line, and the
      // mountain types (type 2 is "mountain"; types past 3 the last).
      {"plainTrack", "#333"},
      {"plainRunOut", "#b0bec5"},
      {"plainSourceTrack", "#7b7"},
      {"laneFrame", "#bbb"},
      {"laneTitle", "#444"},
      {"laneZero", "#999"},
      {"mountain1", "#a5d6a7"},
      {"mountain3", "#2e7d32"},
      {"mountainOther", "#8d6e63"},
  };
  return palette;
}

// The use is compared through string_view, so the text is compared and not the pointer; `use` must
// point to a terminated string.
const char* PaletteColourOf(const char* use) {
  for (const PaletteColour& p : Palette()) {
    if (std::string_view(p.use) == use) return p.colour;
  }
  // An unknown use gets "", as the test expects for "no such use".
  return "";
}

}  // namespace sc
