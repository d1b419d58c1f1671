/*
 * Matches keyword fields against a file's record table, builds the wording of keyword,
 * comment-mark and UTF-8 warnings, and carries the RecordReader steps that each record goes
 * through. The caller runs NextKeyword, then the record's reads through ReadAll or ReadFields,
 * then CheckRecord. NextKeyword sets the keyword's place and clears the field places and the field
 * count of the previous record. The reads fill those in again, and CheckRecord compares against
 * them to see whether a record ran onto later lines or left fields on its own line. Errors go into
 * state_ through StopOn, and cell writes go to recorder_, whose entries later become notes on
 * those errors and on overwrite warnings.
 */
#include "compiler/record_reader.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "model/encoders.h"
#include "model/rounding.h"
#include "model/track_grid.h"
#include "platform/edit_distance.h"
#include "platform/text_1252.h"

namespace sc {
namespace {

// Suggest a keyword at most this many edits away.
constexpr size_t kSuggestDistance = 2;

// ASCII-only lowercase: bytes from 0x80 up pass through unchanged, so accented Windows-1252
// letters are compared as they are written.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

// A test takes the field when every non-null word appears anywhere in it as a substring, so a test
// whose words are both null takes any field; for example {"curva", null} with ignore_case takes
// "CURVA2".
bool Takes(std::string_view field, const KeywordTest& test, bool ignore_case) {
  for (const char* word : test.words) {
    if (word == nullptr) continue;
    if (ignore_case ? !ContainsIgnoringCase(field, word) : !Contains(field, word)) return false;
  }
  return true;
}

// Any field holding both brackets counts, in either order and at any distance, so "]x[" is a
// marker too.
bool IsSectionMarker(std::string_view field) {
  return Contains(field, "[") && Contains(field, "]");
}

// Cut to 60 bytes so a long field cannot swamp a message.
std::string Quoted(std::string_view s) { return "'" + std::string(s.substr(0, 60)) + "'"; }

}  // namespace

// Each table is built once, on first use, into a function-local static, so the returned spans stay
// valid for the program's life. Any file other than kTrain reads as a line file, and for kTrain
// the part is ignored.
KeywordTests TableKeywordTests(ScenarioFile file, RecordPart part) {
  auto build = [](ScenarioFile f, RecordPart p) {
    std::vector<KeywordTest> tests;
    for (const RecordFormat* r : RecordsOf(f, p)) {
      // A record's suggestion, when it has one, is what authors are told to write in place of its
      // keyword.
      tests.push_back({r->suggestion ? r->suggestion : r->keyword,
                       {r->contains[0], r->contains[1]},
                       r->ignore_case,
                       r->once,
                       r->keyword_reads,
                       r->name});
    }
    return tests;
  };
  static const std::vector<KeywordTest> line_header =
      build(ScenarioFile::kLine, RecordPart::kHeader);
  static const std::vector<KeywordTest> line_body = build(ScenarioFile::kLine, RecordPart::kBody);
  static const std::vector<KeywordTest> train = build(ScenarioFile::kTrain, RecordPart::kBody);
  if (file == ScenarioFile::kTrain) return train;
  return part == RecordPart::kHeader ? line_header : line_body;
}

// For example, a field taken by tests 0 and 2 gives 0b101 = 5; 0 means no test takes it.
uint32_t MatchKeyword(std::string_view field, KeywordTests tests) {
  uint32_t matched = 0;
  for (size_t i = 0; i < tests.size(); ++i) {
    if (Takes(field, tests[i], tests[i].ignore_case)) matched |= 1u << i;
  }
  return matched;
}

std::string UnknownKeywordMessage(std::string_view field, KeywordTests tests) {
  std::string message = Quoted(field) + " is not a record keyword; it is skipped";
  const std::string suggestion = SuggestKeyword(field, tests);
  if (!suggestion.empty()) message += "; did you mean " + Quoted(suggestion) + "?";
  return message;
}

namespace {

// Bytes from 0x80 up count as word bytes, so accented letters and UTF-8 bytes do not split a word.
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' ||
         b >= 0x80;
}

// Words longer than this beside a keyword are taken as words of the author's
// language rather than part of the keyword ("4", "d2" are meant as written).
constexpr size_t kMeantWordLength = 2;

// The characters the records `matched` take from anywhere in `field`.
std::string ReadsOf(std::string_view field, uint32_t matched, KeywordTests tests) {
  // Each reads character of a matched test is kept once, in test order, when its folded form is
  // anywhere in the folded field; for example reads "sd" against "curva destra" keeps both, the s
  // coming from "destra".
  const std::string folded = Folded(field);
  std::string taken;
  for (size_t i = 0; i < tests.size(); ++i) {
    if (!Has(matched, static_cast<int>(i))) continue;
    for (const char* c = tests[i].reads; *c; ++c) {
      if (folded.find(Fold(*c)) != std::string::npos && taken.find(*c) == std::string::npos) {
        taken += *c;
      }
    }
  }
  return taken;
}

// The spans of `field` that are words beside the keywords of `matched`:
// a word holding no keyword, or what a word holding one has around it,
// when longer than kMeantWordLength.
std::vector<std::pair<size_t, size_t>> ExtraWords(std::string_view field, uint32_t matched,
                                                  KeywordTests tests) {
  // Words are runs of word bytes. The bytes of each word that any matched test's keyword word
  // covers are marked, and the unmarked runs longer than kMeantWordLength are returned as spans of
  // the field. In "curvad2" with keyword "curva", the run "d2" has two bytes and is not returned;
  // in "curva destra", "destra" holds no keyword and its six bytes are.
  const std::string folded = Folded(field);
  std::vector<std::pair<size_t, size_t>> extra;
  size_t at = 0;
  while (at < field.size()) {
    if (!IsWordByte(field[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < field.size() && IsWordByte(field[end])) ++end;
    std::vector<bool> keyword(end - at, false);
    for (size_t i = 0; i < tests.size(); ++i) {
      if (!Has(matched, static_cast<int>(i))) continue;
      for (const char* word : tests[i].words) {
        if (word == nullptr) continue;
        const std::string w = Folded(word);
        // The search starts at the word and stops once a hit would run past its end; starting
        // again at k + 1 also finds overlapping hits.
        for (size_t k = folded.find(w, at); k != std::string::npos && k + w.size() <= end;
             k = folded.find(w, k + 1)) {
          std::fill(keyword.begin() + static_cast<std::ptrdiff_t>(k - at),
                    keyword.begin() + static_cast<std::ptrdiff_t>(k - at + w.size()), true);
        }
      }
    }
    // k = run + 1 steps over the marked byte that ended the run, or past the end.
    for (size_t k = 0; k < keyword.size();) {
      size_t run = k;
      while (run < keyword.size() && !keyword[run]) ++run;
      if (run - k > kMeantWordLength) extra.push_back({at + k, at + run});
      k = run + 1;
    }
    at = end;
  }
  return extra;
}

// `field` with the word at `span` cut to its first letter, as an author
// abbreviates a word ("sinistra" to "s", "destra" to "d"): what the word
// means, for the reader that takes single letters.
std::string Initial(std::string_view field, std::pair<size_t, size_t> span) {
  // Only the first byte is kept and the rest become spaces, so the length and the offsets of every
  // other word stay the same; for example span (6, 12) in "curva destra" gives "curva d     ".
  std::string out(field);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(span.first) + 1,
            out.begin() + static_cast<std::ptrdiff_t>(span.second), ' ');
  return out;
}

// Joins the matched records as "the A and the B record".
std::string RecordsNamed(uint32_t matched, KeywordTests tests) {
  std::string names;
  for (size_t i = 0; i < tests.size(); ++i) {
    if (Has(matched, static_cast<int>(i))) {
      names += std::string(names.empty() ? "the " : " and the ") + tests[i].record;
    }
  }
  return names + " record";
}

}  // namespace

std::string KeywordTextMessage(std::string_view field, uint32_t matched, KeywordTests tests) {
  if (matched == 0) return "";
  const size_t first = field.find_first_not_of(" \t");
  // The first non-blank character, when it is neither a word byte nor '[', is taken as a would-be
  // comment mark; for example "# curvad2" names '#'.
  if (first != std::string_view::npos && !IsWordByte(field[first]) && field[first] != '[') {
    return Quoted(field) + " starts with '" + std::string(1, field[first]) +
           "', but the format has no comments: it is read as " + RecordsNamed(matched, tests) +
           "; delete the line to leave the record out";
  }
  // The whole field's reads are compared with the reads once each extra word is cut to its
  // initial. Any difference means a word gives characters beyond what its initial would. With
  // reads "sd", "curva destra 2" reads "sd" but "curva d      2" reads "d", so 's' is reported.
  // Only the first such word is reported.
  const std::string reads = ReadsOf(field, matched, tests);
  for (const auto& span : ExtraWords(field, matched, tests)) {
    // A word read as its initial says is read as meant ("curva sinistra 2"
    // turns left); one holding more than its initial gives is not ("curva
    // destra 2" turns left too, by the s of "destra").
    const std::string word(field.substr(span.first, span.second - span.first));
    const std::string reads_meant = ReadsOf(Initial(field, span), matched, tests);
    if (reads_meant == reads) continue;
    std::string taken;
    // Lists, quoted, the characters that only the full word contributes.
    for (char c : reads) {
      if (reads_meant.find(c) == std::string::npos)
        taken += (taken.empty() ? "'" : ", '") + std::string(1, c) + "'";
    }
    return "the word " + Quoted(word) + " beside the keyword in " + Quoted(field) + " holds " +
           taken + ", which " + RecordsNamed(matched, tests) +
           " takes from anywhere in its keyword; write the keyword alone";
  }
  return "";
}

// The lead byte gives the length: 0xC2–0xDF two bytes, 0xE0–0xEF three, 0xF0–0xF4 four. Any other
// byte, and a sequence that would run past the text, is passed over one byte at a time.
std::vector<Utf8Sequence> Utf8SequencesIn(std::string_view text) {
  std::vector<Utf8Sequence> found;
  auto at = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t lead = at(i);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) continue;
    // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F and 0x07. For example C3 A9 gives
    // 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, so U+00E9.
    uint32_t code = lead & (0x7F >> length);
    bool well_formed = true;
    // The loop stops at the first byte that is not a continuation byte. The code value it has
    // built by then is discarded, because well_formed is false.
    for (size_t k = 1; k < length && well_formed; ++k) {
      well_formed = (at(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (at(i + k) & 0x3F);
    }
    // No overlong form, no surrogate, nothing beyond U+10FFFF.
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (!well_formed || code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      continue;
    }
    found.push_back({i, length, code});
    // Steps over the continuation bytes of an accepted sequence; after a rejected one, the scan
    // goes on at the next byte.
    i += length - 1;
  }
  return found;
}

std::string Utf8Message(std::string_view text, const Utf8Sequence& sequence) {
  const std::string_view bytes = text.substr(sequence.offset, sequence.length);
  char hex[16];
  // 16 bytes hold the longest form, "U+10FFFF", and its terminator.
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(sequence.code_point));
  std::string meant;
  std::string offender;
  // A converted sequence has one Windows-1252 byte, shown as the meant character; otherwise the
  // author is told to drop it.
  const bool has_byte = Cp1252FromUtf8(bytes, &meant, &offender) == Cp1252Conversion::kConverted;
  std::string message = "the bytes '" + std::string(bytes) + "' are the UTF-8 form of " + hex;
  message += has_byte ? " ('" + meant + "')" : ", which Windows-1252 has no byte for";
  message += "; this file is read as Windows-1252, so they are stored as " +
             std::to_string(sequence.length) + " characters";
  message += has_byte ? "; save the file as Windows-1252" : "; write the text without it";
  return message;
}

