/*
 * Converts a track grid to its headerless cell file and back. EncodeGridFile builds the whole byte
 * string, WriteGridFile writes the same bytes a piece at a time at each piece's offset, and
 * DecodeGridFile checks the size before reading cells in order. All three depend on PutCell and
 * ReadCell using the same field order.
 */
#include "compiler/format/grid_file.h"

#include <algorithm>
#include <span>

#include "compiler/format/byte_io.h"

namespace sc {
namespace {

// Cells in a piece WriteGridFile writes at once: 65,550 bytes.
constexpr size_t kPieceCells = 4370;

// The order of these fields sets the byte layout, 1 + 4 × 2 + 6 = 15 bytes, and ReadCell must read
// them in the same order.
void PutCell(std::string& out, const TrackCell& c) {
  PutU8(out, c.kind);
  PutI16(out, c.value_a);
  PutI16(out, c.value_b);
  PutI16(out, c.value_c);
  PutI16(out, c.value_d);
  PutU8(out, c.timing);
  PutU8(out, c.countdown);
  PutU8(out, c.mountain);
  PutU8(out, c.speed_code);
  PutU8(out, c.gradient_code);
  PutU8(out, c.adhesion);
}

// Reads one cell; the caller has checked that 15 bytes remain.
TrackCell ReadCell(ByteReader& in) {
  TrackCell c;
  in.U8(&c.kind);
  in.I16(&c.value_a);
  in.I16(&c.value_b);
  in.I16(&c.value_c);
  in.I16(&c.value_d);
  in.U8(&c.timing);
  in.U8(&c.countdown);
  in.U8(&c.mountain);
  in.U8(&c.speed_code);
  in.U8(&c.gradient_code);
  in.U8(&c.adhesion);
  return c;
}

}  // namespace

std::string EncodeGridFile(const TrackGrid& grid) {
  std::string out;
  out.reserve(grid.cells().size() * kGridCellBytes);
  for (const TrackCell& c : grid.cells()) PutCell(out, c);
  return out;
}

Status WriteGridFile(const TrackGrid& grid, ReplacingFile& file) {
  const std::span<const TrackCell> cells = grid.cells();
  std::string piece;
  piece.reserve(kPieceCells * kGridCellBytes);
  for (size_t first = 0; first < cells.size(); first += kPieceCells) {
    piece.clear();
    // The last piece takes only the cells left: 10,000 cells give pieces of 4370, 4370 and 1260.
    for (const TrackCell& c : cells.subspan(first, std::min(kPieceCells, cells.size() - first)))
      PutCell(piece, c);
    // The second piece lands at 4370 × 15 = 65,550.
    Status s = file.WriteAt(first * kGridCellBytes, piece);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status DecodeGridFile(std::string_view bytes, std::vector<TrackCell>* out) {
  if (bytes.empty()) return Corrupt("empty grid file", 0);
  // For example, 32 bytes leave spare 2, so the corruption is reported at offset 30.
  const size_t spare = bytes.size() % kGridCellBytes;
  if (spare != 0) {
    return Corrupt("grid file size " + std::to_string(bytes.size()) + " is not a multiple of " +
                       std::to_string(kGridCellBytes) + " (last cell has " + std::to_string(spare) +
                       " bytes)",
                   bytes.size() - spare);
  }
  ByteReader in(bytes);
  // The output is cleared only after both checks pass, so a corrupt file leaves it untouched.
  out->clear();
  out->reserve(bytes.size() / kGridCellBytes);
  while (in.remaining() != 0) out->push_back(ReadCell(in));
  return Status::Ok();
}

}  // namespace sc
