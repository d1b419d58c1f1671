/*
 * Holds one table of the places where the compiler drops, moves, cuts or replaces input without an
 * error, and renders it as Markdown. Each entry gives an id, the record it concerns, the source
 * file and function where it happens, and what happens. It then gives either the warning class
 * that reports it or, when the class is nullopt, the format rule that explains the silence. A
 * trailing true marks an entry found by comparing written records with the files. MakeList builds
 * the entries, SilentPaths builds them once and hands out that one vector, and SilentPathsMarkdown
 * walks it in order to print the table.
 */
#include "compiler/silent_paths.h"

#include <sstream>

namespace sc {
namespace {

// Short aliases keep each entry of the table compact. Several entries share a class: kStored
// covers every value kept in another form than written, from gradient codes to station times. So
// the class alone never identifies an entry; its id does.
constexpr WarningClass kUnknown = WarningClass::kUnknownKeyword;
constexpr WarningClass kShort = WarningClass::kShortLine;
constexpr WarningClass kExtra = WarningClass::kExtraFields;
constexpr WarningClass kAmbiguous = WarningClass::kAmbiguousKeyword;
constexpr WarningClass kFraction = WarningClass::kFraction;
constexpr WarningClass kStored = WarningClass::kStoredValue;
constexpr WarningClass kOffGrid = WarningClass::kOffGrid;
constexpr WarningClass kOverwrite = WarningClass::kOverwrite;
constexpr WarningClass kLast = WarningClass::kLastField;
constexpr WarningClass kRepeat = WarningClass::kHeaderRepeat;
constexpr WarningClass kOrder = WarningClass::kOutOfOrder;
constexpr WarningClass kNoEffect = WarningClass::kNoEffect;
constexpr WarningClass kKeywordText = WarningClass::kKeywordText;
constexpr WarningClass kOpenQuote = WarningClass::kOpenQuote;
constexpr WarningClass kEncoding = WarningClass::kEncoding;
constexpr WarningClass kRange = WarningClass::kOutOfRange;
// An entry whose fifth member is kRule has no warning class, so nothing is printed at compile
// time. Its sixth member must then give the rule's reason, which the Markdown shows after "rule:
// ". Entries with a class leave that text empty, and the list's test checks this pairing for every
// entry not found by comparison.
constexpr std::nullopt_t kRule = std::nullopt;

// Builds the list in the order the Markdown table prints it; each braced entry holds id, record,
// source place, what happens, class, rule text and, optionally, the comparison flag. Ids must be
// unique. Except for comparison entries, each id must match one row of the silent-path tests,
// which compile the built-in scenario with that row's edit. Adding an entry without such a row, or
// a row without an entry, fails those tests.
std::vector<SilentPath> MakeList() {
  // Entries with a trailing true are exempt from needing a test row and from the class-or-rule
  // pairing check, though each still carries a class and an empty rule. The worked numbers in the
  // texts reach the user, so they must follow the code. For instance, the station-time example
  // rests on one count of seconds: 8 h 75 min is 28800 + 4500 = 33300 s, which reads back as 32400
  // + 900, that is 9 h 15 min.
  return {
      // Reading fields and keywords, both files.
      {"preamble", "any field", "line_reader.cc FindHeader, train_reader.cc FindGeneral",
       "every field before the first one holding [generale] is ignored", kRule,
       "the place for comments; the built-in scenario writes its notes there"},
      {"dash-skipped", "any keyword field", "record_reader.cc NextKeyword",
       "a keyword field holding a dash is skipped (up to 10 in a row in the header, 2 in a body); "
       "told when a record's keyword test takes it",
       kUnknown, ""},
      {"unknown-keyword", "any keyword field", "record_reader.cc WarnUnknown",
       "a field no record test takes is skipped", kUnknown, ""},
      {"section-marker", "any keyword field", "record_reader.cc WarnUnknown",
       "a bracketed section marker other than [generale] and the header's end is skipped", kRule,
       "section markers only group records for the reader of the file"},
      {"ambiguous-keyword", "any keyword field", "record_reader.cc CheckRecord",
       "a field that several record tests take is read by each of them in turn", kAmbiguous, ""},
      {"short-line", "any record", "record_reader.cc CheckRecord",
       "a record short of fields on its line takes the rest from the next line", kShort, ""},
      {"extra-fields", "any record", "record_reader.cc CheckRecord",
       "fields left on a record's line are read as further keyword fields", kExtra, ""},
      {"keyword-words", "any keyword field", "record_reader.cc KeywordTextMessage",
       "a word beside the keyword is read with it: an s or a digit in it (\"curva destra\") "
       "changes the curve's side or radius, a 4 or 9 the repetition's codes; a word read as its "
       "initial says (\"curva sinistra\") is read as meant and not told",
       kKeywordText, ""},
      {"comment-mark", "any keyword field", "record_reader.cc KeywordTextMessage",
       "a mark before the keyword (\"# curvad2\") comments nothing out: the record is read",
       kKeywordText, ""},
      {"open-quote", "any text field", "field_reader.cc ReadText",
       "a quote not closed on its line runs on to the next quote, taking the records in between "
       "into the text",
       kOpenQuote, ""},
      {"utf8-text", "any text field", "record_reader.cc WarnUtf8",
       "a character typed in UTF-8 is stored as its two to four bytes read as Windows-1252",
       kEncoding, ""},
      {"fraction", "any number field", "field_reader.cc ReadNumber",
       "a number with a fraction is rounded half to even", kFraction, ""},
      {"empty-number", "any number field", "field_reader.cc ReadNumber",
       "an empty number field (two commas in a row, a comma at the line's end) reads as 0", kStored,
       ""},
      {"last-field", "any record", "record_reader.cc NextKeyword",
       "the file's last field is read but never processed", kLast, ""},
      {"no-general-train", "train and service file", "train_reader.cc FindGeneral",
       "a train and service file without [generale] is read to its end and nothing in it is used",
       kNoEffect, ""},
      // Line description header.
      {"header-repeat", "header records", "record_reader.cc WarnRepeat",
       "a header record given again replaces the earlier value", kRepeat, ""},
      {"repetition-both-counts", "signal repetition", "line_reader.cc Repetition",
       "a keyword holding both 4 and 9 stores 4 codes", kAmbiguous, ""},
      {"repetition-zero", "signal repetition", "line_reader.cc Repetition",
       "a last metre of 0 stores 0 codes", kRule, "no stretch, no codes: the format's own rule"},
      {"km-order", "kilometre references", "station_table.cc ProgressiveOrdina",
       "the three references are reordered by their first values", kRule,
       "the format orders them by their first values; the record's notes say so"},
      {"km-zeroed", "kilometre references", "line_reader.cc PrepareBody",
       "references with no strictly largest first value (or, all first values 0, no positive "
       "second value) are all stored as 0",
       kStored, ""},
      {"km-plus-100", "kilometre references", "station_table.cc ProgressiveOrdina",
       "a reference whose third value is 1 stores its second value plus 100", kRule,
       "the format's own rule, listed in the record's notes"},
      // Line description body.
      {"profile-start", "gradient, speed, adhesion",
       "line_reader.cc Gradient, train_reader.cc "
       "Velocity, Adhesion",
       "the cells before a profile's first record hold 0", kRule,
       "the profile's value before its first record; the built-in line description has no "
       "gradient record, so its gradient is 0 throughout"},
      {"gradient-behind", "gradient", "line_reader.cc Gradient",
       "a gradient whose cell is not beyond where the profile stands fills one cell with the "
       "previous gradient, and its own value starts after that cell",
       kOrder, ""},
      {"gradient-code", "gradient", "line_reader.cc Gradient",
       "a gradient outside -100 to 155 is stored as the low 8 bits of its code", kStored, ""},
      {"curve-behind", "curve", "line_reader.cc Curve",
       "a curve starting behind the end of the route plan drawn so far turns from there on", kOrder,
       ""},
      {"curve-not-positive", "curve", "line_reader.cc Curve",
       "a curve whose length is 0 or negative turns no metre", kNoEffect, ""},
      {"curve-digits", "curve", "line_reader.cc Curve",
       "a curve keyword holding several radius digits takes the lowest of 1 to 6", kAmbiguous, ""},
      {"curve-right", "curve", "line_reader.cc Curve", "a curve keyword without an s turns right",
       kRule, "d (right) is the writer's convention; the reader only looks for s"},
      {"curve-no-plan", "curve", "line_reader.cc BodyRecord",
       "without the route plan (--no-plan) a curve's numbers are skipped", kRule,
       "the plan is not built, so there is nothing to draw"},
      {"mountain-empty", "mountain", "encoders.cc MemoMontagna",
       "a range whose last cell lies before its first marks no cell", kNoEffect, ""},
      {"mountain-joined", "mountain", "encoders.cc MemoMontagna",
       "a range starting 150 m or less after the previous one's end takes type 3", kRule,
       "the built-in scenario joins its ranges so on purpose"},
      {"mountain-off-grid", "mountain", "line_reader.cc CheckMountain",
       "the cells of a range beyond the grid are left out", kOffGrid, ""},
      {"mountain-type", "mountain", "line_reader.cc CheckMountain",
       "a type that does not fit a byte is stored as its low 8 bits", kStored, ""},
      {"tunnel-marker", "mountain", "encoders.cc MemoMontagna",
       "a tunnel range marks every 4th free cell (kind 11); taken cells keep their object", kRule,
       "the marker never displaces an object and counts as free"},
      {"board-packing", "maximum-speed board", "line_reader.cc WarnBoardStored",
       "packed speeds are rounded and cut to 16 bits, the stripes cut to 16 bits", kStored, ""},
      {"board-speed-pair", "maximum-speed board", "encoders.cc MemoIndicatoriVMax",
       "a category's two speeds are kept as one number, d / 5 + s x 20: pairs giving the same "
       "number are the same to the files (165 with 20, 164 with 120)",
       kRule,
       "the format packs each pair so; the built-in scenario's own pairs (120 with 115) carry "
       "the right speed into the left one's count"},
      // Train and service file.
      {"speed-behind", "speed", "train_reader.cc Velocity",
       "a speed whose cell is not beyond where the profile stands fills one cell with the previous "
       "speed, and its own value starts after that cell",
       kOrder, ""},
      {"speed-code", "speed", "train_reader.cc WarnSpeedStored",
       "a speed that is not a multiple of 5 km/h is stored to the nearest 5 km/h", kStored, ""},
      {"adhesion-behind", "adhesion", "train_reader.cc Adhesion",
       "an adhesion whose cell is not beyond where the profile stands fills one cell with the "
       "previous value, and its own value starts after that cell",
       kOrder, ""},
      {"adhesion-byte", "adhesion", "train_reader.cc Adhesion",
       "an adhesion outside 0 to 255 is stored as its low 8 bits", kStored, ""},
      {"signal-packing", "signal", "train_reader.cc WarnSignalStored",
       "packed aspects wrap to 16 bits, countdown marks and the time to 8 bits", kStored, ""},
      {"signal-time-raised", "signal", "encoders.cc MemoSegnale",
       "a time of 1 to 100 is stored as 101 (when sx is 2)", kStored, ""},
      {"signal-time-unused", "signal", "encoders.cc MemoSegnale",
       "the time is stored only when sx is 2; otherwise the timing byte is 0", kRule,
       "the built-in scenario's signal at 32250 m gives a time with sx 1"},
      {"signal-countdown-off-grid", "signal", "train_reader.cc Signal",
       "countdown marks before cell 0 are left out", kOffGrid, ""},
      {"countdown-overwrite", "signal, station", "train_reader.cc Signal, PlaceStationMarks",
       "a countdown mark replaces another record's countdown mark in the same cell", kOverwrite,
       ""},
      {"slowdown-no-warning", "slowdown", "encoders.cc MemoRallentamento",
       "a slowdown starting at 1500 m or less gets no warning board, and no approach boards even "
       "when f_ta is not 0",
       kNoEffect, ""},
      {"slowdown-end-not-after", "slowdown", "train_reader.cc Slowdown",
       "a length that keeps the end in the start's cell (its start marker replaces the end "
       "marker) or puts it before the start (the end comes first)",
       kNoEffect, ""},
      {"slowdown-dv-zero", "slowdown", "encoders.cc MemoRallentamento",
       "a d_v of 0 leaves value_b of its cells as it was", kRule,
       "0 means no second value in the format"},
      {"slowdown-dv-wrap", "slowdown", "train_reader.cc Slowdown",
       "a d_v outside 16 bits is stored as its low 16 bits", kStored, ""},
      {"abbattimento-not-positive", "abbattimento", "encoders.cc EncodeAbbattimento",
       "a negative value makes the cell kind 13 and is not stored", kStored, ""},
      {"abbattimento-wrap", "abbattimento", "encoders.cc EncodeAbbattimento",
       "a value outside 16 bits is stored as its low 16 bits", kStored, ""},
      {"abbattimento-lowered", "abbattimento", "finalisation.cc MarkBeforeSignal",
       "a value above 180 in the cell just before a signal that stands up to 20 cells before a "
       "slowdown warning is lowered to 180",
       kStored, ""},
      {"station-flags", "station", "station_table.cc ComputeStationArea",
       "byte_4 is stored as 0 for kinds 5 to 8 and for the first station; byte_5 as 0 for a "
       "station shorter than 600 m and for the first station",
       kRule,
       "the format gives these flags no meaning there; the built-in scenario's first station "
       "sets byte_4 1"},
      {"station-unmarked-kind", "station", "train_reader.cc StationMarks",
       "a station of kind 25 or above gets no end marker and no countdown marks", kRule,
       "such kinds are no stopping places; the built-in scenario has kinds 25 and 28"},
      {"station-countdown-early", "station", "train_reader.cc StationMarks",
       "countdown marks that would fall in cell 1 or before are left out", kOffGrid, ""},
      {"station-countdown-off-grid", "station", "train_reader.cc StationMarks",
       "countdown marks beyond the grid are left out", kOffGrid, ""},
      {"station-end-overwrite", "station", "train_reader.cc StationMarks",
       "the end marker replaces the object in its cell without a check", kOverwrite, ""},
      // Found by the comparison of each record with what the files hold.
      {"signal-carry", "signal", "written_records.cc CheckSignal",
       "an aspect value of 10 or more (or below 0) carries into its neighbour in the packed "
       "tens (d1 13 with s1 3 is held as s1 4, d1 3; dx 3 as sx one higher)",
       kStored, "", true},
      {"board-stripes-carry", "maximum-speed board", "written_records.cc CheckBoard",
       "a stripe count of 10 or more (or below 0) carries into the other side's in the packed "
       "tens (strisced 12 with strisces 0 is held as strisces 1, strisced 2)",
       kStored, "", true},
      {"mountain-overlap", "mountain", "written_records.cc CheckMountain",
       "a range placed over an earlier one replaces its type in the cells they share", kOverwrite,
       "", true},
      {"position-cell", "any record with a position", "written_records.cc CheckPositions",
       "a position is kept as the grid cell it falls in: one between two cells' metres is held "
       "at that cell's metre (a signal at 2810 m stands at 2800 m)",
       kStored, "", true},
      {"slowdown-length-cell", "slowdown", "written_records.cc CheckSlowdown",
       "the end is kept as its grid cell: a length is held as the metres from the start's cell "
       "to the end's (25 from 16100 m is held as 50)",
       kStored, "", true},
      {"station-time-seconds", "station", "written_records.cc CheckStationTime",
       "hours, minutes and seconds are kept as one count of seconds: minutes or seconds beyond "
       "59 or below 0 are held as another time (8 h 75 min as 9 h 15 min)",
       kStored, "", true},
      {"mountain-type-zero", "mountain", "written_records.cc CheckMountain",
       "a range that is no tunnel, of a type whose low 8 bits are 0, stores 0 in its cells, as "
       "where there is no range",
       kNoEffect, "", true},
      {"curve-from-start", "curve", "written_records.cc CheckCurve",
       "the plan's first two points are fixed, straight on: a curve written from 0 m turns "
       "from metre 2, one metre less than written",
       kStored, "", true},
      {"start-beyond-route", "any record the train meets where it passes",
       "written_records.cc CheckBeyondRoute",
       "a signal, slowdown, station, board, sign, abbattimento, profile value, background or "
       "the repetition's stretch whose first metre lies beyond the route's end is stored as "
       "written, but the train never gets there (mountains and curves, the scenery and track "
       "seen ahead, are not told)",
       kNoEffect, "", true},
      {"value-out-of-range", "any field whose range says warned", "written_records.cc CheckMeant",
       "a value the field's type holds but that is no sensible one (a clock at 75 minutes, a "
       "braked mass of 1300 %, 0 cars, sand 300, a slowdown at 0 km/h) is stored as written; "
       "the record tables above give each such field's range",
       kRange, "", true},
      {"background-order", "scenery background", "written_records.cc CheckFollows",
       "a background starting before the one before it (sfondo tre before sfondo due) is stored "
       "as written, out of the order in which the train meets them",
       kOrder, "", true},
      {"stretch-empty", "signal repetition", "written_records.cc CheckMeant",
       "a last metre before the first (other than 0, which says there is none) is stored as "
       "written: the stretch holds no metre",
       kNoEffect, "", true},
      {"free-marker-cell", "any object", "track_grid.h is_free",
       "an object placed on a tunnel marker (kind 11) replaces it", kRule,
       "kind 11 counts as free by definition"},
  };
}

}  // namespace

// Returns the one list for the whole program. The function-local static is built by MakeList on
// the first call, and C++ runs that initialization once even if several threads make the first
// call together. Every later call returns a reference to the same vector, which lives until the
// program ends, so callers may keep the reference or iterate it repeatedly without rebuilding it.
const std::vector<SilentPath>& SilentPaths() {
  static const std::vector<SilentPath> list = MakeList();
  return list;
}

// Renders the list as a Markdown section: a heading, a paragraph on how to read it, then a
// three-column table with one row per entry in list order. Only the record, what happens and the
// class or rule are printed. The id, the source place and the comparison flag stay out of the
// table.
std::string SilentPathsMarkdown() {
  std::ostringstream out;
  // The -Wno-CLASS switch named here takes the name WarningClassName gives, the same name printed
  // in backticks in the table's last column, so a reader can copy it from there.
  out << "## What the compiler tells you\n\n"
         "The format forgives almost everything. These are all the places where a file's "
         "content is dropped, moved, cut or replaced without an error, and the warning class "
         "that says so (turn one off with `-Wno-CLASS`). A \"rule\" is what the format itself "
         "defines: no warning is printed, and `explain` shows the value as stored.\n\n"
         "| Record | What happens | Told as |\n|---|---|---|\n";
  // Each row reads "| record | what | told |". For the fraction entry that is "| any number field
  // | a number with a fraction is rounded half to even | " followed by the class name in
  // backticks.
  for (const SilentPath& p : SilentPaths()) {
    out << "| " << p.record << " | " << p.what << " | ";
    // A class is printed in backticks when there is one; otherwise "rule: " and the rule text
    // follow, so the preamble row ends in "rule: the place for comments; ...". An entry holding
    // both would show only its class.
    if (p.told) {
      out << "`" << WarningClassName(*p.told) << "`";
    } else {
      out << "rule: " << p.rule;
    }
    // Closes the row's last cell and ends the line. A Markdown table row must sit on one line, so
    // no entry text may hold a line break.
    out << " |\n";
  }
  // A blank line after the last row ends the table, so Markdown that a caller appends is not read
  // as another row.
  out << "\n";
  return out.str();
}

}  // namespace sc