// A case-sensitive test that would take the field when case is ignored wins at once. Otherwise the
// nearest keyword to the folded field is chosen. best_distance starts at kSuggestDistance + 1, so
// only distances up to 2 count, and the strict < keeps the earliest test among ties.
std::string SuggestKeyword(std::string_view field, KeywordTests tests) {
  for (const KeywordTest& test : tests) {
    if (!test.ignore_case && Takes(field, test, true)) return test.keyword;
  }
  const std::string folded = Folded(field);
  std::string best;
  size_t best_distance = kSuggestDistance + 1;
  for (const KeywordTest& test : tests) {
    const size_t d = EditDistance(folded, test.keyword, kSuggestDistance);
    if (d < best_distance) {
      best_distance = d;
      best = test.keyword;
    }
  }
  return best;
}

bool RecordReader::NextKeyword(int dash_skips, bool end_in_skips, KeywordTests tests,
                               std::string* field) {
  if (in_.AtEnd()) return false;
  *field = in_.ReadText();
  // at_end says the field just read was the file's last, and that field is never used as a
  // keyword.
  bool at_end = in_.AtEnd();
  // Up to dash_skips fields holding '-' are each warned about and replaced by the next field. With
  // end_in_skips false, at_end stays false inside the loop, so the loop can go on reading past the
  // last field.
  for (int i = 0; !at_end && i < dash_skips && Contains(*field, "-"); ++i) {
    WarnDashSkipped(*field, tests);
    *field = in_.ReadText();
    at_end = end_in_skips && in_.AtEnd();
  }
  // The place is taken after the skips, so it points at the field actually used as the keyword.
  keyword_.line = in_.line();
  keyword_.column = in_.column();
  keyword_.end_column = in_.end_column();
  // Cleared so that FieldPlace falls back to the keyword until this record reads fields; the field
  // count marks where this record's own fields begin.
  fields_record_ = nullptr;
  keyword_field_count_ = in_.fields_read();
  if (at_end) {
    if (sink_.wants(WarningClass::kLastField) && MatchKeyword(*field, tests) != 0) {
      sink_.Warn(WarningClass::kLastField, keyword_,
                 Quoted(*field) +
                     " is the last field of the file: it is read but never processed; "
                     "end the file with a line after it (for example \"" +
                     SectionMarkers(ScenarioFile::kLine).back() + "\")");
    }
    return false;
  }
  // The provenance record opens here, before the caller reads fields, so every write of this
  // record is filed under it.
  if (recorder_)
    recorder_->Begin(name_, keyword_.line, *field, keyword_.column, keyword_.end_column);
  return true;
}

