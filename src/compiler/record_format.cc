#include "compiler/record_format.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "compiler/decompile_choices.h"
#include "compiler/field_reader.h"
#include "compiler/silent_paths.h"
#include "model/rounding.h"
#include "model/track_grid.h"

namespace sc {
namespace {

using F = FieldFormat;
constexpr FieldType L = FieldType::kLong;
constexpr FieldType I = FieldType::kInteger;
constexpr FieldType B = FieldType::kByte;
constexpr FieldType T = FieldType::kText;
constexpr ScenarioFile kLn = ScenarioFile::kLine;
constexpr ScenarioFile kTr = ScenarioFile::kTrain;
constexpr RecordPart kHead = RecordPart::kHeader;
constexpr RecordPart kBody = RecordPart::kBody;

constexpr CellRule kObjectCell = CellRule::kObject;
constexpr CellRule kProfileCell = CellRule::kProfile;

F Position(const char* becomes, CellRule cell) {
  return F{
      .name = "position", .type = L, .unit = "m", .range = "", .becomes = becomes, .cell = cell};
}

// A number whose sensible values are `lo` to `hi` (the type takes more).
F Bounded(const char* name, FieldType type, const char* unit, const char* becomes, int64_t lo,
          int64_t hi) {
  return F{.name = name,
           .type = type,
           .unit = unit,
           .range = "",
           .becomes = becomes,
           .meant = ValueBounds{lo, hi}};
}

using S = StationRecord;

// A number a station's slot holds as it is read.
F InSlot(const char* name, FieldType type, const char* becomes, int64_t (*in_slot)(const S&)) {
  return F{
      .name = name, .type = type, .unit = "", .range = "", .becomes = becomes, .in_slot = in_slot};
}

std::vector<RecordFormat> LineRecords() {
  return {
      {.name = "route length",
       .file = kLn,
       .part = kHead,
       .contains = {"lunghezza", "percorso"},
       .ignore_case = true,
       .keyword = "lunghezza percorso",
       .summary = "The route's length; creates the track grid and the route plan.",
       .fields = {{"length", L, "m", "0 to 1000000 (above: error 1)",
                   "station slot 84 end; the grid runs to length + 7000 m"}},
       .example = "lunghezza percorso,    40000",
       .notes = "Must come before every body record.",
       .once = true},
      {.name = "kilometre reference 3",
       .file = kLn,
       .part = kHead,
       .contains = {"progressiva", "tre"},
       .ignore_case = false,
       .keyword = "progressiva chilometrica tre",
       .summary = "Third kilometre reference.",
       .fields = {{"start", L, "m", "", "station slot 81 start"},
                  {"end", L, "m", "", "station slot 81 end"},
                  {"position", L, "m", "", "station slot 81 position"}},
       .example = "progressiva chilometrica tre,    0,    0,    0",
       .notes = "The three references are ordered by the compiler; start and end must be multiples "
                "of 50 "
                "(error 2).",
       .once = true},
      {.name = "kilometre reference 2",
       .file = kLn,
       .part = kHead,
       .contains = {"progressiva", "due"},
       .ignore_case = false,
       .keyword = "progressiva chilometrica due",
       .summary = "Second kilometre reference.",
       .fields = {{"start", L, "m", "", "station slot 82 start"},
                  {"end", L, "m", "", "station slot 82 end"},
                  {"position", L, "m", "", "station slot 82 position"}},
       .example = "progressiva chilometrica due,    0,    0,    0",
       .notes = "",
       .once = true},
      {.name = "kilometre reference 1",
       .file = kLn,
       .part = kHead,
       .contains = {"progressiva", "uno"},
       .ignore_case = false,
       .keyword = "progressiva chilometrica uno",
       .summary = "First kilometre reference.",
       .fields = {{"start", L, "m", "", "station slot 83 start"},
                  {"end", L, "m", "", "station slot 83 end"},
                  {"position", L, "m", "", "station slot 83 position"}},
       .example = "progressiva chilometrica uno,    0,    0,    0",
       .notes = "",
       .once = true},
      {.name = "background 1",
       .file = kLn,
       .part = kHead,
       .contains = {"sfondo", "uno"},
       .ignore_case = false,
       .keyword = "sfondo uno",
       .summary = "Where the first scenery background starts.",
       .fields = {{"position", L, "m", "", "station slot 85 start"}},
       .example = "sfondo uno,    1",
       .notes = "",
       .once = true,
       .acts_where_reached = true},
      {.name = "background 2",
       .file = kLn,
       .part = kHead,
       .contains = {"sfondo", "due"},
       .ignore_case = false,
       .keyword = "sfondo due",
       .summary = "Where the second scenery background starts.",
       .fields = {{"position", L, "m", "", "station slot 85 position"}},
       .example = "sfondo due,    12000",
       .notes = "",
       .once = true,
       .acts_where_reached = true,
       .follows = "background 1"},
      {.name = "background 3",
       .file = kLn,
       .part = kHead,
       .contains = {"sfondo", "tre"},
       .ignore_case = false,
       .keyword = "sfondo tre",
       .summary = "Where the third scenery background starts.",
       .fields = {{"position", L, "m", "", "station slot 85 end"}},
       .example = "sfondo tre,    33000",
       .notes = "",
       .once = true,
       .acts_where_reached = true,
       .follows = "background 2"},
      {.name = "signal repetition",
       .file = kLn,
       .part = kHead,
       .contains = {"segnali", "ripetizione"},
       .ignore_case = false,
       .keyword = "ripetizione segnali 4 codici",
       .summary = "The stretch with signal repetition and its number of codes (a 4 or a 9 in the "
                  "keyword).",
       .fields = {{"first", L, "m", "multiple of 50 (error 3)", "station slot 86 start"},
                  {.name = "last",
                   .type = L,
                   .unit = "m",
                   .range = "multiple of 50 (error 4)",
                   .becomes = "station slot 86 end",
                   .stretch_first = 0}},
       .example = "ripetizione segnali 4 codici,    800,    29000",
       .notes = "The keyword must contain 4 or 9 (error 5): slot 86 position holds it, or 0 when "
                "last is 0.",
       .once = true,
       .suggestion = "ripetizione segnali",
       .keyword_reads = "49",
       .acts_where_reached = true},
      {.name = "gradient",
       .file = kLn,
       .part = kBody,
       .contains = {"pendenza", nullptr},
       .ignore_case = true,
       .keyword = "pendenza",
       .summary = "The gradient from this position to the next gradient record.",
       .fields = {Position("the grid cells from here on", kProfileCell),
                  {.name = "value",
                   .type = L,
                   .unit = "",
                   .range = "",
                   .becomes = "gradient code of each cell (value + 100, low 8 bits)",
                   .store = StoreRule::kGradient}},
       .example = "pendenza,    1000,    5",
       .notes = "Before the first gradient record the gradient is 0.",
       .acts_where_reached = true},
      {.name = "curve",
       .file = kLn,
       .part = kBody,
       .contains = {"curva", nullptr},
       .ignore_case = true,
       .keyword = "curvad2",
       .summary = "A curve of the route plan: d turns right, s left; the digit 1 to 6 is the "
                  "radius class.",
       .fields = {{"start", L, "m", "", "route plan: straight up to here"},
                  {"length", L, "m", "", "route plan: turning through this length"}},
       .example = "curvad2,  2400,  800",
       .notes =
           "Curvature per metre of the classes 1 to 6: 0.0001, 0.0002, 0.0004, 0.001, 0.002, "
           "0.003; a "
           "keyword "
           "without a digit is error 103. Curves must come in ascending order. Read only when the "
           "route plan is "
           "built.",
       .object = ObjectKind::kCurve,
       .suggestion = "curva",
       .keyword_reads = "123456s"},
      {.name = "mountain",
       .file = kLn,
       .part = kBody,
       .contains = {"montagna", nullptr},
       .ignore_case = true,
       .keyword = "montagna",
       .summary = "A range of mountains beside the track.",
       .fields = {{.name = "start",
                   .type = L,
                   .unit = "m",
                   .range = "",
                   .becomes = "mountain type of the cells from here",
                   .cell = kProfileCell},
                  {"end", L, "m", "", "to here"},
                  {.name = "type",
                   .type = L,
                   .unit = "",
                   .range = "",
                   .becomes = "mountain type (low 8 bits); above 10: a tunnel of type - 10",
                   .store = StoreRule::kLow8,
                   .cell_part = CellPart::kMountain,
                   .in_cell = [](const TrackCell& c) -> int64_t { return c.mountain; },
                   .meant = ValueBounds{0, 20}}},
       .example = "montagna,   1150,  1450,  12",
       .notes = "Only the start is tested against the grid's end.",
       .object = ObjectKind::kMountainRange,
       .object_name = "mountain range"},
      {.name = "maximum-speed board",
       .file = kLn,
       .part = kBody,
       .contains = {"indicatori_v", nullptr},
       .ignore_case = true,
       .keyword = "indicatori_vmax",
       .summary = "A board with the maximum speeds of three train categories, for each side.",
       .fields = {Position("grid cell of kind 6", kObjectCell),
                  {"vas", L, "km/h", "", "left board, category A"},
                  {"vbs", L, "km/h", "", "left board, category B"},
                  {"vcs", L, "km/h", "", "left board, category C"},
                  {"strisces", I, "", "", "left board's stripes"},
                  {"vad", L, "km/h", "", "right board, category A"},
                  {"vbd", L, "km/h", "", "right board, category B"},
                  {"vcd", L, "km/h", "", "right board, category C"},
                  {"strisced", I, "", "", "right board's stripes"}},
       .example = "indicatori_vmax,  900,  120,  130,  140,  0,  115,  125,  130,  0",
       .notes = "Its cell must be free (error 21).",
       .object = ObjectKind::kSpeedBoard,
       .acts_where_reached = true},
      {.name = "sign",
       .file = kLn,
       .part = kBody,
       .contains = {"indicat", "cartello"},
       .ignore_case = true,
       .keyword = "cartello_indicatore",
       .summary = "A sign beside the track; its text goes into the station table.",
       .fields = {Position("grid cell of kind 14", kObjectCell),
                  {"text", T, "", "up to 65535 bytes", "station slot 80, 79, ... name"}},
       .example = "cartello_indicatore,  1100,   (GALLERIA   )(DELL'ANGELO)",
       .notes = "Its cell must be free (error 6). The text ends at a comma unless it is in double "
                "quotes.",
       .object = ObjectKind::kSign,
       .acts_where_reached = true},
  };
}

std::vector<RecordFormat> TrainRecords() {
  return {
      {.name = "braked mass",
       .file = kTr,
       .part = kBody,
       .contains = {"frenata", "massa"},
       .ignore_case = true,
       .keyword = "percentuale massa frenata",
       .summary = "The train's braked-mass percentage.",
       .fields = {Bounded("percentage", L, "%", "station slot 84 start", 1, 300)},
       .example = "percentuale massa frenata,    130",
       .notes = "",
       .once = true},
      {.name = "cars",
       .file = kTr,
       .part = kBody,
       .contains = {"vetture", nullptr},
       .ignore_case = true,
       .keyword = "numero vetture",
       .summary = "The number of cars.",
       .fields = {Bounded("count", L, "", "station slot 84 position", 1, 50)},
       .example = "numero vetture,    10",
       .notes = "",
       .once = true},
      {.name = "speed",
       .file = kTr,
       .part = kBody,
       .contains = {"velocit", nullptr},
       .ignore_case = true,
       .keyword = "velocita",
       .summary = "The speed limit from this position to the next speed record.",
       .fields = {Position("the grid cells from here on", kProfileCell),
                  {.name = "speed",
                   .type = L,
                   .unit = "km/h",
                   .range = "0 to 1277",
                   .becomes = "speed code of each cell (km/h / 5, rounded)",
                   .store = StoreRule::kSpeedCode}},
       .example = "velocita,     900,   130",
       .notes = "The profile is stored in steps of 5 km/h.",
       .acts_where_reached = true},
      {.name = "adhesion",
       .file = kTr,
       .part = kBody,
       .contains = {"aderenza", nullptr},
       .ignore_case = true,
       .keyword = "aderenza",
       .summary = "The adhesion from this position to the next adhesion record.",
       .fields = {Position("the grid cells from here on", kProfileCell),
                  {.name = "value",
                   .type = L,
                   .unit = "",
                   .range = "0 to 255",
                   .becomes = "adhesion of each cell (low 8 bits)",
                   .store = StoreRule::kLow8}},
       .example = "aderenza,   0,    100",
       .notes = "",
       .acts_where_reached = true},
      {.name = "clock",
       .file = kTr,
       .part = kBody,
       .contains = {"orologio", nullptr},
       .ignore_case = true,
       .keyword = "orologio",
       .summary = "The clock at the start.",
       .fields = {Bounded("hours", I, "h", "station slot 86 word_3", 0, 23),
                  Bounded("minutes", I, "min", "station slot 86 word_4", 0, 59),
                  Bounded("seconds", I, "s", "station slot 86 word_5", 0, 59)},
       .example = "orologio,    8               0             0",
       .notes = "The numbers may be separated by blanks alone.",
       .once = true},
      {.name = "sand",
       .file = kTr,
       .part = kBody,
       .contains = {"sabbia", nullptr},
       .ignore_case = true,
       .keyword = "sabbia",
       .summary = "The sand on board.",
       .fields = {Bounded("quantity", I, "", "station slot 86 word_1", 0, 100)},
       .example = "sabbia,    100",
       .notes = "",
       .once = true},
      {.name = "signal",
       .file = kTr,
       .part = kBody,
       .contains = {"segnale", nullptr},
       .ignore_case = true,
       .keyword = "segnale",
       .summary = "A signal; four countdown marks go into the cells before it.",
       .fields = {Position("grid cell of kind 1", kObjectCell),
                  {"sx", L, "", "", "left aspect kind (value_d, timing when 2)"},
                  {"s1", L, "", "", "left aspect 1 (value_a)"},
                  {"s2", L, "", "", "left aspect 2 (value_b)"},
                  {"s3", L, "", "", "left aspect 3 (value_c)"},
                  {"rapp", L, "", "", "value_d"},
                  {"dx", L, "", "", "right aspect kind (value_d)"},
                  {"d1", L, "", "", "right aspect 1 (value_a)"},
                  {"d2", L, "", "", "right aspect 2 (value_b)"},
                  {"d3", L, "", "", "right aspect 3 (value_c)"},
                  {.name = "tempo",
                   .type = L,
                   .unit = "",
                   .range = "",
                   .becomes = "timing, when sx is 2",
                   .in_cell = [](const TrackCell& c) -> int64_t { return c.timing; }}},
       .example = "segnale,    1450,   2, 4, 0,  0, 0,    1,  3,0,0, 0",
       .notes = "Its cell must be free (error 16).",
       .object = ObjectKind::kSignal,
       .acts_where_reached = true},
      {.name = "slowdown",
       .file = kTr,
       .part = kBody,
       .contains = {"rallentamento", nullptr},
       .ignore_case = true,
       .keyword = "rallentamento",
       .summary =
           "A slowdown with its warning 1200 m before and, optionally, four approach boards.",
       .fields = {{.name = "start",
                   .type = L,
                   .unit = "m",
                   .range = "",
                   .becomes = "grid cell of kind 3; warning (kind 4) 1200 m before",
                   .cell = kObjectCell},
                  {.name = "speed",
                   .type = L,
                   .unit = "km/h",
                   .range = "-32768 to 32767",
                   .becomes = "value_a of its cells",
                   .meant = ValueBounds{5, 300}},
                  {"length", L, "m", "", "end cell (kind 2) at start + length"},
                  {"f_tt", L, "", "-32768 to 32767", "value_c of the start and end cells"},
                  {"f_ta", L, "", "", "approach boards when not 0"},
                  {.name = "d_v",
                   .type = L,
                   .unit = "",
                   .range = "",
                   .becomes = "value_b of its cells when not 0 (low 16 bits)",
                   .store = StoreRule::kLow16}},
       .example = "rallentamento,   16100,   100,  250, 1,  1,  10",
       .notes = "Its cells must be free (errors 17 to 20).",
       .object = ObjectKind::kSlowdown,
       .acts_where_reached = true},
      {.name = "abbattimento",
       .file = kTr,
       .part = kBody,
       .contains = {"abbattimento", nullptr},
       .ignore_case = true,
       .keyword = "abbattimento",
       .summary = "Marks one grid cell: kind 12 with the value when it is above 0, else kind 13.",
       .fields = {Position("one grid cell of kind 12 or 13", kProfileCell),
                  {.name = "value",
                   .type = L,
                   .unit = "",
                   .range = "",
                   .becomes = "value_a of the cell (low 16 bits)",
                   .store = StoreRule::kLow16}},
       .example = "abbattimento,   5000,   0",
       .notes = "The cell must be free (error 7).",
       .object = ObjectKind::kAbbattimento,
       .acts_where_reached = true},
      {.name = "station",
       .file = kTr,
       .part = kBody,
       .contains = {"stazione", nullptr},
       .ignore_case = true,
       .keyword = "stazione",
       .summary = "A station: the next slot of the station table and its end marker on the grid.",
       .fields = {{.name = "position",
                   .type = L,
                   .unit = "m",
                   .range = "multiple of 50 (error 8)",
                   .becomes =
                       "station position (its end marker goes in the cell before the area's end)",
                   .in_slot = [](const S& s) -> int64_t { return s.position; },
                   .marker_cell = true},
                  InSlot("kind", B, "station kind", [](const S& s) -> int64_t { return s.kind; }),
                  {"length", L, "m", "multiple of 100 (error 9)",
                   "start and end of the station area"},
                  InSlot("byte_1", B, "byte_1", [](const S& s) -> int64_t { return s.byte_1; }),
                  InSlot("byte_5", B, "byte_5", [](const S& s) -> int64_t { return s.byte_5; }),
                  InSlot("byte_4", B, "byte_4 (not 0: the area ends 50 m later)",
                         [](const S& s) -> int64_t { return s.byte_4; }),
                  InSlot("word_1", I, "word_1", [](const S& s) -> int64_t { return s.word_1; }),
                  InSlot("word_2", I, "word_2", [](const S& s) -> int64_t { return s.word_2; }),
                  InSlot("byte_2", B, "byte_2", [](const S& s) -> int64_t { return s.byte_2; }),
                  InSlot("word_3", I, "word_3", [](const S& s) -> int64_t { return s.word_3; }),
                  InSlot("word_4", I, "word_4", [](const S& s) -> int64_t { return s.word_4; }),
                  InSlot("word_5", I, "word_5", [](const S& s) -> int64_t { return s.word_5; }),
                  InSlot("byte_3", B, "byte_3", [](const S& s) -> int64_t { return s.byte_3; }),
                  Bounded("hours", L, "h", "time_s (departure time in seconds)", 0, 23),
                  {"minutes", L, "min", "", "time_s"},
                  {"seconds", L, "s", "", "time_s"},
                  {"name", T, "", "", "name"}},
       .example = "stazione,       0,  8,  400,  1, 0, 1,  4,1,1,  2,1,1,    1,   8, 1, 0, Vastro",
       .notes = "Stations must be at least 350 m apart (error 22) and end after the first 100 m "
                "(error 24).",
       .object = ObjectKind::kStation,
       .object_name = "station end marker",
       .acts_where_reached = true},
  };
}

bool TestPasses(const RecordFormat& r, std::string_view field) {
  for (const char* needle : r.contains) {
    if (needle == nullptr) continue;
    bool found = r.ignore_case ? ContainsIgnoringCase(field, needle) : Contains(field, needle);
    if (!found) return false;
  }
  return true;
}

std::string KeywordTestText(const RecordFormat& r) {
  std::string text = "contains \"" + std::string(r.contains[0]) + "\"";
  if (r.contains[1] != nullptr) text += " and \"" + std::string(r.contains[1]) + "\"";
  text += r.ignore_case ? " (any case)" : " (exact case)";
  return text;
}

// Which cell a position field lands in, for the reference's tables.
const char* CellRuleText(CellRule rule) {
  switch (rule) {
    case CellRule::kNone: return "";
    case CellRule::kObject: return " (object cell: position / 50 + 1)";
    case CellRule::kProfile: return " (profile cell: position / 50)";
  }
  return "";
}

// The Range column: what the reader takes, then what is warned.
std::string RangeText(const RecordFormat& r, const FieldFormat& f) {
  std::string text = f.range;
  auto add = [&text](const std::string& more) { text += (text.empty() ? "" : "; ") + more; };
  if (f.meant) add("warned outside " + BoundsText(*f.meant) + " (`out-of-range`)");
  if (f.stretch_first >= 0) {
    add(std::string("warned before ") + r.fields[static_cast<size_t>(f.stretch_first)].name +
        " (`no-effect`); 0: none");
  }
  return text;
}

void WriteRecord(const RecordFormat& r, std::ostringstream& out) {
  out << "### " << r.name << "\n\n" << r.summary << "\n\n";
  out << "Keyword: " << KeywordTestText(r) << ", for example `" << r.keyword << "`.\n\n";
  out << "| # | Field | Type | Unit | Range | Becomes |\n|---|---|---|---|---|---|\n";
  int n = 1;
  for (const FieldFormat& f : r.fields) {
    out << "| " << n++ << " | " << f.name << " | " << FieldTypeName(f.type) << " | " << f.unit
        << " | " << RangeText(r, f) << " | " << f.becomes << CellRuleText(f.cell) << " |\n";
  }
  out << "\nExample:\n\n    " << r.example << "\n\n";
  if (*r.notes != '\0') out << r.notes << "\n\n";
  if (r.acts_where_reached)
    out << "Beyond the route's end it is stored but takes no effect (warned: `no-effect`).\n\n";
  if (r.follows != nullptr)
    out << "It must not start before " << r.follows << " (warned: `out-of-order`).\n\n";
  if (*DecompileChoice(r.name) != '\0')
    out << "Decompiled as: " << DecompileChoice(r.name) << "\n\n";
}

void WriteFile(ScenarioFile file, std::ostringstream& out) {
  out << "## " << ScenarioFileTitle(file) << "\n\n";
  out << "Section markers (grouping only, no records): ";
  const char* sep = "";
  for (const char* marker : SectionMarkers(file)) {
    out << sep << "`" << marker << "`";
    sep = ", ";
  }
  out << ".\n\n";
  for (RecordPart part : {RecordPart::kHeader, RecordPart::kBody}) {
    bool any = false;
    for (const RecordFormat& r : RecordFormats()) any = any || (r.file == file && r.part == part);
    if (!any) continue;
    if (file == ScenarioFile::kLine) {
      out << (part == RecordPart::kHeader
                  ? "Header records (after `[generale]`, up to the next section marker):\n\n"
                  : "Body records (after the header, in any order):\n\n");
    }
    for (const RecordFormat& r : RecordFormats()) {
      if (r.file == file && r.part == part) WriteRecord(r, out);
    }
  }
}

}  // namespace

const char* ScenarioFileTitle(ScenarioFile file) {
  return file == ScenarioFile::kLine ? "line description" : "train and service file";
}

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::kLong: return "whole number (32-bit)";
    case FieldType::kInteger: return "whole number (16-bit)";
    case FieldType::kByte: return "whole number (0 to 255)";
    case FieldType::kText: return "text";
  }
  return "";
}

