#include "inspect/scenario_source.h"

#include <memory>
#include <optional>
#include <string_view>

#include "compiler/compile.h"
#include "compiler/finalisation.h"
#include "compiler/input_limits.h"
#include "decompiler/decompile.h"
#include "documents/documents.h"
#include "platform/text_1252.h"
#include "present/diagnostic_output.h"
#include "run/report.h"
#include "run/scenario_job.h"
#include "run/scenario_names.h"
#include "run/version.h"

namespace sc {
namespace {

// Tells `message` on `err` and keeps it as the reason nothing is shown.
void Fail(ScenarioSource& source, const std::string& message, std::ostream& err) {
  err << kProgram << message << "\n";
  source.problem = message;
}

// Where a decompile gives the compiled files back byte for byte, its texts,
// compiled again in memory, say which record wrote each cell: the source
// then shows them as the records, named as `decompile` would write them.
void AttachDecompiledRecords(std::optional<std::string_view> plan, const std::string& stations,
                             const std::string& grid, ScenarioSource& source) {
  CompiledScenarioFiles files;
  if (plan) files.plan = *plan;
  files.stations = stations;
  files.grid = grid;
  DecompiledScenario texts;
  if (!Decompile(files, std::string("scenario-compiler ") + kProgramVersion, &texts).ok() ||
      !texts.places.empty()) {
    return;
  }
  CompileRequest request;
  request.line_file = LineDescriptionFileName(source.line_name);
  request.train_file = TrainServiceFileName(source.line_name, source.train_number);
  request.texts = {texts.line_text, texts.train_text};
  request.naming = ScenarioNaming::kGivenAsText;
  request.line_name = texts.line_name;
  request.train_number = texts.train_number;
  // compile_flag is 1 only when a route plan was given.
  request.compile_flag = plan ? 1 : 0;
  // source owns the provenance; the request holds only a pointer to it, which the compile records
  // into.
  source.provenance = std::make_unique<Provenance>();
  request.provenance = source.provenance.get();
  const ScenarioCompile job = CompileInMemory(request);
  source.compile_state = job.state;
  // Without a grid, the data from the compiled files stays, though compile_state and provenance
  // are already set.
  if (!job.compilation.grid) return;
  source.data = PreviewFromCompilation(job.compilation);
  source.texts = {{request.line_file, texts.line_text}, {request.train_file, texts.train_text}};
}

ScenarioSource FromCompiled(Env& env, const std::vector<std::string>& paths, bool records,
                            std::ostream& err) {
  ScenarioSource source;
  source.status = kExitUsageOrIo;
  // Two paths mean station and grid files with no route plan; three put the route plan first.
  if (paths.size() != 2 && paths.size() != 3) {
    Fail(source, "--from-compiled takes LINE_DAT SIM DAT (LINE_DAT \"-\" or left out: no route plan)",
         err);
    return source;
  }
  // Taking the last two paths finds the station and grid files the same way whether or not a route
  // plan leads.
  const std::string& sim = paths[paths.size() - 2];
  const std::string& dat = paths[paths.size() - 1];
  // The route plan, tens of megabytes, is read once and looked at in place.
  std::unique_ptr<FileView> plan_view;
  std::optional<std::string_view> plan;
  Status s;
  if (paths.size() == 3 && paths[0] != "-") {
    s = env.ReadFileView(paths[0], kMaxCompiledFileBytes, &plan_view);
    if (s.ok()) plan = plan_view->bytes();
    source.inputs.push_back(paths[0]);
  }
  std::string station_bytes, grid_bytes;
  // Each step runs only while s is ok, so the first failure's message is the one told.
  if (s.ok()) s = env.ReadFile(sim, kMaxCompiledFileBytes, &station_bytes);
  if (s.ok()) s = env.ReadFile(dat, kMaxCompiledFileBytes, &grid_bytes);
  PreviewData data;
  if (s.ok()) s = PreviewFromCompiledFiles(plan, station_bytes, grid_bytes, &data);
  if (!s.ok()) {
    Fail(source, s.message(), err);
    return source;
  }
  source.data = std::move(data);
  source.inputs.insert(source.inputs.end(), {sim, dat});
  source.folder = FolderOf(sim);
  // The names inside the files are Windows-1252; the output's file name
  // spells them the platform's way.
  source.line_name = NativeText(source.data->stations.line_name());
  source.train_number = NativeText(source.data->stations.train_number());
  // Records are attached after the names are set, since the recompile's file names are built from
  // them.
  if (records) AttachDecompiledRecords(plan, station_bytes, grid_bytes, source);
  source.status = kExitClean;
  return source;
}

ScenarioSource FromTexts(Env& env, const SourceRequest& request, std::ostream& err) {
  ScenarioSource source;
  source.inputs = {request.line_file, request.train_file};
  source.folder = FolderOf(request.line_file);
  CompileRequest compile;
  compile.line_file = request.line_file;
  compile.train_file = request.train_file;
  compile.naming = ScenarioNaming::kFiles;
  compile.compile_flag = 1;
  if (request.record_provenance) {
    source.provenance = std::make_unique<Provenance>();
    compile.provenance = source.provenance.get();
  }
  // The warning options are told once the files are read and named.
  DiagnosticSink sink;
  const Status usable = MakeDiagnosticSink(request.diagnostics, &sink);
  compile.before_compile = [&] { return usable; };
  compile.diagnostics = std::move(sink);
  compile.strict = request.diagnostics.strict;
  ScenarioCompile job = RunCompile(env, compile, err);
  source.status = CompileExitStatus(job);
  // A name or read failure leaves no texts to keep, so nothing past this point is filled.
  if (job.stopped == CompileStep::kName || job.stopped == CompileStep::kRead) {
    Fail(source, job.status.message(), err);
    return source;
  }
  source.texts = {{request.line_file, *job.input.line_text},
                  {request.train_file, *job.input.train_text}};
  source.line_name = job.line_name;
  source.train_number = job.train_number;
  source.compile_state = job.state;
  if (job.stopped == CompileStep::kSpell) {
    Fail(source, job.status.message(), err);
    return source;
  }
  // Past the earlier stops, a compile that did not run is the one before_compile stopped with the
  // warning options' failure.
  if (!job.compiled()) {
    err << kProgram << job.status.message() << "\n";
    source.problem = "the warning options cannot be used";
    return source;
  }
  source.diagnostics = job.Diagnostics();
  WriteCompileReport(job.outcome, job.state, job.diagnostics, request.diagnostics.format, err);
  // The reserved-place message is checked before --strict, so its text becomes problem instead of
  // the strict failure.
  if (source.status == kExitMessage) {
    source.problem = MessageText(*job.outcome.message);
    return source;
  }
  if (source.status == kExitStrict) {
    Fail(source, "warnings with --strict: nothing shown", err);
    return source;
  }
  // Without keep_compilation the compilation stays in job and is dropped on return.
  if (job.compilation.grid) {
    source.data = PreviewFromCompilation(job.compilation);
    if (request.keep_compilation) {
      source.compilation = std::make_unique<Compilation>(std::move(job.compilation));
    }
  } else {
    Fail(source, "no track grid was built; nothing to show", err);
    source.status = kExitCheckFailed;
  }
  return source;
}

// The output path: `requested`, or "<line>_<train><suffix>" in the source's
// folder; nullopt after a usage error (told on `err`).
std::optional<std::string> PresentationOutputPath(Env& env, const std::string& requested,
                                   const std::string& suffix, const ScenarioSource& source,
                                   std::ostream& err) {
  std::string path = requested;
  if (path.empty()) {
    // Both the line name and the train number must pass CheckNamePart before a default name is
    // built from them.
    for (const std::string& part : {source.line_name, source.train_number}) {
      if (!CheckNamePart(part).ok()) {
        err << kProgram
            << "no usable line name and train number for the output's name; give -o FILE\n";
        return std::nullopt;
      }
    }
    path = JoinPath(source.folder, TrainFileName(source.line_name, source.train_number, suffix));
  }
  // Both a string match and SameFile are checked, so a differently spelled path that names an
  // input is still refused.
  for (const std::string& input : source.inputs) {
    if (path == input || env.SameFile(path, input)) {
      err << kProgram << path << ": would overwrite an input file; choose another -o\n";
      return std::nullopt;
    }
  }
  return path;
}

}  // namespace

ScenarioSource LoadScenario(Env& env, const SourceRequest& request, std::ostream& err) {
  return request.compiled.empty()
             ? FromTexts(env, request, err)
             : FromCompiled(env, request.compiled, request.record_provenance, err);
}

int WritePresentation(Env& env, const std::string& requested, const std::string& suffix,
                      const ScenarioSource& source, const std::function<std::string()>& render,
                      std::ostream& out, std::ostream& err) {
  const std::optional<std::string> path =
      PresentationOutputPath(env, requested, suffix, source, err);
  if (!path) return kExitUsageOrIo;
  // render is called only once the output path is accepted.
  Status s = env.WriteFile(*path, render());
  if (!s.ok()) {
    err << kProgram << s.message() << "\n";
    return kExitUsageOrIo;
  }
  out << "wrote " << *path << "\n";
  // A successful write still returns the source's status, so a compile's nonzero status carries
  // through to the command's exit.
  return source.status;
}

}  // namespace sc