void RecordReader::CheckRecord(const std::string& field, uint32_t matched, KeywordTests tests,
                               Flow flow) {
  // Nothing runs while no diagnostics are collected, WarnRepeat included, so once_seen_ stays
  // empty then.
  if (!sink_.on()) return;
  if (matched == 0) {
    WarnUnknown(field, tests);
    return;
  }
  // matched & (matched - 1) clears the lowest set bit, so a nonzero result means two or more tests
  // took the field; for example 0b101 & 0b100 = 0b100.
  if ((matched & (matched - 1)) != 0 && sink_.wants(WarningClass::kAmbiguousKeyword)) {
    std::string names;
    for (size_t i = 0; i < tests.size(); ++i) {
      if (matched & (1u << i)) names += (names.empty() ? "" : ", ") + Quoted(tests[i].keyword);
    }
    sink_.Warn(WarningClass::kAmbiguousKeyword, keyword_,
               Quoted(field) + " is taken by several records (" + names +
                   "): each reads its own fields, in that order");
  }
  WarnRepeat(field, matched, tests);
  if (sink_.wants(WarningClass::kKeywordText)) {
    const std::string message = KeywordTextMessage(field, matched, tests);
    if (!message.empty()) sink_.Warn(WarningClass::kKeywordText, keyword_, message);
  }
  // Field counts are checked only when the record went on normally and read at least one field
  // after the keyword.
  if (flow != Flow::kNext || in_.fields_read() == keyword_field_count_) return;
  const SourcePlace last = in_.place();
  // The last field read lies on a later line than the keyword, so the record took its fields from
  // the following lines.
  if (last.line > keyword_.line && sink_.wants(WarningClass::kShortLine)) {
    Diagnostic* d =
        sink_.Warn(WarningClass::kShortLine, keyword_,
                   "the " + Quoted(field) + " record has too few fields on its line: it read " +
                       std::to_string(in_.fields_read() - keyword_field_count_) +
                       " fields, the last of them on line " + std::to_string(last.line));
    if (d) d->notes.push_back({last, "the record's last field was read here"});
    // Setting last_warned_line_ keeps WarnUnknown quiet for the rest of that line, whose fields
    // will next be read as keywords.
    last_warned_line_ = last.line;
  } else if (const int column = in_.NextColumnOnLine(); column != 0) {
    SourcePlace rest{name_, last.line, column, 0};
    std::string why = in_.last_was_text()
                          ? "; a comma ends a text field, so a sign text or station name with a "
                            "comma is cut there"
                          : "";
    sink_.Warn(WarningClass::kExtraFields, rest,
               "fields left on the line after the " + Quoted(field) +
                   " record: they are read as further fields" + why);
    last_warned_line_ = last.line;
  }
}

