// The records written against what the compiled files hold: one edit of the
// built-in scenario per path the comparison finds that no reader warning
// tells, each warned at its field; the built-in scenario itself and the
// rules stay silent.
#include "decompiler/written_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/record_lines.h"
#include "compiler/silent_paths.h"
#include "model/encoders.h"
#include "round_trip.h"
#include "test_support.h"

namespace sc {
namespace {

struct Edit {
  bool line;  // the line description, else the train and service file
  const char* find;
  const char* replace;
};

struct Row {
  const char* id;  // the entry in the list of silent paths
  Edit edit;
  WarningClass told;
  int line;
  int column;
};

const Row kRows[] = {
    {"signal-carry",
     {false, "segnale,    1450,   2, 4, 0,  0, 0,    1,  3,0,0, 0",
      "segnale,    1450,   2, 3, 0,  0, 0,    1,  13,0,0, 0"},
     WarningClass::kStoredValue,
     32,
     24},
    {"mountain-overlap",
     {true, "montagna,   1150,  1450,  12\r\n",
      "montagna,   1150,  1450,  12\r\nmontagna,   500,  600,  4\r\nmontagna,   1200,  1400,  "
      "5\r\n"},
     WarningClass::kOverwrite,
     44,
     1},
    {"board-stripes-carry",
     {true, "indicatori_vmax,  900,  120,  130,  140,  0,  115,  125,  130,  0",
      "indicatori_vmax,  900,  120,  130,  140,  0,  115,  125,  130,  12"},
     WarningClass::kStoredValue,
     63,
     43},
    {"slowdown-length-cell",
     {false, "rallentamento,   16100,   100,  250,", "rallentamento,   16100,   100,  25,"},
     WarningClass::kStoredValue,
     29,
     33},
    {"station-time-seconds",
     {false, "8, 3, 0, Castelletto", "8, 75, 0, Castelletto"},
     WarningClass::kStoredValue,
     20,
     64},
    {"mountain-type-zero",
     {true, "montagna,   1150,  1450,  12", "montagna,   1150,  1450,  0"},
     WarningClass::kNoEffect,
     44,
     27},
    {"start-beyond-route",
     {true, "sfondo tre,    33000", "sfondo tre,    120000"},
     WarningClass::kNoEffect,
     21,
     16},
    {"curve-from-start",
     {true, "curvas3,  800,  700", "curvas3,  0,  700"},
     WarningClass::kStoredValue,
     24,
     1},
    {"start-beyond-route",
     {false, "segnale,   39200,", "segnale,   45000,"},
     WarningClass::kNoEffect,
     55,
     12},
    {"start-beyond-route",
     {false, "velocita,   39000,", "velocita,   41000,"},
     WarningClass::kNoEffect,
     16,
     13},
    {"start-beyond-route",
     {true, "cartello_indicatore,  1100,", "cartello_indicatore,  41100,"},
     WarningClass::kNoEffect,
     77,
     23},
    {"value-out-of-range",
     {false, "orologio,    8               0", "orologio,    8               75"},
     WarningClass::kOutOfRange,
     6,
     30},
    {"value-out-of-range",
     {false, "orologio,    8", "orologio,    24"},
     WarningClass::kOutOfRange,
     6,
     14},
    {"value-out-of-range",
     {false, "0             0 ", "0             60 "},
     WarningClass::kOutOfRange,
     6,
     44},
    {"value-out-of-range",
     {false, "percentuale massa frenata,    130", "percentuale massa frenata,    1300"},
     WarningClass::kOutOfRange,
     4,
     31},
    {"value-out-of-range",
     {false, "sabbia,    100", "sabbia,    300"},
     WarningClass::kOutOfRange,
     5,
     12},
    {"value-out-of-range",
     {false, "numero vetture,    10", "numero vetture,    0"},
     WarningClass::kOutOfRange,
     3,
     20},
    {"value-out-of-range",
     {false, "rallentamento,   16100,   100,", "rallentamento,   16100,   0,"},
     WarningClass::kOutOfRange,
     29,
     27},
    {"value-out-of-range",
     {false, "8, 3, 0, Castelletto", "80, 3, 0, Castelletto"},
     WarningClass::kOutOfRange,
     20,
     64},
    {"value-out-of-range",
     {true, "montagna,   1150,  1450,  12", "montagna,   1150,  1450,  120"},
     WarningClass::kOutOfRange,
     44,
     27},
    {"background-order",
     {true, "sfondo tre,    33000", "sfondo tre,    3300"},
     WarningClass::kOutOfOrder,
     21,
     16},
    {"stretch-empty",
     {true, "ripetizione segnali 4 codici,    800,    29000",
      "ripetizione segnali 4 codici,    29000,    800"},
     WarningClass::kNoEffect,
     22,
     44},
    {"position-cell",
     {false, "segnale,    2800,", "segnale,    2810,"},
     WarningClass::kStoredValue,
     33,
     13},
};

std::vector<Diagnostic> Check(const Edit* edit) {
  testing::BuiltInSource source = testing::BuiltInScenarioSource();
  if (edit) {
    std::string& text = edit->line ? *source.input.line_text : *source.input.train_text;
    const size_t at = text.find(edit->find);
    EXPECT_NE(at, std::string::npos) << edit->find;
    if (at != std::string::npos) text.replace(at, std::string(edit->find).size(), edit->replace);
  }
  Compilation c;
  DiagnosticSink sink;
  CompileScenario(source.input, source.state, c, &sink);
  EXPECT_EQ(source.state.error_code, kErrNone);
  const size_t before = sink.diagnostics().size();
  WarnWrittenAgainstStored(source.input, c, sink);
  return {sink.diagnostics().begin() + static_cast<std::ptrdiff_t>(before),
          sink.diagnostics().end()};
}

std::string Listed(const std::vector<Diagnostic>& ds) {
  std::string all;
  for (const Diagnostic& d : ds) {
    all += std::to_string(d.place.line) + ":" + std::to_string(d.place.column) + " [" +
           WarningClassName(d.warning_class) + "] " + d.message + "\n";
  }
  return all;
}

TEST(WrittenRecordsTest, TheBuiltInScenarioIsHeldAsWritten) {
  const std::vector<Diagnostic> found = Check(nullptr);
  EXPECT_TRUE(found.empty()) << Listed(found);
}

// The message names the record as the owner of its field, a name ending
// in s too.
TEST(WrittenRecordsTest, TheMessageNamesTheRecordsField) {
  const Edit cars{false, "numero vetture,    10", "numero vetture,    0"};
  const std::vector<Diagnostic> found = Check(&cars);
  ASSERT_EQ(found.size(), 1u) << Listed(found);
  EXPECT_EQ(found[0].message.rfind("this cars' count is 0, outside 1 to 50", 0), 0u)
      << found[0].message;
}

TEST(WrittenRecordsTest, EachPathFoundIsWarnedAtItsFieldAndListed) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.id);
    bool listed = false;
    for (const SilentPath& p : SilentPaths()) {
      if (row.id == std::string(p.id)) {
        listed = true;
        EXPECT_TRUE(p.by_comparison);
        EXPECT_EQ(p.told, row.told);
      }
    }
    EXPECT_TRUE(listed);
    const std::vector<Diagnostic> found = Check(&row.edit);
    bool at_field = false;
    for (const Diagnostic& d : found) {
      at_field = at_field || (d.warning_class == row.told && d.place.line == row.line &&
                              d.place.column == row.column);
    }
    EXPECT_TRUE(at_field) << Listed(found);
  }
}

