/*
 * Checks the annotation walk against the built-in scenario and against small hand-written texts:
 * every field gets a role, values carry their record and field index, read failures end the walk,
 * and the file kind is told from content. FieldAt and RecordName look fields up by place and name
 * their record.
 */
#include "compiler/record_lines.h"

#include <gtest/gtest.h>

#include "documents/documents.h"

namespace sc {
namespace {

// The field whose span covers the column on that line (begin inclusive, end exclusive, both
// counted from 0); null when none.
const AnnotatedField* FieldAt(const FileAnnotation& a, int line, int column) {
  for (const AnnotatedField& f : a.fields) {
    if (f.span.line == line && f.span.begin <= column && column < f.span.end) return &f;
  }
  return nullptr;
}

// Empty for a field that belongs to no record, such as a section marker or preamble.
std::string RecordName(const FileAnnotation& a, const AnnotatedField& f) {
  return f.record < 0 ? "" : a.records[static_cast<size_t>(f.record)].format->name;
}

// The built-in scenario: every keyword field is a record, a section marker,
// preamble text or a skipped dash field; every record is complete.
TEST(RecordLines, BuiltInScenarioIsReadWhole) {
  std::vector<Document> docs = ScenarioDocuments("Vastro - Dreo", "2001");
  // docs[0] is walked as the line description and docs[1] as the train file.
  for (auto [file, bytes] : {std::pair{ScenarioFile::kLine, docs[0].bytes},
                             std::pair{ScenarioFile::kTrain, docs[1].bytes}}) {
    FileAnnotation a = AnnotateFile(file, bytes);
    EXPECT_TRUE(a.failure.empty()) << a.failure;
    for (const AnnotatedField& f : a.fields)
      EXPECT_NE(f.role, FieldRole::kUnknown) << f.span.line << ": " << f.span.text;
    EXPECT_EQ(a.fields.back().role, FieldRole::kLast);
    for (const AnnotatedRecord& r : a.records) {
      EXPECT_TRUE(r.complete);
      EXPECT_EQ(r.values.size(), r.format->fields.size());
    }
  }
  FileAnnotation train = AnnotateFile(ScenarioFile::kTrain, docs[1].bytes);
  int stations = 0;
  for (const AnnotatedRecord& r : train.records)
    stations += std::string(r.format->name) == "station";
  EXPECT_EQ(stations, 10);
}

TEST(RecordLines, FieldsCarryTheirPlaceAndName) {
  const std::string text =
      "comment, with - dash\r\n[generale]\r\n"
      "orologio,    8               0             0 \r\n"
      "segnal,    1450\r\n"
      "stazione,    3400, 22\r\n  600,  0, 0, 0,  0,0,0,  4,1,1,    0,   0, 0, 0, Montanaro\r\n"
      "[fine]\r\n";
  FileAnnotation a = AnnotateFile(ScenarioFile::kTrain, text);
  ASSERT_TRUE(a.failure.empty()) << a.failure;
  EXPECT_EQ(FieldAt(a, 0, 0)->role, FieldRole::kPreamble);
  EXPECT_EQ(FieldAt(a, 1, 0)->role, FieldRole::kSection);
  // Numbers separated by blanks alone.
  const AnnotatedField* minutes = FieldAt(a, 2, 29);
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(minutes->span.text, "0");
  EXPECT_EQ(minutes->field_index, 1);
  // A misspelt keyword is ignored, and so is its number.
  EXPECT_EQ(FieldAt(a, 3, 0)->role, FieldRole::kUnknown);
  EXPECT_EQ(FieldAt(a, 3, 0)->span.end, 6);
  // "1450" (columns 11 to 14) is read as the next keyword field, and no record test passes it.
  EXPECT_EQ(FieldAt(a, 3, 12)->role, FieldRole::kUnknown);
  // A record takes its missing fields from the next line.
  const AnnotatedField* length = FieldAt(a, 5, 2);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(RecordName(a, *length), "station");
  EXPECT_EQ(length->field_index, 2);
  EXPECT_EQ(a.fields.back().span.text, "[fine]");
  EXPECT_EQ(a.fields.back().role, FieldRole::kLast);
}

TEST(RecordLines, ReadFailuresEndTheWalk) {
  FileAnnotation bad =
      AnnotateFile(ScenarioFile::kTrain, "[generale]\r\nvelocita, 900, mille\r\n[fine]\r\n");
  EXPECT_NE(bad.failure.find("\"mille\""), std::string::npos) << bad.failure;
  ASSERT_GE(bad.failure_field, 0);
  // Column 15 of "velocita, 900, mille" is where "mille" starts, the value StoreFieldValue
  // rejects.
  EXPECT_EQ(bad.fields[static_cast<size_t>(bad.failure_field)].span.begin, 15);
  FileAnnotation cut = AnnotateFile(ScenarioFile::kTrain, "[generale]\r\nvelocita, 900");
  EXPECT_NE(cut.failure.find("ends inside the speed record"), std::string::npos) << cut.failure;
}

TEST(RecordLines, KindFromContent) {
  std::vector<Document> docs = ScenarioDocuments("Vastro - Dreo", "2001");
  EXPECT_EQ(ScenarioFileFromContent(docs[0].bytes), ScenarioFile::kLine);
  EXPECT_EQ(ScenarioFileFromContent(docs[1].bytes), ScenarioFile::kTrain);
  // No keyword test passes "hello", so both counts are 0 and the tie gives nullopt.
  EXPECT_EQ(ScenarioFileFromContent("hello"), std::nullopt);
}

}  // namespace
}  // namespace sc