void RecordReader::WarnDashSkipped(const std::string& field, KeywordTests tests) {
  const uint32_t matched = MatchKeyword(field, tests);
  if (matched == 0 || !sink_.wants(WarningClass::kUnknownKeyword)) return;
  size_t first = 0;
  while (!(matched & (1u << first))) ++first;
  sink_.Warn(WarningClass::kUnknownKeyword, in_.place(),
             Quoted(field) + " holds a '-', so it is skipped and not read as the " +
                 Quoted(tests[first].keyword) + " record; remove the '-'");
}

void RecordReader::WarnUnknown(const std::string& field, KeywordTests tests) {
  // Empty fields, section markers and dash fields get no unknown-keyword warning.
  if (field.empty() || IsSectionMarker(field) || Contains(field, "-")) return;
  // At most one unknown-keyword warning per line, shared with the line warnings of CheckRecord and
  // with QuietLine.
  if (keyword_.line == last_warned_line_ || !sink_.wants(WarningClass::kUnknownKeyword)) return;
  last_warned_line_ = keyword_.line;
  sink_.Warn(WarningClass::kUnknownKeyword, keyword_, UnknownKeywordMessage(field, tests));
}

void RecordReader::WarnUtf8(const std::string& text) {
  if (!sink_.wants(WarningClass::kEncoding)) return;
  const SourcePlace field = in_.place();
  // A quoted field's place starts at its opening quote, so its text starts one column later; each
  // sequence's byte offset is added to that column.
  const int first = field.column + (in_.last_was_quoted() ? 1 : 0);
  for (const Utf8Sequence& s : Utf8SequencesIn(text)) {
    const int column = first + static_cast<int>(s.offset);
    sink_.Warn(WarningClass::kEncoding,
               {field.file, field.line, column, column + static_cast<int>(s.length)},
               Utf8Message(text, s));
  }
}