// The comparison reads the plan, not the reader: a text set beside a plan
// whose curves turn otherwise is told at each curve so held.
TEST(WrittenRecordsTest, ACurveThePlanTurnsOtherwiseIsToldAtItsField) {
  testing::BuiltInSource source = testing::BuiltInScenarioSource();
  testing::BuiltInSource other = testing::BuiltInScenarioSource();
  std::string& text = *other.input.line_text;
  text.replace(text.find("curvad2,  2400,  800"), 20, "curvas5,  2400,  600");
  Compilation c;
  CompileScenario(other.input, other.state, c);
  ASSERT_EQ(other.state.error_code, kErrNone);
  DiagnosticSink sink;
  WarnWrittenAgainstStored(source.input, c, sink);
  bool keyword = false;
  for (const Diagnostic& d : sink.diagnostics()) {
    keyword = keyword || (d.place.line == 26 && d.place.column == 1 &&
                          d.message.find("left, radius class 5") != std::string::npos);
  }
  EXPECT_TRUE(keyword) << Listed(sink.diagnostics());
}

// A header record or an abbattimento set beside files compiled from other
// values is told at the field the files hold otherwise (at the keyword when
// nothing of it is held): the comparison reads the station table and the
// grid, not the reader.
TEST(WrittenRecordsTest, AHeaderOrAbbattimentoHeldOtherwiseIsToldAtItsField) {
  struct Case {
    Edit compiled;  // the edit of the text the files are compiled from
    Edit checked;   // the edit of the text set beside them
    WarningClass told;
    int line;
    int column;
  };
  const Case cases[] = {
      {{false, "sabbia,    100", "sabbia,    90"}, {false, "", ""}, WarningClass::kStoredValue, 5,
       12},
      {{false, "orologio,    8", "orologio,    9"}, {false, "", ""}, WarningClass::kStoredValue,
       6, 14},
      {{true, "progressiva chilometrica uno,    0,    0,    0",
        "progressiva chilometrica uno,    5000,    250,    1"},
       {true, "progressiva chilometrica uno,    0,    0,    0",
        "progressiva chilometrica uno,    5000,    350,    1"},
       WarningClass::kStoredValue,
       16,
       1},
      {{false, "[codici]", "[codici]\r\nabbattimento,   5000,   7"},
       {false, "[codici]", "[codici]\r\nabbattimento,   5000,   9"},
       WarningClass::kStoredValue,
       57,
       25},
      {{false, "[codici]", "[codici]\r\nabbattimento,   5000,   7"},
       {false, "[codici]", "[codici]\r\nabbattimento,   5000,   0"},
       WarningClass::kNoEffect,
       57,
       1},
  };
  const auto apply = [](const Edit& edit, testing::BuiltInSource& source) {
    if (*edit.find == '\0') return;
    std::string& text = edit.line ? *source.input.line_text : *source.input.train_text;
    text.replace(text.find(edit.find), std::string(edit.find).size(), edit.replace);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.compiled.replace);
    testing::BuiltInSource compiled = testing::BuiltInScenarioSource();
    testing::BuiltInSource checked = testing::BuiltInScenarioSource();
    apply(k.compiled, compiled);
    apply(k.checked, checked);
    Compilation c;
    CompileScenario(compiled.input, compiled.state, c);
    ASSERT_EQ(compiled.state.error_code, kErrNone);
    DiagnosticSink sink;
    WarnWrittenAgainstStored(checked.input, c, sink);
    bool at_field = false;
    for (const Diagnostic& d : sink.diagnostics()) {
      at_field = at_field || (d.warning_class == k.told && d.place.line == k.line &&
                              d.place.column == k.column);
    }
    EXPECT_TRUE(at_field) << Listed(sink.diagnostics());
  }
}

