#include "decompiler/written_records.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/field_reader.h"
#include "compiler/line_reader.h"
#include "compiler/record_format.h"
#include "compiler/record_lines.h"
#include "decompiler/scenario_records.h"
#include "model/encoders.h"
#include "model/route_plan.h"
#include "model/track_grid.h"

namespace sc {
namespace {

// One record as written: its fields' numbers as read (0 for a text) and its
// text field.
struct Written {
  const std::string* file = nullptr;
  const FileAnnotation* annotation = nullptr;
  const AnnotatedRecord* record = nullptr;
  std::vector<int64_t> values;
  std::string text;

  const FieldSpan& Span(size_t field) const {
    return annotation->fields[static_cast<size_t>(record->values[field])].span;
  }
  const FieldSpan& KeywordSpan() const {
    return annotation->fields[static_cast<size_t>(record->keyword)].span;
  }
  SourcePlace Place(const FieldSpan& span) const {
    return {*file, span.line + 1, span.begin + 1, span.end + 1};
  }
  int32_t Long(size_t field) const { return static_cast<int32_t>(values[field]); }
  int16_t Short(size_t field) const { return static_cast<int16_t>(values[field]); }
};

// The record's fields as read; false when one is no number the readers take.
bool ReadWritten(Written& w) {
  const std::vector<FieldFormat>& fields = w.record->format->fields;
  if (!w.record->complete || w.record->values.size() != fields.size()) return false;
  w.values.assign(fields.size(), 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& text = w.Span(i).text;
    if (fields[i].type == FieldType::kText) {
      w.text = text;
      continue;
    }
    std::optional<StoredValue> read = StoreFieldValue(fields[i], text);
    if (!read) return false;
    w.values[i] = read->read;
  }
  return true;
}

// "signal's ", "cars' ": a record's name as the owner of one of its fields.
std::string Possessive(std::string_view name) {
  return std::string(name) + (name.ends_with('s') ? "' " : "'s ");
}

bool Named(const Written& w, const char* name) {
  return std::string(w.record->format->name) == name;
}

std::string FieldList(const std::vector<FieldFormat>& fields, const std::vector<int64_t>& v) {
  std::string out;
  for (size_t i = 0; i < fields.size() && i < v.size(); ++i) {
    if (fields[i].type == FieldType::kText) continue;
    out += (out.empty() ? "" : ", ") + std::string(fields[i].name) + " " + std::to_string(v[i]);
  }
  return out;
}

class Checker {
 public:
  Checker(const Compilation& c, DiagnosticSink& sink)
      : c_(c),
        grid_(*c.grid),
        sink_(sink),
        recorder_(c.provenance ? c.provenance : &c.writers_for_notes),
        scratch_(grid_.upper()),
        mountain_scratch_(grid_.upper()) {
    for (const Diagnostic& d : sink.diagnostics()) {
      if (d.severity != Severity::kWarning) continue;
      told_.insert({d.place.file, d.place.line});
      for (const DiagnosticNote& n : d.notes) told_.insert({n.place.file, n.place.line});
    }
    line_ = RecoverLineRecords(c.stations, grid_.cells(), nullptr);
    train_ = RecoverTrainRecords(c.stations, grid_.cells());
  }

  void CheckFile(const std::string& name, const std::string& text, ScenarioFile file) {
    const FileAnnotation annotation = AnnotateFile(file, text);
    for (const AnnotatedRecord& record : annotation.records) {
      Written w{&name, &annotation, &record, {}, {}};
      if (!ReadWritten(w)) continue;
      // A mountain range joins the ones before it: every range is placed
      // again in order, told or not.
      if (Named(w, "mountain")) {
        if (!CheckMountain(w) && !Told(w) && !CheckMeant(w)) CheckPositions(w);
        continue;
      }
      if (Told(w)) continue;
      if (CheckMeant(w)) continue;
      if (CheckBeyondRoute(w)) continue;
      if (CheckPositions(w)) continue;
      if (CheckHeader(w)) continue;
      if (Named(w, "signal")) CheckSignal(w);
      if (Named(w, "slowdown")) CheckSlowdown(w);
      if (Named(w, "maximum-speed board")) CheckBoard(w);
      if (Named(w, "sign")) CheckSign(w);
      if (Named(w, "station")) CheckStation(w);
      if (Named(w, "speed")) CheckProfile(w, &TrackCell::speed_code);
      if (Named(w, "gradient")) CheckProfile(w, &TrackCell::gradient_code);
      if (Named(w, "adhesion")) CheckProfile(w, &TrackCell::adhesion);
      if (Named(w, "curve")) CheckCurve(w);
      if (Named(w, "abbattimento")) CheckAbbattimento(w);
    }
  }

