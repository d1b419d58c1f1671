/*
 * Keeps a last-writer table with one entry per track cell: one writer per cell part, plus an index
 * into the placed objects. Begin makes a record current and Placing names the object its later
 * object writes point to. WroteBy fills the table and, under Kept::kAll, extends the record's
 * merged runs. WriterOf and ObjectAt read the table back.
 */
#include "model/provenance.h"

#include <algorithm>

namespace sc {

int Provenance::Begin(const std::string& file, int line, const std::string& keyword, int column,
                      int end_column) {
  records_.push_back({file, line, column, end_column, keyword, {}, {}});
  current_ = static_cast<int>(records_.size()) - 1;
  // A new record places no object until Placing is called, so its earlier object writes point to
  // none.
  placing_ = -1;
  return current_;
}

void Provenance::Placing(ObjectKind object, int32_t position) {
  if (current_ < 0) return;
  objects_.push_back({current_, object, position});
  placing_ = static_cast<int32_t>(objects_.size()) - 1;
}

void Provenance::WroteBy(int record, int64_t cell, CellPart part) {
  if (cell < 0 || !Keeps(part)) return;
  const size_t index = static_cast<size_t>(cell);
  if (index >= writers_.size()) {
    CellWriters none;
    none.records.fill(kNoRecord);
    none.object = -1;
    // New cells start as written by no record for every part, with no object.
    writers_.resize(index + 1, none);
  }
  writers_[index].records[static_cast<size_t>(part)] = record;
  if (part == CellPart::kObject) {
    // Only the current record's writes take its object; a write for an earlier record or the
    // compiler's own clears it.
    writers_[index].object = record == current_ ? placing_ : -1;
  }
  if (kept_ != Kept::kAll || record < 0 || record >= static_cast<int>(records_.size())) return;
  std::vector<CellWrite>& writes = records_[static_cast<size_t>(record)].writes;
  if (!writes.empty()) {
    CellWrite& last = writes.back();
    // Adjacent either way: countdown marks are written walking back.
    if (last.part == part && cell >= last.first - 1 && cell <= last.last + 1) {
      // E.g. a run of 8 to 9 joined by cell 10 becomes 8 to 10; a run of 9 joined by cell 8
      // becomes 8 to 9.
      last.first = std::min(last.first, cell);
      last.last = std::max(last.last, cell);
      return;
    }
  }
  writes.push_back({part, cell, cell});
}

void Provenance::Wrote(const CellRun& run) {
  if (!Keeps(run.part)) return;
  for (int64_t i = 0; i < run.count; ++i) Wrote(run.first + i * run.step, run.part);
}

void Provenance::WroteSlot(int slot) {
  if (current_ < 0) return;
  records_[static_cast<size_t>(current_)].slots.push_back(slot);
}

int Provenance::WriterOf(int64_t cell, CellPart part) const {
  if (cell < 0 || cell >= cells_seen()) return kNoRecord;
  return writers_[static_cast<size_t>(cell)].records[static_cast<size_t>(part)];
}

const PlacedObject* Provenance::ObjectAt(int64_t cell) const {
  if (cell < 0 || cell >= cells_seen()) return nullptr;
  const int32_t object = writers_[static_cast<size_t>(cell)].object;
  return object < 0 ? nullptr : &objects_[static_cast<size_t>(object)];
}

}  // namespace sc