// The format's rules (the audit's) on the records the comparison reads back
// stay silent: the kilometre references reordered and raised by 100, no
// repetition stretch, an abbattimento of 0, a background at the route's end.
TEST(WrittenRecordsTest, TheRulesOnHeaderRecordsStaySilent) {
  const Edit edits[] = {
      {true, "progressiva chilometrica uno,    0,    0,    0",
       "progressiva chilometrica uno,    5000,    250,    1"},
      {true, "progressiva chilometrica due,    0,    0,    0",
       "progressiva chilometrica due,    900,    50,    0"},
      {true, "ripetizione segnali 4 codici,    800,    29000",
       "ripetizione segnali 4 codici,    800,    0"},
      {true, "sfondo tre,    33000", "sfondo tre,    40000"},
      {false, "[codici]", "[codici]\r\nabbattimento,   5000,   0"},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.replace);
    const std::vector<Diagnostic> found = Check(&edit);
    EXPECT_TRUE(found.empty()) << Listed(found);
  }
}

TEST(WrittenRecordsTest, EveryPathTheComparisonFindsHasARow) {
  for (const SilentPath& p : SilentPaths()) {
    if (!p.by_comparison) continue;
    bool row = false;
    for (const Row& r : kRows) row = row || r.id == std::string(p.id);
    EXPECT_TRUE(row) << p.id;
  }
}