const std::vector<RecordFormat>& RecordFormats() {
  static const std::vector<RecordFormat> formats = [] {
    std::vector<RecordFormat> all = LineRecords();
    for (RecordFormat& r : TrainRecords()) all.push_back(std::move(r));
    return all;
  }();
  return formats;
}

const std::vector<const RecordFormat*>& RecordsOf(ScenarioFile file, RecordPart part) {
  auto of = [](ScenarioFile f, RecordPart p) {
    std::vector<const RecordFormat*> records;
    for (const RecordFormat& r : RecordFormats()) {
      if (r.file == f && r.part == p) records.push_back(&r);
    }
    return records;
  };
  static const auto line_header = of(ScenarioFile::kLine, RecordPart::kHeader);
  static const auto line_body = of(ScenarioFile::kLine, RecordPart::kBody);
  static const auto train = of(ScenarioFile::kTrain, RecordPart::kBody);
  static const auto train_header = of(ScenarioFile::kTrain, RecordPart::kHeader);
  if (file == ScenarioFile::kTrain) return part == RecordPart::kHeader ? train_header : train;
  return part == RecordPart::kHeader ? line_header : line_body;
}

std::vector<const RecordFormat*> MatchRecords(ScenarioFile file, RecordPart part,
                                              std::string_view field) {
  std::vector<const RecordFormat*> matches;
  for (const RecordFormat& r : RecordFormats()) {
    if (r.file == file && r.part == part && TestPasses(r, field)) matches.push_back(&r);
  }
  return matches;
}

