// The order in which the records that write the same track cells are
// written, recovered from the grid.
//
// Countdown marks are written whatever a cell holds, so where two records'
// marks fall in one cell the later one's stays; a station's end marker
// replaces whatever object stands in its cell, and no signal or slowdown can
// be placed on it afterwards. Each record is a writer of some countdown
// marks and of at most one object cell; the grid says, cell by cell, which
// writer came last. The order is found from the back: a writer can be the
// last of those still to be placed when, read one of its ways, every mark it
// writes into a cell no later writer settled is the mark the cell holds,
// and, where its object cell holds a station's end marker, a station with
// its marker there is already placed. Placing a writer only settles cells,
// so a writer that can go last stays able to, and taking any of them never
// shuts out an order that exists: the order is found whenever one exists.
#ifndef SC_DECOMPILER_WRITING_ORDER_H_
#define SC_DECOMPILER_WRITING_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/track_grid.h"

namespace sc {

struct GridWriter {
  // The cells of the countdown marks it writes, in the grid.
  std::vector<int64_t> mark_cells;
  // The marks it may write into them, one list for each way its record can
  // be read (a signal's aspect), the preferred first; none for no marks.
  std::vector<std::vector<uint8_t>> mark_choices;
  // The cell of the station end marker it writes; -1 for none.
  int64_t end_marker = -1;
  // Its object cell holds a station's end marker: it comes before a station
  // whose marker is in that cell. -1 for none.
  int64_t replaced_at = -1;
  // Fixed writers (the stations) keep their order among themselves.
  bool fixed = false;
};

struct WritingOrder {
  std::vector<size_t> order;   // the writers' indices in the order to write them
  std::vector<size_t> choice;  // for each writer, the mark choice it writes
};

// The order of `writers`, given in the preferred order: of the writers
// that can go last, the one latest in the preferred order is taken, so
// when the preferred order gives the grid it is the one returned, and each
// writer takes the first of its choices that can go there. When no order
// gives the grid (the writers' needs form a cycle, or a cell holds a mark
// none of its writers writes), the latest writer in the preferred order
// whose place among the fixed writers is free goes last wherever none can,
// with its preferred choice, and the compile of the text tells the cells
// that differ.
WritingOrder FindWritingOrder(std::span<const TrackCell> cells,
                              const std::vector<GridWriter>& writers);

}  // namespace sc

#endif  // SC_DECOMPILER_WRITING_ORDER_H_
