/*
 * Compiles a scenario's texts in memory while recording where each source record ended up, then
 * tells, for a record found by its keyword's position in a file, which station slot or grid cell
 * it wrote. The constructor compiles once and indexes the recorded source records by file, line
 * and column. DescribeCompiledField uses these lookups to add to a field's description the value
 * the compiled result actually holds, where that differs from the value written.
 */
#include "inspect/compiled_records.h"

#include "present/cell_legend.h"
#include "present/station_cell.h"

namespace sc {

CompiledRecords::CompiledRecords(const ScenarioText& line, const std::optional<ScenarioText>& train)
    : provenance_(std::make_unique<Provenance>()) {
  CompileRequest request = CheckRequest(line, train);
  request.provenance = provenance_.get();
  compilation_ = std::move(CompileInMemory(request).compilation);
  // The stored compilation keeps no pointer to the provenance; its records are reached through
  // provenance_ instead.
  compilation_.provenance = nullptr;
  const std::vector<SourceRecord>& records = provenance_->records();
  // Keyed by the file, line and column the provenance gives; emplace keeps the first record of a
  // repeated key.
  for (size_t i = 0; i < records.size(); ++i)
    by_keyword_.emplace(std::make_tuple(records[i].file, records[i].line, records[i].column), i);
}

const SourceRecord* CompiledRecords::RecordAt(const std::string& path,
                                              const FieldSpan& keyword) const {
  auto found = by_keyword_.find(std::make_tuple(path, keyword.line + 1, keyword.begin + 1));
  return found == by_keyword_.end() ? nullptr : &provenance_->records()[found->second];
}

std::optional<int> CompiledRecords::SlotOf(const std::string& path,
                                           const FieldSpan& keyword) const {
  const SourceRecord* r = RecordAt(path, keyword);
  // A record that filled several slots answers with its first; one that filled none gives nullopt,
  // as a missing record does.
  if (!r || r->slots.empty()) return std::nullopt;
  return r->slots.front();
}

std::optional<int64_t> CompiledRecords::FirstCellOf(const std::string& path,
                                                    const FieldSpan& keyword,
                                                    CellPart part) const {
  if (const SourceRecord* r = RecordAt(path, keyword)) {
    // The first write of the asked part wins; later writes of that part are not reported.
    for (const CellWrite& w : r->writes) {
      if (w.part == part) return w.first;
    }
  }
  return std::nullopt;
}

namespace {

// " -> stored as H (cell N)" when the grid cell holds another value than
// the one read, else "". A field of the cell's object names the kind the
// cell holds: " (cell N, signal)".
std::string CellRemark(const CompiledRecords& compiled, const std::string& path,
                       const FileAnnotation& annotation, const AnnotatedRecord& record,
                       const FieldFormat& format, const std::string& written) {
  const Compilation& c = compiled.compilation();
  const std::optional<int64_t> cell = compiled.FirstCellOf(
      path, annotation.fields[static_cast<size_t>(record.keyword)].span, format.cell_part);
  // No remark when no cell was written, the index is negative, or there is no grid or it lacks
  // that cell.
  if (!cell || *cell < 0 || !c.grid || !c.grid->contains(*cell)) return "";
  const int64_t held = format.in_cell(c.grid->at(*cell));
  std::optional<StoredValue> read = StoreFieldValue(format, written);
  // No remark either when the written text cannot be stored or stores the same value the cell
  // holds.
  if (!read || read->stored == held) return "";
  const std::string kind =
      format.cell_part == CellPart::kObject ? ", " + CellKindName(c.grid->at(*cell).kind) : "";
  return " -> stored as " + std::to_string(held) + " (cell " + std::to_string(*cell) + kind + ")";
}

}  // namespace

std::string DescribeCompiledField(const CompiledRecords* compiled, const std::string& path,
                                  const FileAnnotation& annotation, const AnnotatedRecord& record,
                                  size_t field) {
  const FieldFormat& format = record.format->fields[field];
  const std::string& written =
      annotation.fields[static_cast<size_t>(record.values[field])].span.text;
  std::string text = DescribeFieldValue(format, written);
  // A field held in a grid cell gets only the cell remark, never the slot remark or marker below.
  if (compiled != nullptr && format.in_cell != nullptr)
    return text + CellRemark(*compiled, path, annotation, record, format, written);
  if (compiled == nullptr || format.in_slot == nullptr) return text;
  const std::optional<int> found =
      compiled->SlotOf(path, annotation.fields[static_cast<size_t>(record.keyword)].span);
  // The slot is found through the record's keyword, not through the field's own span.
  if (!found || *found < 0) return text;
  const int slot = *found;
  const Compilation& c = compiled->compilation();
  const int64_t held = format.in_slot(c.stations.slots[static_cast<size_t>(slot)]);
  std::optional<StoredValue> read = StoreFieldValue(format, written);
  // Only a stored value that differs from the one written gets a remark.
  if (read && read->stored != held) {
    text += " -> stored as " + std::to_string(held) + " (slot " + std::to_string(slot) +
            ": a rule of the format)";
  }
  // The marker cell is named whether or not the values matched.
  if (format.marker_cell && c.grid) {
    std::optional<int64_t> cell = StationMarkerCell(c.grid->cells(), slot);
    text += cell ? ", grid cell " + std::to_string(*cell) + " (its " +
                       CellKindName(kKindStationEnd) + ")"
                 : ", no grid cell (a station of this kind is not marked)";
  }
  return text;
}

}  // namespace sc