void RecordReader::WarnRepeat(const std::string& field, uint32_t matched, KeywordTests tests) {
  once_seen_.resize(tests.size());
  for (size_t i = 0; i < tests.size(); ++i) {
    if (!(matched & (1u << i)) || !tests[i].once) continue;
    if (once_seen_[i].line == 0) {
      once_seen_[i] = keyword_;
      continue;
    }
    // Each later occurrence warns, and its note points back to the first one.
    Diagnostic* d = sink_.Warn(WarningClass::kHeaderRepeat, keyword_,
                               Quoted(field) + " is given again: this later value wins");
    if (d) d->notes.push_back({once_seen_[i], "given first here"});
  }
}

namespace {

// The place of the keyword of the record that placed `object`.
SourcePlace PlaceOf(const Provenance& recorder, const PlacedObject& object) {
  // object.record indexes the recorder's own record list.
  const SourceRecord& r = recorder.records()[static_cast<size_t>(object.record)];
  return {r.file, r.line, r.column, r.end_column};
}

}  // namespace

void RecordReader::NoteTakenCell(int64_t cell) {
  // Needs both collected diagnostics and a recorder; the note joins the error code already set in
  // state_.
  if (!sink_.on() || !recorder_) return;
  const PlacedObject* p = recorder_->ObjectAt(cell);
  if (!p) return;
  sink_.SetErrorNote(
      state_.error_code,
      {PlaceOf(*recorder_, *p), "cell " + std::to_string(cell) + " was taken here by the " +
                                    ObjectName(p->object) + " at " + std::to_string(p->position) + " m"});
}