 private:
  // Whether a warning or its note already stands on one of the record's lines.
  bool Told(const Written& w) const {
    const int first = w.KeywordSpan().line + 1;
    const int last = w.record->values.empty() ? first : w.Span(w.values.size() - 1).line + 1;
    for (int line = first; line <= last; ++line) {
      if (told_.count({*w.file, line})) return true;
    }
    return false;
  }

  // The grid keeps a position only as its 50 m cell: a position field
  // whose cell stands at another metre than written is held at that metre
  // (a signal written at 2810 m stands at 2800 m). True when told.
  bool CheckPositions(const Written& w) {
    const std::vector<FieldFormat>& fields = w.record->format->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].cell == CellRule::kNone) continue;
      const int64_t cell = CellByRule(fields[i].cell, w.values[i]);
      if (!grid_.contains(cell)) continue;
      const int64_t held =
          fields[i].cell == CellRule::kObject ? ObjectMetreOf(cell) : ProfileMetreOf(cell);
      if (held == w.values[i]) continue;
      Warn(WarningClass::kStoredValue, w.Place(w.Span(i)),
           "the files hold " + std::to_string(held) + " m for this " +
               Possessive(w.record->format->name) + fields[i].name + " (written " +
               std::to_string(w.values[i]) + " m): the grid keeps it as cell " +
               std::to_string(cell) + ", one cell every 50 m; write " + std::to_string(held));
      return true;
    }
    return false;
  }

  // The record table's rules: a value outside the values its field means, a
  // stretch's last metre before its first, or a record starting before the
  // one it follows is stored as written but says something else to the
  // simulator than meant. True when told.
  bool CheckMeant(const Written& w) {
    const RecordFormat& record = *w.record->format;
    for (size_t i = 0; i < record.fields.size(); ++i) {
      const FieldFormat& f = record.fields[i];
      const int64_t v = w.values[i];
      const std::string unit = *f.unit != '\0' ? std::string(" ") + f.unit : "";
      if (f.meant && (v < f.meant->lo || v > f.meant->hi)) {
        Warn(WarningClass::kOutOfRange, w.Place(w.Span(i)),
             "this " + Possessive(record.name) + f.name + " is " + std::to_string(v) + unit +
                 ", outside " + BoundsText(*f.meant) + unit +
                 ": the files hold it as written, but the simulator reads no sensible " + f.name +
                 " from it");
        return true;
      }
      if (f.stretch_first < 0 || v == 0) continue;
      const size_t first = static_cast<size_t>(f.stretch_first);
      if (v >= w.values[first]) continue;
      Warn(WarningClass::kNoEffect, w.Place(w.Span(i)),
           "this " + Possessive(record.name) + f.name + " " + std::to_string(v) + unit +
               " lies before its " + record.fields[first].name + " " +
               std::to_string(w.values[first]) + unit + ": the stretch is empty");
      return true;
    }
    return CheckFollows(w);
  }

  // A record that follows another along the route (a background after the
  // one before it) must not start before it, as the files hold that one.
  // True when told.
  bool CheckFollows(const Written& w) {
    const RecordFormat& record = *w.record->format;
    if (record.follows == nullptr) return false;
    const std::vector<std::vector<int64_t>> held = HeaderHeld(record.follows);
    if (held.empty() || held.front().empty() || w.values[0] >= held.front().front()) return false;
    Warn(WarningClass::kOutOfOrder, w.Place(w.Span(0)),
         "this " + std::string(record.name) + " starts at " + std::to_string(w.values[0]) +
             " m, before " + record.follows + " at " + std::to_string(held.front().front()) +
             " m: they follow one another along the route, so the files hold them out of order");
    return true;
  }

  // A record that acts where the train reaches its first field's metre (a
  // signal, a scenery background) is stored as written, but beyond the
  // route's end the train never gets there: it takes no effect. True when
  // told.
  bool CheckBeyondRoute(const Written& w) {
    const RecordFormat& record = *w.record->format;
    const int64_t length = c_.stations.slots[kSlotTrainRoute].end;
    if (!record.acts_where_reached || w.values[0] <= length) return false;
    Warn(WarningClass::kNoEffect, w.Place(w.Span(0)),
         "this " + Possessive(record.name) + record.fields[0].name + " " +
             std::to_string(w.values[0]) + " m lies beyond the route's end at " +
             std::to_string(length) + " m: the files hold it, but the train never gets there");
    return true;
  }

  // A header record's values as the decompiler reads them back from the
  // station table must be those written. The kilometre references are
  // ordered by the compiler (a rule: "km-order"), so a reference is held
  // when any of the three read back is the one written. True when told.
  bool CheckHeader(const Written& w) {
    const RecordFormat& record = *w.record->format;
    if (!record.once) return false;
    const std::vector<std::vector<int64_t>> held = HeaderHeld(record.name);
    if (held.empty()) return false;
    for (const std::vector<int64_t>& values : held) {
      if (values == w.values) return false;
    }
    const std::vector<int64_t>& near = held.front();
    size_t i = 0;
    while (i + 1 < near.size() && near[i] == w.values[i]) ++i;
    Warn(WarningClass::kStoredValue, w.Place(held.size() == 1 ? w.Span(i) : w.KeywordSpan()),
         "the files hold " + (held.size() == 1 ? FieldList(record.fields, near)
                                               : std::string("no such reference")) +
             " for this " + record.name + " (written " + FieldList(record.fields, w.values) +
             ")");
    return true;
  }

  // What the station table holds for a header record, as the decompiler
  // reads it back: one set of values, or the three kilometre references.
  std::vector<std::vector<int64_t>> HeaderHeld(std::string_view name) const {
    auto one = [](std::initializer_list<int64_t> v) {
      return std::vector<std::vector<int64_t>>{std::vector<int64_t>(v)};
    };
    if (name.rfind("kilometre reference", 0) == 0) {
      std::vector<std::vector<int64_t>> refs;
      for (const auto& r : line_.km_references) refs.push_back({r[0], r[1], r[2]});
      return refs;
    }
    if (name == "route length") return one({line_.route_length});
    if (name == "background 1") return one({line_.background_uno});
    if (name == "background 2") return one({line_.background_due});
    if (name == "background 3") return one({line_.background_tre});
    if (name == "signal repetition")
      return one({line_.repetition_first, line_.repetition_last});
    if (name == "braked mass") return one({train_.braked_mass});
    if (name == "cars") return one({train_.cars});
    if (name == "sand") return one({train_.sand});
    if (name == "clock")
      return one({train_.clock_hours, train_.clock_minutes, train_.clock_seconds});
    return {};
  }

  // An abbattimento's cell must hold it: kind 12 with its value (low 16
  // bits), or kind 13 for a value of 0 or less.
  void CheckAbbattimento(const Written& w) {
    const int64_t cell = ProfileCellOf(w.values[0]);
    if (!grid_.contains(cell)) return;
    const TrackCell& got = grid_.at(cell);
    const std::optional<StoredValue> value = StoreFieldValue(w.record->format->fields[1], w.Span(1).text);
    if (!value) return;
    const bool marked = value->read > 0;
    const uint8_t kind = marked ? kKindMarker : kKindAbbattimentoZero;
    if (got.kind == kind && (!marked || got.value_a == value->stored)) return;
    const bool other_kind = got.kind != kind;
    Warn(other_kind ? WarningClass::kNoEffect : WarningClass::kStoredValue,
         w.Place(other_kind ? w.KeywordSpan() : w.Span(1)),
         "the files hold kind " + std::to_string(got.kind) + " with value " +
             std::to_string(got.value_a) + " in cell " + std::to_string(cell) +
             " for this abbattimento (written " + w.Span(1).text + ": kind " +
             std::to_string(kind) + (marked ? " with value " + value->text : std::string()) + ")");
  }

  void Warn(WarningClass c, const SourcePlace& place, std::string message) {
    sink_.Warn(c, place, std::move(message));
  }

  // The object cells `encoded` wrote on the scratch grid that the compiled
  // grid holds otherwise; the scratch cells are cleared again.
  std::vector<int64_t> ObjectCellsChanged(const Encoded& encoded) {
    std::vector<int64_t> changed;
    for (size_t i = 0; i < encoded.written.size(); ++i) {
      const CellRun& run = encoded.written[i];
      for (int64_t n = 0, cell = run.first; n < run.count; ++n, cell += run.step) {
        if (!scratch_.contains(cell)) continue;
        if (run.part == CellPart::kObject) {
          const TrackCell& want = scratch_.at(cell);
          const TrackCell& got = grid_.at(cell);
          if (want.kind != got.kind || want.value_a != got.value_a || want.value_b != got.value_b ||
              want.value_c != got.value_c || want.value_d != got.value_d ||
              want.timing != got.timing)
            changed.push_back(cell);
        }
        scratch_.at(cell) = TrackCell{};
      }
    }
    return changed;
  }

  // Tells a placed record whose cells the compiled grid holds otherwise:
  // at the first field where the record the decompiler recovers at its cell
  // (`held`, null when none) differs, else at the keyword.
  void TellObject(const Written& w, const std::vector<int64_t>& changed,
                  const std::vector<int64_t>* held) {
    if (changed.empty()) return;
    const std::vector<FieldFormat>& fields = w.record->format->fields;
    const std::string object = w.record->format->name;
    const int64_t cell = changed.front();
    const TrackCell& got = grid_.at(cell);
    if (held) {
      for (size_t i = 0; i < fields.size() && i < held->size(); ++i) {
        if ((*held)[i] == w.values[i] || (i == 0 && CellOf((*held)[0]) == CellOf(w.values[0])))
          continue;
        Warn(WarningClass::kStoredValue, w.Place(w.Span(i)),
             "the files hold " + std::to_string((*held)[i]) + " for this " + Possessive(object) +
                 fields[i].name + " (written " + std::to_string(w.values[i]) + "): cell " +
                 std::to_string(cell) + " holds " + FieldList(fields, *held));
        return;
      }
    }
    Warn(WarningClass::kNoEffect, w.Place(w.KeywordSpan()),
         "the files do not hold this " + object + " as written: cell " + std::to_string(cell) +
             " holds kind " + std::to_string(got.kind) + " with values " +
             std::to_string(got.value_a) + ", " + std::to_string(got.value_b) + ", " +
             std::to_string(got.value_c) + ", " + std::to_string(got.value_d));
  }

  template <typename Record, typename Values>
  const std::vector<int64_t>* HeldAt(const std::vector<Record>& records, int64_t metre,
                                     int32_t Record::*position, Values values) {
    for (const Record& r : records) {
      if (CellOf(r.*position) == CellOf(metre)) {
        held_ = values(r);
        return &held_;
      }
    }
    return nullptr;
  }

  // A signal's aspects are packed in tens (s1 with d1, rapp with the
  // aspect pair sx x 3 + dx): a value that carries into its neighbour gives
  // the same bytes, but the files then hold other aspects than written, as
  // the decompiler reads them back. The time is compared only when sx is 2
  // (a rule: "signal-time-unused").
  void CheckSignal(const Written& w) {
    const SignalEncoded e =
        MemoSegnale(scratch_, w.Long(0), w.Long(1), w.Long(2), w.Long(3), w.Long(4), w.Long(5),
                    w.Long(6), w.Long(7), w.Long(8), w.Long(9), w.Long(10));
    std::vector<int64_t> changed = ObjectCellsChanged(e);
    if (e.code != kErrNone) return;
    using S = TrainRecords::Signal;
    const std::vector<int64_t>* held =
        HeldAt(train_.signals, w.values[0], &S::position, [](const S& g) {
          return std::vector<int64_t>{g.position, g.sx, g.s1, g.s2, g.s3,   g.rapp,
                                      g.dx,       g.d1, g.d2, g.d3, g.tempo};
        });
    constexpr size_t kTempo = 10;
    constexpr int64_t kTimedType = 2;
    if (held && w.values[1] != kTimedType) held_[kTempo] = w.values[kTempo];
    if (held && CellOf(held_[0]) == CellOf(w.values[0])) held_[0] = w.values[0];
    if (changed.empty() && held && held_ != w.values) changed.push_back(CellOf(w.values[0]));
    TellObject(w, changed, held);
  }

  void CheckSlowdown(const Written& w) {
    const SlowdownEncoded e = MemoRallentamento(scratch_, w.Long(0), w.Short(1), w.Long(2),
                                                w.Short(3), w.Long(4), w.Long(5));
    std::vector<int64_t> changed = ObjectCellsChanged(e);
    if (e.code != kErrNone) return;
    using D = TrainRecords::Slowdown;
    const std::vector<int64_t>* held =
        HeldAt(train_.slowdowns, w.values[0], &D::x, [](const D& d) {
          return std::vector<int64_t>{d.x, d.v, d.l, d.f_tt, d.f_ta, d.d_v};
        });
    // The end is kept as its cell, so a length is held as the metres from
    // the start's cell to the end's; f_ta says only whether there are
    // approach boards.
    if (held && changed.empty()) {
      constexpr size_t kFta = 4;
      std::vector<int64_t> written = w.values;
      written[kFta] = written[kFta] != 0 ? 1 : 0;
      held_[0] = written[0];
      if (held_ != written) changed.push_back(CellOf(w.values[0]));
    }
    TellObject(w, changed, held);
  }

  void CheckBoard(const Written& w) {
    const BoardEncoded e =
        MemoIndicatoriVMax(scratch_, w.Long(0), w.Long(1), w.Long(2), w.Long(3), w.Short(4),
                           w.Long(5), w.Long(6), w.Long(7), w.Short(8));
    std::vector<int64_t> changed = ObjectCellsChanged(e);
    if (e.code != kErrNone) return;
    using B = LineRecords::Board;
    const std::vector<int64_t>* held =
        HeldAt(line_.boards, w.values[0], &B::position, [](const B& b) {
          return std::vector<int64_t>{b.position, b.vas, b.vbs, b.vcs,     b.strisces,
                                      b.vad,      b.vbd, b.vcd, b.strisced};
        });
    // The stripes are packed in tens (strisces x 10 + strisced): a count of
    // 10 or more (or below 0) carries into the other side's. A speed pair is
    // packed as one number that many pairs give: the written pair is kept
    // where the cell holds its packing.
    if (held && changed.empty()) {
      constexpr size_t kPairs[3][2] = {{1, 5}, {2, 6}, {3, 7}};
      for (const auto& [s, d] : kPairs) {
        held_[s] = w.values[s];
        held_[d] = w.values[d];
      }
      held_[0] = w.values[0];
      if (held_ != w.values) changed.push_back(CellOf(w.values[0]));
    }
    TellObject(w, changed, held);
  }

  void CheckSign(const Written& w) {
    for (const LineRecords::Sign& s : line_.signs) {
      if (CellOf(s.position) != CellOf(w.values[0])) continue;
      if (s.text != w.text) {
        Warn(WarningClass::kStoredValue, w.Place(w.Span(1)),
             "the files hold the text \"" + s.text.substr(0, 60) + "\" for this sign (written \"" +
                 w.text.substr(0, 60) + "\")");
      }
      return;
    }
    Warn(WarningClass::kNoEffect, w.Place(w.KeywordSpan()),
         "the files hold no sign in cell " + std::to_string(CellOf(w.values[0])) +
             " for this record");
  }

  // The station slot the record filled, through the recorder; -1 none.
  int SlotOf(const Written& w) const {
    const FieldSpan& k = w.KeywordSpan();
    for (const SourceRecord& r : recorder_->records()) {
      if (r.file == *w.file && r.line == k.line + 1 && r.column == k.begin + 1)
        return r.slots.empty() ? -1 : r.slots.front();
    }
    return -1;
  }

  void CheckStation(const Written& w) {
    const int slot = SlotOf(w);
    if (slot < 0) return;
    const StationRecord& held = c_.stations.slots[static_cast<size_t>(slot)];
    const std::vector<FieldFormat>& fields = w.record->format->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type == FieldType::kText) {
        if (held.name != w.text) {
          Warn(WarningClass::kStoredValue, w.Place(w.Span(i)),
               "the files hold the name \"" + held.name.substr(0, 60) +
                   "\" for this station (written \"" + w.text.substr(0, 60) + "\")");
          return;
        }
        continue;
      }
      if (fields[i].in_slot == nullptr) continue;
      const int64_t stored = fields[i].in_slot(held);
      // The station flags the format clears (a rule: "station-flags").
      const bool cleared_flag = stored == 0 && (std::string(fields[i].name) == "byte_4" ||
                                                std::string(fields[i].name) == "byte_5");
      if (stored == w.values[i] || cleared_flag) continue;
      Warn(WarningClass::kStoredValue, w.Place(w.Span(i)),
           "the files hold " + std::to_string(stored) + " for this station's " + fields[i].name +
               " (written " + std::to_string(w.values[i]) + ", slot " + std::to_string(slot) + ")");
      return;
    }
    CheckStationTime(w, slot, held);
  }

  // The departure time is kept as one count of seconds: hours, minutes and
  // seconds are held as the decompiler splits it again.
  void CheckStationTime(const Written& w, int slot, const StationRecord& held) {
    // The decompiler's stations are slots 1 up.
    if (slot < 1 || static_cast<size_t>(slot) > train_.stations.size()) return;
    const TrainRecords::Station* station = &train_.stations[static_cast<size_t>(slot) - 1];
    const std::vector<FieldFormat>& fields = w.record->format->fields;
    const std::pair<const char*, int64_t> parts[] = {
        {"hours", station->hours}, {"minutes", station->minutes}, {"seconds", station->seconds}};
    for (const auto& [name, value] : parts) {
      for (size_t i = 0; i < fields.size(); ++i) {
        if (std::string(fields[i].name) != name || w.values[i] == value) continue;
        Warn(WarningClass::kStoredValue, w.Place(w.Span(i)),
             "the files hold " + std::to_string(value) + " for this station's " + name +
                 " (written " + std::to_string(w.values[i]) + "): the time is kept as " +
                 std::to_string(held.time_s) + " s, which reads " +
                 std::to_string(station->hours) + " h " + std::to_string(station->minutes) +
                 " min " + std::to_string(station->seconds) + " s");
        return;
      }
    }
  }

  void CheckProfile(const Written& w, uint8_t TrackCell::*part) {
    const int64_t cell = ProfileCellOf(w.values[0]);
    if (!grid_.contains(cell)) return;
    const FieldFormat& field = w.record->format->fields[1];
    const std::optional<StoredValue> want = StoreFieldValue(field, w.Span(1).text);
    const int64_t held = grid_.at(cell).*part;
    if (!want || want->stored == held) return;
    Warn(WarningClass::kStoredValue, w.Place(w.Span(1)),
         "the files hold " + std::to_string(held) + " in cell " + std::to_string(cell) +
             " for this " + w.record->format->name + " (written " + w.Span(1).text +
             ", stored as " + std::to_string(want->stored) + ")");
  }

  // The first metre from `first` to `last` (below filled()) that the plan
  // turns otherwise than `k`, with the turn it holds there (per metre,
  // negative to the left, 0 straight on); nullopt when every one turns so.
  // The plan draws each metre from the two before it with its run's turn,
  // so the runs say exactly how the points were made.
  std::optional<std::pair<int64_t, double>> FirstOtherTurn(int64_t first, int64_t last,
                                                           double k) {
    if (held_runs_.empty()) {
      int64_t from = RoutePlan::kStartingPoints;
      c_.plan->ForEachRun([&](bool turn, double run_k, int64_t metres) {
        held_runs_.push_back({from, turn ? run_k : 0.0});
        from += metres;
      });
    }
    // Metres 0 and 1 are the plan's fixed starting points, straight on.
    if (first < RoutePlan::kStartingPoints && first <= last && k != 0) {
      return std::pair{first, 0.0};
    }
    first = std::max<int64_t>(first, RoutePlan::kStartingPoints);
    auto run = std::upper_bound(held_runs_.begin(), held_runs_.end(), first,
                                [](int64_t metre, const HeldRun& r) { return metre < r.first; });
    if (run != held_runs_.begin()) --run;
    for (; run != held_runs_.end() && run->first <= last; ++run) {
      if (run->k != k) return std::pair{std::max(run->first, first), run->k};
    }
    return std::nullopt;
  }

  static std::string TurnText(std::optional<double> k) {
    if (!k) return "no curve record's step";
    if (*k == 0) return "straight on";
    for (size_t i = 0; i < std::size(kCurveClasses); ++i) {
      if (kCurveClasses[i].k == std::abs(*k))
        return std::string(*k < 0 ? "left" : "right") + ", radius class " + kCurveClasses[i].digit;
    }
    return "another turn";
  }

  // Every metre the curve turns must be turned so in the compiled plan, by
  // the run that draws it (a plan is built only when asked for). The first metre turned otherwise is told: at the keyword
  // when it is the curve's first, else at its length.
  void CheckCurve(const Written& w) {
    if (!c_.plan || w.values[1] <= 0) return;
    const std::optional<double> k = CurveTurnOf(w.KeywordSpan().text);
    if (!k) return;
    const int64_t first = std::max<int64_t>(w.values[0] + 1, 0);
    const int64_t last = w.values[0] + w.values[1];
    const auto other = FirstOtherTurn(first, std::min(last, c_.plan->filled() - 1), *k);
    if (other) {
      const auto [m, held] = *other;
      const bool at_start = m == first;
      Warn(WarningClass::kStoredValue, w.Place(at_start ? w.KeywordSpan() : w.Span(1)),
           "the route plan the files hold runs " + TurnText(held) + " at " + std::to_string(m) +
               " m, where this curve turns " + TurnText(k) +
               (at_start ? std::string()
                         : ": it turns " + std::to_string(m - first) + " m of its " +
                               std::to_string(w.values[1])));
    } else if (last >= c_.plan->filled()) {
      Warn(WarningClass::kStoredValue, w.Place(w.Span(1)),
           "the route plan the files hold ends at " + std::to_string(c_.plan->filled() - 1) +
               " m: this curve turns up to there, not through its " +
               std::to_string(w.values[1]) + " m");
    }
  }

  // Places the range after the ones before it on a grid of its own; the
  // compiled grid must still hold its type in every cell it marks.
  // Whether a cell from `first` to `last` of the ranges placed so far holds
  // a mountain type or marker.
  bool MarksMountain(int64_t first, int64_t last) const {
    for (int64_t cell = first; cell <= last; ++cell) {
      if (!mountain_scratch_.contains(cell)) continue;
      const TrackCell& c = mountain_scratch_.at(cell);
      if (c.mountain != 0 || c.kind == kKindMountainMarker) return true;
    }
    return false;
  }

  // True when told.
  bool CheckMountain(const Written& w) {
    const bool before = MarksMountain(ProfileCellOf(w.Long(0)), RangeLastCellOf(w.Long(1)));
    const MountainEncoded e =
        MemoMontagna(mountain_scratch_, mountains_, w.Long(0), w.Long(1), w.Long(2));
    if (e.code != kErrNone || Told(w)) return false;
    // A type whose low byte is 0, no tunnel, over cells no range marked:
    // its cells hold 0 as where there is no range.
    if (!before && e.first_cell <= e.last_cell && !MarksMountain(e.first_cell, e.last_cell)) {
      Warn(WarningClass::kNoEffect, w.Place(w.Span(2)),
           "this mountain range's type " + std::to_string(w.values[2]) +
               " is stored as 0 in its cells, as where there is no range: it marks nothing");
      return true;
    }
    int64_t first_lost = -1, lost = 0;
    uint8_t other = 0;
    for (int64_t cell = e.first_cell; cell <= e.last_cell; ++cell) {
      if (!grid_.contains(cell)) continue;
      // A range joining this one writes the joined type over its end (a
      // rule: "mountain-joined").
      const uint8_t held = grid_.at(cell).mountain;
      if (held == e.type.stored || held == kJoinedType) continue;
      if (first_lost < 0) {
        first_lost = cell;
        other = grid_.at(cell).mountain;
      }
      ++lost;
    }
    if (lost == 0) return false;
    Warn(WarningClass::kOverwrite, w.Place(w.KeywordSpan()),
         std::to_string(lost) + " of this mountain range's cells hold another type than its " +
             std::to_string(e.type.stored) + " (from cell " + std::to_string(first_lost) + ": " +
             std::to_string(other) +
             "): a range placed later over them replaced it; ranges must not overlap");
    return true;
  }

  const Compilation& c_;
  const TrackGrid& grid_;
  DiagnosticSink& sink_;
  const Provenance* recorder_;
  TrackGrid scratch_;
  TrackGrid mountain_scratch_;
  MountainRanges mountains_;
  LineRecords line_;
  TrainRecords train_;
  std::vector<int64_t> held_;
  // The compiled plan's runs, from the metre each begins, read at the first
  // curve.
  struct HeldRun {
    int64_t first;
    double k;  // 0: straight on
  };
  std::vector<HeldRun> held_runs_;
  std::set<std::pair<std::string, int>> told_;
};

}  // namespace

void WarnWrittenAgainstStored(const CompileInput& input, const Compilation& compilation,
                              DiagnosticSink& sink) {
  if (!sink.on() || !compilation.grid) return;
  Checker checker(compilation, sink);
  if (input.line_text)
    checker.CheckFile(input.line_file_name, *input.line_text, ScenarioFile::kLine);
  if (input.train_text) {
    checker.CheckFile(input.train_file_name, *input.train_text, ScenarioFile::kTrain);
  }
}

}  // namespace sc