const RecordFormat& RecordNamed(std::string_view name) {
  for (const RecordFormat& r : RecordFormats()) {
    if (name == r.name) return r;
  }
  return RecordFormats().front();
}

const char* ObjectName(ObjectKind object) {
  if (object == ObjectKind::kNone) return "";
  for (const RecordFormat& r : RecordFormats()) {
    if (r.object == object) return r.object_name ? r.object_name : r.name;
  }
  return "";
}

const char* RecordSection(const RecordFormat& record) {
  static const std::pair<const char*, const char*> kSections[] = {
      {"curve", "[curve]"},
      {"gradient", "[pendenze]"},
      {"mountain", "[montagne]"},
      {"maximum-speed board", "[cartelli]"},
      {"sign", "[indicazioni]"},
      {"adhesion", "[aderenze]"},
      {"speed", "[vel_limite]"},
      {"station", "[stazioni]"},
      {"slowdown", "[rallentamenti]"},
      {"signal", "[segnali]"},
      {"abbattimento", "[abbattimenti]"},
  };
  for (const auto& [name, section] : kSections) {
    if (std::string_view(record.name) == name) return section;
  }
  return SectionMarkers(record.file).front();
}

const std::vector<const char*>& SectionMarkers(ScenarioFile file) {
  static const std::vector<const char*> line = {
      "[generale]", "[curve]", "[pendenze]", "[montagne]", "[cartelli]", "[indicazioni]", "[fine]"};
  static const std::vector<const char*> train = {"[generale]", "[aderenze]",      "[vel_limite]",
                                                 "[stazioni]", "[rallentamenti]", "[segnali]",
                                                 "[codici]",   "[fine]"};
  return file == ScenarioFile::kLine ? line : train;
}

