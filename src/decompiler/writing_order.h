// The order in which the records that write the same track cells are
// written, recovered from the grid.
//
// Countdown marks are written whatever a cell holds, so where two records'
// marks fall in one cell the later one's stays; a station's end marker
// replaces whatever object stands in its cell, and no signal or slowdown can
// be placed on it afterwards. Each record is a writer of some countdown
// marks and of at most one object cell; the grid says, cell by cell, which
// writer came last. The order is found from the back: a writer can be the
// last of those still to be placed when every mark it writes into a cell no
// later writer settled is the mark the cell holds, and, where its object
// cell holds a station's end marker, a station with its marker there is
// already placed. Placing a writer only settles cells, so a writer that can
// go last stays able to, and taking any of them never shuts out an order
// that exists: the order is found whenever one exists.
#ifndef SC_DECOMPILER_WRITING_ORDER_H_
#define SC_DECOMPILER_WRITING_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/track_grid.h"

namespace sc {

struct GridWriter {
  struct Mark {
    int64_t cell;
    uint8_t value;
  };
  std::vector<Mark> marks;  // the countdown marks it writes, in the grid
  // The cell of the station end marker it writes; -1 for none.
  int64_t end_marker = -1;
  // Its object cell holds a station's end marker: it comes before a station
  // whose marker is in that cell. -1 for none.
  int64_t replaced_at = -1;
  // Fixed writers (the stations) keep their order among themselves.
  bool fixed = false;
};

// The writers' indices in the order to write them. `writers` come in the
// preferred order: of the writers that can go last, the one latest in it is
// taken, so when the preferred order gives the grid it is the one returned.
// When no order gives it (the writers' needs form a cycle, or a cell holds a
// mark none of its writers writes), the latest writer in the preferred
// order whose place among the fixed writers is free goes last wherever
// none can, and the compile of the text tells the cells that differ.
std::vector<size_t> FindWritingOrder(const std::vector<TrackCell>& cells,
                                     const std::vector<GridWriter>& writers);

}  // namespace sc

#endif  // SC_DECOMPILER_WRITING_ORDER_H_
