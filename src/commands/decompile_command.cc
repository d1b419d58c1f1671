#include "commands/decompile_command.h"

#include <memory>
#include <optional>

#include "compiler/input_limits.h"
#include "decompiler/decompile.h"
#include "documents/documents.h"
#include "platform/paths.h"
#include "platform/text_1252.h"
#include "run/output_folder.h"
#include "run/report.h"
#include "run/scenario_names.h"

namespace sc {
namespace {

// plan_path is set only when a plan argument is given and is not "-". `plan` is filled only then.
struct Inputs {
  std::optional<std::string> plan_path;
  std::string station_path, grid_path;
  std::unique_ptr<FileView> plan;
  std::string stations, grid;
};

bool ReadInputs(Env& env, const std::vector<std::string>& paths, Inputs* in, std::ostream& err) {
  if (paths.size() != 2 && paths.size() != 3) {
    err << kProgram
        << "decompile takes [LINE_DAT] SIM DAT (LINE_DAT \"-\" or left out: no route "
           "plan)\n";
    return false;
  }
  // The last two arguments are always the station file and then the grid, so {"-", "a.sim",
  // "a.dat"} and {"a.sim", "a.dat"} both give no plan.
  in->station_path = paths[paths.size() - 2];
  in->grid_path = paths[paths.size() - 1];
  if (paths.size() == 3 && paths[0] != "-") in->plan_path = paths[0];
  // Prints a failed status and returns whether the step succeeded, so the reads chain with && and
  // stop at the first failure.
  const auto reported = [&](const Status& s) {
    if (!s.ok()) err << kProgram << s.message() << "\n";
    return s.ok();
  };
  const auto read = [&](const std::string& path, std::string* bytes) {
    return reported(env.ReadFile(path, kMaxCompiledFileBytes, bytes));
  };
  // The plan, the one large file, is read once and in place.
  if (in->plan_path &&
      !reported(env.ReadFileView(*in->plan_path, kMaxCompiledFileBytes, &in->plan)))
    return false;
  // The grid is read only if the station file was read.
  return read(in->station_path, &in->stations) && read(in->grid_path, &in->grid);
}

// A file's name as the preamble shows it: Windows-1252, like the text.
std::string PreambleName(const std::string& path) { return Cp1252ForEditor(BaseName(path)); }

// The name part of the output files: given, or the one stored (spelt the
// platform's way). nullopt, with a message on `err`, when it cannot be a
// file name.
std::optional<std::string> NamePart(const std::optional<std::string>& given, const std::string& stored,
                     const char* what, const char* option, std::ostream& err) {
  // An explicit --line or --train value is used exactly as given; otherwise the name stored in the
  // files is used, converted with NativeText.
  const std::string name = given ? *given : NativeText(stored);
  const Status problem = CheckNamePart(name);
  if (problem.ok()) return name;
  err << kProgram << "the " << what << " '" << name << "' cannot name a file (" << problem.message()
      << "); give " << option << "\n";
  return std::nullopt;
}

void ReportPlaces(const DecompiledScenario& texts, std::ostream& err) {
  for (const IrreproduciblePlace& p : texts.places.shown()) {
    err << NativeText(p.file) << ": byte offset " << p.offset << ": warning: " << p.field << " "
        << p.what << "; no text gives it\n";
  }
  // For each file, only a count is printed for the places not listed one by one.
  for (const auto& [file, count] : texts.places.more()) {
    err << NativeText(file) << ": " << count << " more places no text gives\n";
  }
}

}  // namespace

int RunDecompileCommand(Env& env, const DecompileRequest& request, const std::string& program,
                        std::ostream& out, std::ostream& err) {
  Inputs in;
  if (!ReadInputs(env, request.compiled, &in, err)) return kExitUsageOrIo;
  CompiledScenarioFiles files;
  if (in.plan) {
    files.plan = in.plan->bytes();
    // The preamble gets only the base name of each file, not its folder.
    files.plan_name = PreambleName(*in.plan_path);
  }
  files.stations = in.stations;
  files.station_name = PreambleName(in.station_path);
  files.grid = in.grid;
  files.grid_name = PreambleName(in.grid_path);
  DecompiledScenario texts;
  const Status decompiled = Decompile(files, program, &texts);
  if (!decompiled.ok()) {
    err << kProgram << NativeText(decompiled.message()) << "\n";
    return kExitUsageOrIo;
  }
  // Both names are checked before either failure returns, so one run reports both problems.
  const std::optional<std::string> line_part =
      NamePart(request.line_name, texts.line_name, "line name", "--line", err);
  const std::optional<std::string> train_part =
      NamePart(request.train_number, texts.train_number, "train number", "--train", err);
  if (!line_part || !train_part) return kExitUsageOrIo;
  const std::string& line = *line_part;
  const std::string& train = *train_part;

  // Without an output folder, the texts go next to the station file.
  const std::string folder = request.out_dir.empty() ? FolderOf(in.station_path) : request.out_dir;
  const std::vector<std::pair<std::string, const std::string*>> outputs = {
      {JoinPath(folder, LineDescriptionFileName(line)), &texts.line_text},
      {JoinPath(folder, TrainServiceFileName(line, train)), &texts.train_text}};
  std::vector<std::string> inputs = {in.station_path, in.grid_path};
  if (in.plan_path) inputs.push_back(*in.plan_path);
  // The two output paths, every input path and `force` are checked together, before any warning is
  // printed or any file written.
  const Status fits =
      CheckOutputFiles(env, {outputs[0].first, outputs[1].first}, inputs, request.force);
  if (!fits.ok()) {
    err << kProgram << fits.message() << "\n";
    return kExitUsageOrIo;
  }
  // Warnings for irreproducible places come only after the outputs are known to fit, and before
  // the write.
  ReportPlaces(texts, err);
  // The two texts are a pair: written as a set.
  Status s = WriteOutputSet(env, folder, outputs, err);
  if (!s.ok()) {
    err << kProgram << s.message() << "\n";
    return kExitUsageOrIo;
  }
  for (const auto& output : outputs) out << "wrote " << output.first << "\n";
  // files.plan stays unset when the plan was left out.
  if (!files.plan) err << "note: no route plan given: no curve record recovered\n";
  if (texts.compile_error != kErrNone) {
    err << "note: compiling the texts sets error " << texts.compile_error << ": "
        << ErrorText(texts.compile_error) << "\n";
  }
  // When an override changed a name, the note gives the stored names; compiling with those names
  // gives the same bytes.
  if (line != NativeText(texts.line_name) || train != NativeText(texts.train_number)) {
    err << "note: the files were compiled as line '" << NativeText(texts.line_name) << "', train '"
        << NativeText(texts.train_number) << "': compile with --line '"
        << NativeText(texts.line_name) << "' --train '" << NativeText(texts.train_number)
        << "' to get the same bytes\n";
  }
  // The texts are already written at this point; a non-zero status still tells that they are only
  // the nearest match.
  if (!texts.places.empty()) {
    err << texts.places.total() << " places no text gives; the texts are the nearest\n";
    return kExitIrreproducible;
  }
  return kExitClean;
}

}  // namespace sc
