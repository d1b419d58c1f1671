#include "decompiler/record_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "compiler/record_format.h"
#include "model/route_plan.h"

namespace sc {
namespace {

constexpr const char* kLineEnd = "\r\n";

// printf into a string; the records' numbers in the built-in files' columns.
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer,
                     n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

void Line(std::string& out, const std::string& text) { out += text + kLineEnd; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TextField(const std::string& text) {
  if (text.empty()) return text;
  const bool quote = text.find_first_of(",\r\n") != std::string::npos || IsBlank(text.front()) ||
                     IsBlank(text.back()) || text.front() == '"';
  return quote ? "\"" + text + "\"" : text;
}

std::string PreambleText(const std::vector<std::string>& lines) {
  std::string out;
  for (std::string line : lines) {
    for (char& c : line) {
      if (c == '[') c = '(';
      if (c == ']') c = ')';
      if (c == '"') c = '\'';
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    Line(out, line);
  }
  return out;
}

namespace {

// A record's section marker as the record table gives it.
void Section(std::string& out, const char* record) {
  Line(out, RecordSection(RecordNamed(record)));
}

// The curve keyword: the table's keyword test ("curva") with the side and
// the radius digit the record takes from it.
std::string CurveKeyword(const RecoveredCurve& c) {
  return std::string(RecordNamed("curve").contains[0]) + (c.left ? 's' : 'd') +
         kCurveClasses[c.radius_class - 1].digit;
}

// The repetition keyword with its number of codes in place of the table's.
std::string RepetitionKeyword(int codes) {
  const RecordFormat& r = RecordNamed("signal repetition");
  std::string keyword = r.keyword;
  const size_t digit = keyword.find_first_of(r.keyword_reads);
  if (digit != std::string::npos) keyword[digit] = static_cast<char>('0' + codes);
  return keyword;
}

}  // namespace

namespace {

// One field of a record as written: the record table's field name, its
// column (the separator before it and a printf layout of the number; for a
// text field, the separator alone) and its value.
struct FieldText {
  const char* field;
  const char* layout;
  int32_t number = 0;
  std::string text = {};
};

// A record's line: the keyword, then every field in the record table's
// order, each with the value given under its name (a field given none is
// left empty).
std::string RecordLine(const RecordFormat& record, const std::string& keyword,
                       const std::vector<FieldText>& values) {
  std::string line = keyword;
  for (const FieldFormat& field : record.fields) {
    const auto it = std::find_if(values.begin(), values.end(), [&](const FieldText& v) {
      return std::string_view(v.field) == field.name;
    });
    if (it == values.end()) {
      line += ",";
    } else if (field.type == FieldType::kText) {
      line += it->layout + TextField(it->text);
    } else {
      line += Format(it->layout, it->number);
    }
  }
  return line;
}

// A record written with its table keyword.
void Record(std::string& out, const char* record, const std::vector<FieldText>& values) {
  const RecordFormat& r = RecordNamed(record);
  Line(out, RecordLine(r, r.keyword, values));
}

std::vector<FieldText> SlowdownFields(const TrainRecords::Slowdown& d) {
  return {{"start", ",%8d", d.x},   {"speed", ",%6d", d.v}, {"length", ",%5d", d.l},
          {"f_tt", ",%2d", d.f_tt}, {"f_ta", ",%3d", d.f_ta}, {"d_v", ",%4d", d.d_v}};
}

std::vector<FieldText> SignalFields(const TrainRecords::Signal& g) {
  return {{"position", ",%8d", g.position}, {"sx", ",%4d", g.sx},   {"s1", ",%2d", g.s1},
          {"s2", ",%2d", g.s2},             {"s3", ",%3d", g.s3},   {"rapp", ",%2d", g.rapp},
          {"dx", ",%5d", g.dx},             {"d1", ",%3d", g.d1},   {"d2", ",%d", g.d2},
          {"d3", ",%d", g.d3},              {"tempo", ", %d", g.tempo}};
}

// The slowdowns and signals written at one place among the stations
// (TrainRecords::after_stations), each under its section marker; at the
// end both markers always, elsewhere only for what is there. Whether
// anything was written.
bool WriteObjectsAt(std::string& out, const TrainRecords& train, int32_t after_stations) {
  const bool always = after_stations == kAfterStations;
  bool wrote = false;
  const auto write = [&](const char* record, const auto& objects, auto fields) {
    const auto here = [&](const auto& o) { return o.after_stations == after_stations; };
    if (!always && std::none_of(objects.begin(), objects.end(), here)) return;
    Section(out, record);
    for (const auto& o : objects) {
      if (!here(o)) continue;
      Record(out, record, fields(o));
      wrote = true;
    }
  };
  write("slowdown", train.slowdowns, SlowdownFields);
  write("signal", train.signals, SignalFields);
  return wrote;
}

void WriteStation(std::string& out, const TrainRecords::Station& s) {
  Record(out, "station",
         {{"position", ",%8d", s.position},
          {"kind", ",%3d", s.kind},
          {"length", ",%5d", s.length},
          {"byte_1", ",%3d", s.byte_1},
          {"byte_5", ",%2d", s.byte_5},
          {"byte_4", ",%2d", s.byte_4},
          {"word_1", ",%3d", s.word_1},
          {"word_2", ",%d", s.word_2},
          {"byte_2", ",%d", s.byte_2},
          {"word_3", ",%3d", s.word_3},
          {"word_4", ",%d", s.word_4},
          {"word_5", ",%d", s.word_5},
          {"byte_3", ",%5d", s.byte_3},
          {"hours", ",%4d", s.hours},
          {"minutes", ",%2d", s.minutes},
          {"seconds", ",%2d", s.seconds},
          {"name", ", ", 0, s.name}});
}

}  // namespace

std::string LineDescriptionText(const std::string& preamble, const LineRecords& line) {
  const std::vector<const char*>& sections = SectionMarkers(ScenarioFile::kLine);
  constexpr const char* kHead = ",    %d";
  constexpr const char* kBody = ",  %d";
  std::string out = preamble;
  Line(out, sections.front());
  Record(out, "route length", {{"length", kHead, line.route_length}});
  const char* km_records[] = {"kilometre reference 1", "kilometre reference 2",
                              "kilometre reference 3"};
  for (int i = 0; i < 3; ++i) {
    const auto& km = line.km_references[static_cast<size_t>(i)];
    Record(out, km_records[i],
           {{"start", kHead, km[0]}, {"end", kHead, km[1]}, {"position", kHead, km[2]}});
  }
  Record(out, "background 1", {{"position", kHead, line.background_uno}});
  Record(out, "background 2", {{"position", kHead, line.background_due}});
  Record(out, "background 3", {{"position", kHead, line.background_tre}});
  const RecordFormat& repetition = RecordNamed("signal repetition");
  Line(out, RecordLine(repetition, RepetitionKeyword(line.repetition_codes),
                       {{"first", kHead, line.repetition_first},
                        {"last", kHead, line.repetition_last}}));
  Section(out, "curve");
  for (const RecoveredCurve& c : line.curves) {
    Line(out, RecordLine(RecordNamed("curve"), CurveKeyword(c),
                         {{"start", kBody, c.start}, {"length", kBody, c.length}}));
  }
  Section(out, "gradient");
  for (const ProfilePoint& g : line.gradients)
    Record(out, "gradient", {{"position", kBody, g.position}, {"value", kBody, g.value}});
  Section(out, "mountain");
  for (const auto& m : line.mountains) {
    Record(out, "mountain",
           {{"start", ",   %d", m.start}, {"end", kBody, m.end}, {"type", kBody, m.type}});
  }
  Section(out, "maximum-speed board");
  for (const auto& b : line.boards) {
    Record(out, "maximum-speed board",
           {{"position", kBody, b.position},
            {"vas", kBody, b.vas},
            {"vbs", kBody, b.vbs},
            {"vcs", kBody, b.vcs},
            {"strisces", kBody, b.strisces},
            {"vad", kBody, b.vad},
            {"vbd", kBody, b.vbd},
            {"vcd", kBody, b.vcd},
            {"strisced", kBody, b.strisced}});
  }
  Section(out, "sign");
  for (const auto& s : line.signs)
    Record(out, "sign", {{"position", kBody, s.position}, {"text", ",   ", 0, s.text}});
  Line(out, sections.back());
  return out;
}

std::string TrainServiceText(const std::string& preamble, const TrainRecords& train) {
  const std::vector<const char*>& sections = SectionMarkers(ScenarioFile::kTrain);
  constexpr const char* kHead = ",    %d";
  std::string out = preamble;
  Line(out, sections.front());
  Record(out, "cars", {{"count", kHead, train.cars}});
  Record(out, "braked mass", {{"percentage", kHead, train.braked_mass}});
  Record(out, "sand", {{"quantity", kHead, train.sand}});
  Record(out, "clock",
         {{"hours", kHead, train.clock_hours},
          {"minutes", kHead, train.clock_minutes},
          {"seconds", kHead, train.clock_seconds}});
  Section(out, "adhesion");
  for (const ProfilePoint& a : train.adhesions)
    Record(out, "adhesion", {{"position", ",%4d", a.position}, {"value", ",%7d", a.value}});
  Section(out, "speed");
  for (const ProfilePoint& v : train.speeds)
    Record(out, "speed", {{"position", ",%8d", v.position}, {"speed", ",%6d", v.value}});
  // Slowdowns and signals a station's end marker or countdown marks
  // replaced come before it, those that replaced a station's marks after
  // it; the station section is taken up again after each.
  WriteObjectsAt(out, train, kBeforeStations);
  Section(out, "station");
  for (size_t k = 0; k < train.stations.size(); ++k) {
    if (k > 0 && WriteObjectsAt(out, train, static_cast<int32_t>(k))) Section(out, "station");
    WriteStation(out, train.stations[k]);
  }
  WriteObjectsAt(out, train, kAfterStations);
  if (!train.abbattimenti.empty()) {
    Section(out, "abbattimento");
    for (const ProfilePoint& a : train.abbattimenti)
      Record(out, "abbattimento", {{"position", ",%8d", a.position}, {"value", ",%6d", a.value}});
  }
  // The section before the end, which the built-in scenario leaves empty.
  Line(out, sections[sections.size() - 2]);
  Line(out, sections.back());
  return out;
}

}  // namespace sc