void RecordReader::WarnOverwrite(int64_t cell, const std::string& object) {
  if (!sink_.wants(WarningClass::kOverwrite) || !c_.grid || !c_.grid->contains(cell)) return;
  const uint8_t kind = c_.grid->at(cell).kind;
  // Free cells and mountain markers hold no placed object, so writing over them is not warned
  // about.
  if (kind == kKindFree || kind == kKindMountainMarker) return;
  const PlacedObject* p = recorder_ ? recorder_->ObjectAt(cell) : nullptr;
  // Without provenance for the cell, the object is described by its raw kind number.
  const std::string what = p ? "the " + std::string(ObjectName(p->object)) + " at " + std::to_string(p->position) + " m"
                             : "the object of kind " + std::to_string(kind);
  Diagnostic* d = sink_.Warn(WarningClass::kOverwrite, FieldPlace("position"),
                             "the " + object + " overwrites " + what + " in cell " +
                                 std::to_string(cell) + " without a check; that object is lost");
  if (d && p) {
    d->notes.push_back(
        {PlaceOf(*recorder_, *p), "the overwritten " + std::string(ObjectName(p->object)) + " was placed here"});
  }
}

Flow RecordReader::Placed(const Encoded& result, ObjectKind object, int32_t position, int line) {
  // kErrReadFailure goes to the field reader as a read failure, not as a stop at a position.
  if (result.code == kErrReadFailure) in_.Fail("a value overflows while placing the record");
  Flow flow = Flow::kNext;
  if (result.code != kErrNone) {
    // The stop is set first, because NoteTakenCell attaches its note to the error already in
    // state_.
    StopAt(result.code, position, line);
    // The note names what stood there before this record wrote anything.
    if (result.taken_cell >= 0) NoteTakenCell(result.taken_cell);
    flow = Flow::kStop;
  }
  // Writes are recorded even after an error, so the provenance holds the cells the encoder wrote
  // before it failed.
  RecordWrites(result.written, object, position);
  return flow;
}

void RecordReader::RecordWrites(const CellRuns& written, ObjectKind object, int32_t position) {
  if (!recorder_) return;
  recorder_->Placing(object, position);
  for (size_t i = 0; i < written.size(); ++i) recorder_->Wrote(written[i]);
}

void RecordReader::RecordFill(int record, CellPart part, int64_t first, int64_t end) {
  if (!recorder_ || !recorder_->Keeps(part)) return;
  // Half-open range: first >= end records nothing.
  for (int64_t cell = first; cell < end; ++cell) recorder_->WroteBy(record, cell, part);
}

void RecordReader::RecordSlot(int slot) {
  if (recorder_) recorder_->WroteSlot(slot);
}

int RecordReader::CurrentRecord() const { return recorder_ ? recorder_->current() : kNoRecord; }

void RecordReader::StartRecording() {
  // Only a recorder that is the compilation's own notes recorder is reset; recorder_ still points
  // at the same member, which now holds a fresh recorder.
  if (recorder_ == &c_.writers_for_notes) c_.writers_for_notes = Compilation::NotesRecorder();
}

void RecordReader::Stop(ErrorCode code, int line) { StopOn(code, line, keyword_); }

void RecordReader::StopOn(ErrorCode code, int line, const SourcePlace& place) {
  // Columns are given only when the error's line is the place's line; otherwise both are 0 and
  // only the line is known.
  const bool known = line == place.line;
  state_.FailAt(code, name_, line, known ? place.column : 0, known ? place.end_column : 0);
}

void RecordReader::StopOnField(ErrorCode code, int line, std::string_view field) {
  StopOn(code, line, FieldPlace(field));
}