std::optional<StoredValue> StoreFieldValue(const FieldFormat& field, std::string_view written) {
  int64_t v = 0;
  if (field.type == FieldType::kText || !ParseNumberField(written, &v)) return std::nullopt;
  const bool fits = field.type == FieldType::kLong      ? FitsLong(v)
                    : field.type == FieldType::kInteger ? v >= INT16_MIN && v <= INT16_MAX
                                                        : v >= 0 && v <= UINT8_MAX;
  if (!fits) return std::nullopt;
  StoredValue s;
  s.read = v;
  const std::string unit = *field.unit != '\0' ? std::string(" ") + field.unit : "";
  switch (field.store) {
    case StoreRule::kAsRead:
      s.stored = v;
      s.text = std::to_string(v) + unit;
      break;
    case StoreRule::kSpeedCode: {
      const int64_t code = SpeedCodeOf(v);
      if (code < 0 || code > UINT8_MAX) return std::nullopt;
      s.stored = code;
      s.text = std::to_string(SpeedOfCode(code)) + unit + " (code " + std::to_string(code) + ")";
      s.changed = SpeedOfCode(code) != v;
      break;
    }
    case StoreRule::kLow8:
      s.stored = Low8(v);
      s.text = std::to_string(s.stored);
      s.changed = s.stored != v;
      break;
    case StoreRule::kLow16:
      s.stored = Wrap16(v);
      s.text = std::to_string(s.stored);
      s.changed = s.stored != v;
      break;
    case StoreRule::kGradient:
      s.stored = Low8(GradientCodeOf(v));
      s.text = "code " + std::to_string(s.stored);
      s.changed = s.stored != GradientCodeOf(v);
      break;
  }
  return s;
}

