// What the grid's cell kinds are called, what each kind's value fields mean,
// and the colours things are drawn in: one table that `dump`, the SVG
// preview, `explain` and the viewer page (which receives it with its data)
// all read, so that no picture or listing names a kind its own way.
#ifndef SC_PRESENT_CELL_LEGEND_H_
#define SC_PRESENT_CELL_LEGEND_H_

#include <cstdint>
#include <string>
#include <vector>

namespace sc {

// A value field of a cell as a kind uses it.
struct CellFieldMeaning {
  const char* field;  // the stored field: "value_a"
  const char* label;  // what it holds for the kind: "speed v" (Windows-1252)
  const char* unit;   // "" or the unit the value is in: "km/h"
  // What a reader adds after the value, read elsewhere in the scenario:
  // "" nothing; "board speeds" the speed pair the packed value reads back
  // as; "station" the name of the station in that slot; "sign" the text of
  // the sign in that slot.
  const char* adds;
};

struct CellKindMeaning {
  uint8_t kind;
  const char* name;  // as `dump` writes it
  // Its value fields, always shown; empty: each value field that is not
  // zero, by its stored name.
  std::vector<CellFieldMeaning> fields;
};

// Every kind the compiler writes, in kind order.
const std::vector<CellKindMeaning>& CellKinds();

// A kind's name; "kind N" for a kind no row names.
std::string CellKindName(uint8_t kind);

// The value fields of a cell (before its countdown), in stored order.
const std::vector<const char*>& CellValueFields();

// The cell parts a record may write (model/provenance.h's CellPart), by
// name in the part's order, and the fields each holds.
struct CellPartFields {
  const char* name;
  std::vector<const char*> fields;
};
const std::vector<CellPartFields>& CellParts();

// ---- Palette -----------------------------------------------------------

// Each colour by what it draws. The preview draws with the same colours as
// the page for the same things.
struct PaletteColour {
  const char* use;     // "station", "signal", ... as the page names it
  const char* colour;  // a CSS colour
};
const std::vector<PaletteColour>& Palette();

// A colour of the palette by its use ("" when the palette has none).
const char* PaletteColourOf(const char* use);

}  // namespace sc

#endif  // SC_PRESENT_CELL_LEGEND_H_