// Every fuzz corpus input that compiles is checked, with and without the
// route plan, without a fault; an input that then shows no warning at all
// decompiles to texts that give its bytes back.
TEST(WrittenRecordsTest, EveryCorpusInputIsCheckedAndACleanOneDecompilesBack) {
  const std::filesystem::path corpus =
      std::filesystem::path(SC_SOURCE_DIR) / "fuzz" / "corpus" / "compile_fuzz";
  int checked = 0, clean = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const TextPair texts = SplitTextPair(testing::ReadFileOrDie(entry.path().string()));
    for (int32_t flag : {0, 1}) {
      RunState state;
      state.line_name = "Fuzz";
      state.train_number = "1";
      state.compile_flag = flag;
      Compilation c;
      DiagnosticSink sink;
      const CompileInput input{"line", texts.line, "train", texts.train};
      const CompileOutcome outcome = CompileScenario(input, state, c, &sink);
      if (state.error_code != kErrNone || !HasCompiledOutput(outcome, c)) continue;
      ++checked;
      WarnWrittenAgainstStored(input, c, sink);
      if (sink.warning_count() != 0) continue;
      ++clean;
      const std::optional<CompiledBytes> bytes = CompileToBytes(texts.line, texts.train, state);
      ASSERT_TRUE(bytes.has_value()) << entry.path();
      EXPECT_EQ(CheckRoundTrip(*bytes).message(), "")
          << entry.path() << " with compile flag " << flag;
    }
  }
  EXPECT_GT(checked, 0);
  std::cout << "written against stored: " << checked << " compiles checked, " << clean
            << " without a warning\n";
}

// The object records of a text as read (signals, slowdowns, boards, signs),
// each as its fields' values, the text's bytes standing for a text field.
// A signal's time counts only when sx is 2: otherwise no byte holds it (a
// rule of the format).
std::multimap<std::string, std::vector<std::string>> ObjectRecords(ScenarioFile file,
                                                                   const std::string& text) {
  std::multimap<std::string, std::vector<std::string>> records;
  const FileAnnotation a = AnnotateFile(file, text);
  for (const AnnotatedRecord& r : a.records) {
    const std::string name = r.format->name;
    if (name != "signal" && name != "slowdown" && name != "maximum-speed board" && name != "sign")
      continue;
    if (!r.complete || r.values.size() != r.format->fields.size()) continue;
    std::vector<std::string> values;
    for (size_t i = 0; i < r.values.size(); ++i) {
      const FieldFormat& field = r.format->fields[i];
      const std::string& written = a.fields[static_cast<size_t>(r.values[i])].span.text;
      if (field.type == FieldType::kText) {
        values.push_back(written);
        continue;
      }
      const std::optional<StoredValue> read = StoreFieldValue(field, written);
      values.push_back(read ? std::to_string(read->read) : written);
    }
    constexpr size_t kSx = 1, kTempo = 10;
    if (name == "signal" && values[kSx] != "2") values[kTempo] = "0";
    // A board keeps each category's pair as one number (a rule of the
    // format: "board-speed-pair"): the pairs count as that number.
    if (name == "maximum-speed board") {
      constexpr size_t kPairs[3][2] = {{1, 5}, {2, 6}, {3, 7}};
      for (const auto& [left, right] : kPairs) {
        values[left] = std::to_string(
            PackBoardSpeeds(std::stoi(values[left]), std::stoi(values[right])));
        values[right] = "";
      }
    }
    records.emplace(name, values);
  }
  return records;
}