void RecordReader::StopAt(ErrorCode code, int32_t position, int line, std::string_view field) {
  // By default the record's first field, its position.
  StopOnField(code, line, !field.empty() ? field : FirstFieldName());
  state_.error_position = position;
}

TrackGrid& RecordReader::Grid() {
  if (!c_.grid) in_.Fail(std::string("a record needs the track grid, but ") + grid_missing_);
  return *c_.grid;
}

bool RecordReader::InRange(int32_t position, int32_t margin, int line) {
  const TrackGrid& grid = Grid();
  // The sum is formed in 64 bits so it cannot wrap; FitsLong then checks that it fits 32 bits,
  // which a position near INT32_MAX plus 100 does not.
  const int64_t reach = int64_t{position} + margin;
  if (!FitsLong(reach)) in_.Fail("the position " + std::to_string(position) + " is out of range");
  if (CellsIn(reach) > grid.upper()) {
    StopAt(kErrBeyondGrid, position, line);
    return false;
  }
  return true;
}

void RecordReader::ReadFields(const RecordFormat& record, size_t first, size_t last,
                              int32_t* values, std::string* text,
                              const std::function<void(size_t, int32_t)>& store) {
  for (size_t i = first; i < last; ++i) {
    // values is indexed from the first field read, so reading fields 2..4 fills values[0..2].
    int32_t& value = values[i - first];
    switch (record.fields[i].type) {
      case FieldType::kLong: value = in_.ReadLong(); break;
      case FieldType::kInteger: value = in_.ReadInteger(); break;
      case FieldType::kByte: value = in_.ReadByte(); break;
      case FieldType::kText:
        // A text field's value is 0, and its text is still read and checked for UTF-8 when the
        // caller does not keep it.
        value = 0;
        if (text) {
          *text = in_.ReadText();
          WarnUtf8(*text);
        } else {
          WarnUtf8(in_.ReadText());
        }
        break;
    }
    if (sink_.on()) {
      // The places are reset only when a new record starts reading. Later calls for the same
      // record's other ranges keep the earlier places, and i indexes the full field list.
      if (fields_record_ != &record) {
        fields_record_ = &record;
        field_places_.assign(record.fields.size(), FieldColumns{});
      }
      field_places_[i] = {in_.line(), in_.column(), in_.end_column()};
    }
    // store runs after each field, so a read that fails part-way leaves the earlier fields stored.
    if (store) store(i - first, value);
  }
}

std::string_view RecordReader::FirstFieldName() const {
  return fields_record_ && !fields_record_->fields.empty() ? fields_record_->fields[0].name : "";
}

SourcePlace RecordReader::FieldPlace(std::string_view name) const {
  if (fields_record_) {
    for (size_t i = 0; i < fields_record_->fields.size(); ++i) {
      const FieldColumns& f = field_places_[i];
      // A field whose line is 0 was not read and is passed over, so the keyword's place is used.
      if (fields_record_->fields[i].name == name && f.line != 0)
        return {name_, f.line, f.column, f.end_column};
    }
  }
  return keyword_;
}

SourcePlace RecordReader::FieldsPlace(std::string_view first, std::string_view last) const {
  SourcePlace from = FieldPlace(first);
  const SourcePlace to = FieldPlace(last);
  // The end is widened only when both fields share a line, the first has an end column and the
  // second ends after the first starts; for example columns 10–14 and 16–20 on one line give
  // 10–20.
  if (from.line == to.line && from.end_column != 0 && to.end_column > from.column) {
    from.end_column = to.end_column;
  }
  return from;
}

bool RecordReader::ReadProfilePoint(const RecordFormat& record, int line, int32_t* value,
                                    int64_t* cell) {
  int32_t v[2];
  // ReadAll with two values requires exactly two fields in the record: the position, then the
  // value.
  ReadAll(record, v);
  const int32_t position = v[0];
  *value = v[1];
  // *value is set before the range test, so the caller has it even when false is returned.
  if (!InRange(position, kRangeMargin, line)) return false;
  *cell = ProfileCellOf(position);
  return true;
}

}  // namespace sc
