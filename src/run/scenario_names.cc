/*
 * Takes a line name and a train number from file names, checks that a name is usable as a
 * file-name part, and stores both names in RunState as Windows-1252 text. LineNameFromFile and
 * TrainNumberFromFile strip their endings from the base name, and the train number is found after
 * the line name when one is given. SetScenarioNames converts each name through NameAsText. It
 * keeps the name as given in a file-part field only when the stored text differs from it.
 */
#include "run/scenario_names.h"

#include "documents/documents.h"
#include "platform/native_text.h"
#include "platform/paths.h"
#include "platform/text_1252.h"

namespace sc {
namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::optional<std::string> LineNameFromFile(const std::string& path) {
  const std::string base = BaseName(path);
  // A base name that is exactly the ending would give an empty line name, so it counts as no
  // match.
  if (!EndsWith(base, kLineDescriptionEnding) || base.size() == kLineDescriptionEnding.size()) {
    return std::nullopt;
  }
  return base.substr(0, base.size() - kLineDescriptionEnding.size());
}

std::optional<std::string> TrainNumberFromFile(const std::string& path,
                                               const std::optional<std::string>& line_name) {
  const std::string base = BaseName(path);
  if (!EndsWith(base, kTrainServiceEnding)) return std::nullopt;
  const std::string stem = base.substr(0, base.size() - kTrainServiceEnding.size());
  // With line name "Main" and stem "Main_12_A", this yields "12_A". The fallback below would cut
  // at the last underscore and give only "A".
  if (line_name && stem.size() > line_name->size() + 1 &&
      stem.compare(0, line_name->size(), *line_name) == 0 && stem[line_name->size()] == '_') {
    return stem.substr(line_name->size() + 1);
  }
  size_t underscore = stem.rfind('_');
  // No underscore, or one at the very end as in "Main_", leaves no number to return.
  if (underscore == std::string::npos || underscore + 1 == stem.size()) return std::nullopt;
  return stem.substr(underscore + 1);
}

// Bytes from 0x80 up pass, so UTF-8 or Windows-1252 letters are allowed. Only path separators,
// control bytes and the names "." and ".." are refused.
Status CheckNamePart(const std::string& name) {
  if (name.empty()) return Status::Invalid("is empty");
  if (name == "." || name == "..") return Status::Invalid("is \"" + name + "\"");
  for (char c : name) {
    // The unsigned copy keeps a signed char above 0x7F from comparing below 0x20.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') return Status::Invalid("contains \"" + std::string(1, c) + "\"");
    if (u < 0x20 || u == 0x7F) return Status::Invalid("contains a control character");
  }
  return Status::Ok();
}

namespace {

// The Windows-1252 text of a name spelt the platform's way.
Status NameAsText(const std::string& native, const char* what, std::string* text) {
  if (NativeTextIsCp1252()) {
    *text = native;
    return Status::Ok();
  }
  std::string offender;
  switch (Cp1252FromUtf8(native, text, &offender)) {
    case Cp1252Conversion::kConverted: return Status::Ok();
    // Text that is not UTF-8 is kept byte for byte, as if it were already Windows-1252.
    case Cp1252Conversion::kNotUtf8: *text = native; return Status::Ok();
    case Cp1252Conversion::kNoByte: break;
  }
  return Status::Invalid(std::string("the ") + what + " \"" + native + "\" holds \"" + offender +
                         "\", which Windows-1252 cannot write; the simulator reads names in "
                         "Windows-1252");
}

}  // namespace

Status SetScenarioNames(const std::string& line, const std::string& train, RunState& state) {
  Status problem = NameAsText(line, "line name", &state.line_name);
  // The train number is converted only when the line name succeeded. The file parts below are set
  // either way.
  if (problem.ok()) problem = NameAsText(train, "train number", &state.train_number);
  // An empty file part means the stored name is spelt the same as the given one.
  state.line_file_part = state.line_name == line ? std::string() : line;
  state.train_file_part = state.train_number == train ? std::string() : train;
  return problem;
}

}  // namespace sc