// Variants of the built-in scenario with its objects' values drawn anew, from
// a fixed seed, within and beyond what their fields pack without a carry:
// every variant the compiler and the comparison pass without a warning
// decompiles to the very object records written, so no warning means that
// what was written is what the files hold; a variant within is never warned.
TEST(WrittenRecordsTest, AVariantWithoutAWarningDecompilesToTheRecordsWritten) {
  std::mt19937 random(1212);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // A third of the variants draw beyond what packs without a carry, and
  // move positions off their 50 m step.
  bool wild = false;
  const auto mostly = [&](int low, int high, int beyond) {
    return wild && pick(0, 19) == 0 ? pick(low - beyond, high + beyond) : pick(low, high);
  };
  const auto values = [&](const std::vector<int>& v) {
    std::string out;
    for (int x : v) out += ", " + std::to_string(x);
    return out;
  };
  int clean = 0, variants = 0;
  for (int variant = 0; variant < 60; ++variant) {
    wild = variant % 3 == 0;
    testing::BuiltInSource source = testing::BuiltInScenarioSource();
    std::string& line = *source.input.line_text;
    std::string& train = *source.input.train_text;
    // Each record line of these keywords gets new values at its own position,
    // moved now and then off its 50 m step.
    const auto redraw = [&](std::string& text, const std::string& keyword, auto draw) {
      for (size_t at = text.find(keyword); at != std::string::npos;
           at = text.find(keyword, at + 1)) {
        if (at != 0 && text[at - 1] != '\n') continue;
        const size_t end = text.find("\r\n", at);
        const size_t comma = text.find(',', at);
        const int position = std::stoi(text.substr(comma + 1));
        const int moved = position + (wild && pick(0, 19) == 0 ? pick(-20, 20) : 0);
        text.replace(at, end - at, keyword + ", " + std::to_string(moved) + draw());
      }
    };
    redraw(train, "segnale", [&] {
      const int sx = mostly(0, 2, 2);
      return values({sx, mostly(0, 9, 6), mostly(0, 9, 6), mostly(0, 9, 6), mostly(0, 9, 3),
                     mostly(0, 2, 2), mostly(0, 9, 6), mostly(0, 9, 6), mostly(0, 9, 6),
                     sx == 2 ? pick(101, 255) : 0});
    });
    redraw(line, "indicatori_vmax", [&] {
      const auto speed = [&] { return 5 * pick(4, 40); };
      return values({speed(), speed(), speed(), mostly(0, 9, 4), speed(), speed(), speed(),
                     mostly(0, 9, 4)});
    });
    redraw(train, "rallentamento", [&] {
      const int length = wild && pick(0, 1) == 0 ? pick(60, 500) : 50 * pick(2, 10);
      return values({5 * pick(2, 30), length, pick(0, 3), pick(0, 1), pick(0, 40)});
    });
    ++variants;
    Compilation c;
    DiagnosticSink sink;
    CompileScenario(source.input, source.state, c, &sink);
    if (source.state.error_code != kErrNone || !c.grid) continue;
    WarnWrittenAgainstStored(source.input, c, sink);
    if (sink.warning_count() != 0) {
      // Values that pack without a carry, at their cells' metres, are held
      // as written.
      EXPECT_TRUE(wild) << "variant " << variant << ": " << sink.diagnostics().front().message;
      continue;
    }
    ++clean;
    const std::optional<CompiledBytes> bytes = CompileToBytes(line, train, source.state);
    ASSERT_TRUE(bytes.has_value());
    DecompiledScenario out;
    ASSERT_TRUE(Decompile(ScenarioFilesOf(*bytes), "test", &out).ok());
    EXPECT_EQ(ObjectRecords(ScenarioFile::kLine, out.line_text),
              ObjectRecords(ScenarioFile::kLine, line))
        << "variant " << variant;
    EXPECT_EQ(ObjectRecords(ScenarioFile::kTrain, out.train_text),
              ObjectRecords(ScenarioFile::kTrain, train))
        << "variant " << variant;
  }
  std::cout << "written against stored: " << clean << " of " << variants
            << " variants of the built-in scenario without a warning\n";
  EXPECT_GT(clean, 20);
}

}  // namespace
}  // namespace sc
