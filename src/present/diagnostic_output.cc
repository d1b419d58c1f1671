/*
 * Turns compiler diagnostics into text lines or JSON objects. DiagnosticLines splits a diagnostic
 * and its notes into place, head and text, and DiagnosticText joins these in the terminal's
 * encoding; DiagnosticJson builds its own object with UTF-8 texts instead. WriteDiagnostics
 * streams either form and counts severities for the text summary. WriteCompileReport and
 * FormatDiagnostic choose which diagnostics to pass in.
 */
#include "present/diagnostic_output.h"

#include <nlohmann/json.hpp>

#include "platform/text_1252.h"

namespace sc {
namespace {

using Json = nlohmann::ordered_json;

std::string PlacePrefix(const SourcePlace& place) {
  if (place.file.empty()) return "";
  std::string out = place.file;
  if (place.line > 0) {
    out += ":" + std::to_string(place.line);
    if (place.column > 0) out += ":" + std::to_string(place.column);
  }
  return out + ": ";
}

// Unlike the text prefix, the JSON writes every place field, zeros included.
Json PlaceJson(const SourcePlace& place) {
  Json j;
  j["file"] = place.file;
  j["line"] = place.line;
  j["column"] = place.column;
  j["end_column"] = place.end_column;
  return j;
}

// Only exactly 1 is singular: 1 gives "1 warning", and 0 or 2 give "0 warnings" or "2 warnings".
std::string Plural(int n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

std::vector<DiagnosticLine> DiagnosticLines(const Diagnostic& d) {
  std::vector<DiagnosticLine> lines;
  // An error's text comes from DiagnosticMessage and not d.message; the test shows that text
  // carrying the position, such as " (position 2800 m)".
  if (d.severity == Severity::kError) {
    // An error raised outside the compile (a file not read) has no code.
    const std::string head = d.code != kErrNone ? "error " + std::to_string(d.code) : "error";
    lines.push_back({PlacePrefix(d.place), head, DiagnosticMessage(d)});
  } else if (d.severity == Severity::kWarning) {
    lines.push_back({PlacePrefix(d.place), "warning",
                     d.message + " [-W" + WarningClassName(d.warning_class) + "]"});
  } else {
    lines.push_back({PlacePrefix(d.place), "note", d.message});
  }
  for (const DiagnosticNote& note : d.notes) {
    lines.push_back({PlacePrefix(note.place), "note", note.message});
  }
  return lines;
}

std::string DiagnosticText(const Diagnostic& d) {
  std::string out;
  for (const DiagnosticLine& line : DiagnosticLines(d)) {
    out += line.place + line.head + ": " + NativeText(line.text) + "\n";
  }
  return out;
}

std::string DiagnosticJson(const Diagnostic& d) {
  Json j = PlaceJson(d.place);
  j["severity"] = SeverityName(d.severity);
  j["class"] = d.severity == Severity::kWarning ? WarningClassName(d.warning_class) : "";
  j["code"] = d.code;
  j["message"] = Utf8From1252(DiagnosticMessage(d));
  Json notes = Json::array();
  for (const DiagnosticNote& note : d.notes) {
    Json n = PlaceJson(note.place);
    n["message"] = Utf8From1252(note.message);
    notes.push_back(std::move(n));
  }
  j["notes"] = std::move(notes);
  // The replace handler turns bytes that are not valid UTF-8 into replacement characters rather
  // than letting dump throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void WriteDiagnostics(const std::vector<Diagnostic>& diagnostics, DiagnosticFormat format,
                      std::ostream& out) {
  int warnings = 0;
  int errors = 0;
  for (const Diagnostic& d : diagnostics) {
    if (format == DiagnosticFormat::kJson) {
      out << DiagnosticJson(d) << "\n";
    } else {
      out << DiagnosticText(d);
    }
    // Each comparison adds 0 or 1.
    warnings += d.severity == Severity::kWarning;
    errors += d.severity == Severity::kError;
  }
  // Any warning gets the count, one as much as several; an error alone is
  // the one line the exit status promises.
  if (format == DiagnosticFormat::kText && warnings > 0) {
    std::string summary;
    if (warnings > 0) summary = Plural(warnings, "warning");
    // With 2 warnings and 1 error, this yields "2 warnings and 1 error".
    if (errors > 0) summary += (summary.empty() ? "" : " and ") + Plural(errors, "error");
    out << summary << " generated.\n";
  }
}

void WriteCompileReport(const CompileOutcome& outcome, const RunState& state,
                        const DiagnosticSink& sink, DiagnosticFormat format, std::ostream& out) {
  // With the reserved-place message, the sink's diagnostics are written as they stand and the
  // Errore line comes last; otherwise CompileDiagnostics decides what the sink and the run state
  // contribute.
  if (outcome.message) {
    WriteDiagnostics(sink.diagnostics(), format, out);
    out << ErroreText(*outcome.message) << "\n";
    return;
  }
  WriteDiagnostics(CompileDiagnostics(sink, state), format, out);
}

std::string FormatDiagnostic(const RunState& state) {
  std::optional<Diagnostic> error = ErrorDiagnostic(state, nullptr);
  if (!error) return "";
  std::string text = DiagnosticText(*error);
  // DiagnosticLines always yields at least one line, so the text ends in "\n" and pop_back is
  // never called on an empty string. With notes, only the final line end goes, and the earlier
  // lines stay joined by "\n".
  text.pop_back();  // the line end
  return text;
}

// The leading space is part of the line as written.
std::string ErroreText(ReservedPlaceMessage message) { return " " + MessageText(message); }

}  // namespace sc