std::string BoundsText(const ValueBounds& bounds) {
  return std::to_string(bounds.lo) + " to " + std::to_string(bounds.hi);
}

std::string DescribeFieldValue(const FieldFormat& field, const std::string& written) {
  if (field.type == FieldType::kText) return "\"" + written + "\"";
  std::optional<StoredValue> stored = StoreFieldValue(field, written);
  if (!stored) return "\"" + written + "\" (cannot be read: error 25)";
  const std::string unit = *field.unit != '\0' ? std::string(" ") + field.unit : "";
  std::string text = std::to_string(stored->read) + unit;
  if (written != std::to_string(stored->read)) text = written + " (read as " + text + ")";
  if (stored->changed) text += " -> stored as " + stored->text;
  if (field.cell != CellRule::kNone)
    text += ", grid cell " + std::to_string(CellByRule(field.cell, stored->read));
  return text;
}

std::string FormatReferenceMarkdown() {
  std::ostringstream out;
  out << "# Scenario file format\n\n"
         "<!-- Generated from src/compiler/record_format.cc by `scenario-compiler explain "
         "--reference`; do not edit. -->\n\n"
         "A scenario is two text files in one folder: the line description `<line>_linea.txt` and "
         "the "
         "train and service file `<line>_<train>-.txt`. Both are Windows-1252 text with CR LF line "
         "ends.\n\n"
         "How a file is read:\n\n"
         "- Everything before the first field containing `[generale]` (any case) is ignored: write "
         "comments "
         "there.\n"
         "- The file is read field by field. A record is recognised by its first field, the "
         "keyword, "
         "containing certain words; one keyword may match several records, and each is read.\n"
         "- A field containing `-` is skipped (up to 10 in a row in the line description's header, "
         "2 "
         "elsewhere).\n"
         "- Leading blanks are skipped. A text field ends at a comma or the line's end (trailing "
         "blanks "
         "dropped), or runs between double quotes. A number ends at a blank, a comma or the line's "
         "end; an "
         "empty number is 0, a fraction is rounded half to even, anything else fails the compile "
         "(error "
         "25).\n"
         "- A record reads exactly its fields: missing ones are taken from the next line, extra "
         "ones are read "
         "as further keyword fields and ignored.\n"
         "- The last field of a file is never processed: end each file with a line such as "
         "`[fine]`.\n"
         "- Positions are metres from the start of the route; the track grid has one cell per 50 "
         "m. "
         "An object (signal, slowdown, maximum-speed board, sign) stands in its object cell, "
         "position / 50 + 1; a profile value (speed, gradient, adhesion), a mountain range's "
         "first cell and an abbattimento take the profile cell, position / 50 (both rounded "
         "half to even). Each position field below says which. A position whose 100 m beyond "
         "lies past the grid ends the reading (error 15).\n\n";
  WriteFile(ScenarioFile::kLine, out);
  WriteFile(ScenarioFile::kTrain, out);
  out << SilentPathsMarkdown();
  return out.str();
}

}  // namespace sc
