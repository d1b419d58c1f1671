#include "run/scenario_job.h"

#include <memory>
#include <utility>

#include "compiler/compiled_files.h"
#include "compiler/input_limits.h"
#include "decompiler/written_records.h"
#include "platform/mem_env.h"
#include "platform/paths.h"
#include "run/output_folder.h"
#include "run/output_lock.h"
#include "run/scenario_names.h"

namespace sc {
namespace {

// The names from the arguments, each "" to take it from its file's name,
// checked to be usable as parts of file names. The message tells how to
// give a name the files do not.
Status NameFromArguments(const CompileRequest& r, ScenarioCompile& job) {
  std::optional<std::string> line = r.line_name.empty() ? LineNameFromFile(r.line_file)
                                                        : std::optional<std::string>(r.line_name);
  std::optional<std::string> train = r.train_number.empty()
                                         ? TrainNumberFromFile(r.train_file, line)
                                         : std::optional<std::string>(r.train_number);
  if (!line) {
    return Status::Invalid("no line name: " + r.line_file +
                           " is not named <line>_linea.txt; give one with --line NAME");
  }
  if (!train) {
    return Status::Invalid("no train number: " + r.train_file +
                           " is not named <line>_<train>-.txt; give one with --train NUMBER");
  }
  for (auto [what, value] : {std::pair{"line name", *line}, std::pair{"train number", *train}}) {
    Status part = CheckNamePart(value);
    if (!part.ok()) {
      return Status::Invalid(std::string("the ") + what + " \"" + value + "\" " + part.message() +
                             "; it must be usable as part of a file name");
    }
  }
  job.line_name = *line;
  job.train_number = *train;
  return Status::Ok();
}

Status Name(const CompileRequest& r, ScenarioCompile& job) {
  if (r.naming == ScenarioNaming::kArguments) return NameFromArguments(r, job);
  if (r.naming != ScenarioNaming::kFiles) {
    job.line_name = r.line_name;
    job.train_number = r.train_number;
    return Status::Ok();
  }
  std::optional<std::string> line = LineNameFromFile(r.line_file);
  std::optional<std::string> train = TrainNumberFromFile(r.train_file, line);
  if (!line || !train) {
    return Status::Invalid("the files must be named <line>_linea.txt and <line>_<train>-.txt");
  }
  job.line_name = *line;
  job.train_number = *train;
  return Status::Ok();
}

// Spells the names into the run's state as the compiled files hold them
// (Windows-1252; see SetScenarioNames).
Status SpellNames(const CompileRequest& r, ScenarioCompile& job) {
  if (r.naming == ScenarioNaming::kGivenAsText) {
    job.state.line_name = job.line_name;
    job.state.train_number = job.train_number;
    return Status::Ok();
  }
  Status s = SetScenarioNames(job.line_name, job.train_number, job.state);
  if (!s.ok() && r.unspelt_names) {
    job.state.line_name = r.unspelt_names->first;
    job.state.train_number = r.unspelt_names->second;
    return Status::Ok();
  }
  return s;
}

// Fails when a compiled file would land on one of `inputs`.
Status CheckInputsKept(Env& env, const std::string& folder, const RunState& state,
                       const std::vector<std::string>& inputs) {
  for (const std::string& target : CompiledFilePaths(folder, state)) {
    for (const std::string& input : inputs) {
      if (env.SameFile(target, input)) {
        return Status::Invalid(target + ": would overwrite an input file; choose another --out");
      }
    }
  }
  return Status::Ok();
}

// Checks that the compiled files' names can be written in the output
// folder (a missing folder is checked as one that will be made) and, to
// write, makes the folder when it is missing.
Status CheckOutput(Env& env, const CompileRequest& r, const ScenarioCompile& job,
                   std::ostream& err) {
  Status s = CheckCompiledFileNames(env, job.folder, job.state);
  if (s.ok() && r.output == CompileOutput::kWrite) s = MakeOutputFolder(env, job.folder, err);
  return s;
}

// Reads both text descriptions, or takes the texts given. A missing one
// fails, unless the request leaves it to the compile: then a missing line
// description leaves both unread, a missing train file that one.
Status Read(Env& env, const CompileRequest& r, ScenarioCompile& job) {
  if (r.texts) {
    job.input.line_text = r.texts->first;
    job.input.train_text = r.texts->second;
    return Status::Ok();
  }
  for (auto [path, text] : {std::pair{&r.line_file, &job.input.line_text},
                            std::pair{&r.train_file, &job.input.train_text}}) {
    std::string bytes;
    Status s = env.ReadFile(*path, kMaxTextInputBytes, &bytes);
    // Without a line description the train file is not looked at.
    if (s.IsNotFound() && r.missing_is_checked) break;
    if (!s.ok()) return s;
    *text = std::move(bytes);
  }
  return Status::Ok();
}

void Compile(const CompileRequest& r, ScenarioCompile& job) {
  DiagnosticSink* sink = r.diagnostics ? &job.diagnostics : nullptr;
  job.outcome = CompileScenario(job.input, job.state, job.compilation, sink);
  // What each record wrote against what the files hold for it, once the
  // compile's own warnings are in (a record they name is left to them).
  if (sink && job.state.error_code == kErrNone &&
      HasCompiledOutput(job.outcome, job.compilation)) {
    WarnWrittenAgainstStored(job.input, job.compilation, *sink);
  }
  job.strict_failed = r.strict && job.diagnostics.warning_count() > 0;
}

// Runs the steps `r` asks for, noting in `job.stopped` each one as it
// starts; returns the first failure.
Status RunSteps(Env& env, const CompileRequest& r, ScenarioCompile& job, std::ostream& err) {
  const bool output = r.output != CompileOutput::kNone;
  job.stopped = CompileStep::kName;
  Status s = Name(r, job);
  if (!s.ok()) return s;
  if (output) {
    job.stopped = CompileStep::kSpell;
    if (!(s = SpellNames(r, job)).ok()) return s;
    job.stopped = CompileStep::kOutput;
    if (!(s = CheckOutput(env, r, job, err)).ok()) return s;
  }
  // Held from before the read until the last compiled file is written.
  std::unique_ptr<FileLock> lock;
  if (r.output == CompileOutput::kWrite) {
    job.stopped = CompileStep::kLock;
    std::vector<std::string> outputs = CompiledFilePaths(job.folder, job.state);
    outputs.insert(outputs.end(), r.also_written.begin(), r.also_written.end());
    if (!(s = LockOutputFolder(env, job.folder, outputs, r.wait, err, &lock)).ok()) return s;
    if (r.under_lock && !(s = r.under_lock()).ok()) return s;
  }
  job.stopped = CompileStep::kRead;
  if (!(s = Read(env, r, job)).ok()) return s;
  if (output) {
    job.stopped = CompileStep::kOutput;
    s = CheckInputsKept(env, job.folder, job.state, {r.line_file, r.train_file});
    if (!s.ok()) return s;
  } else {
    job.stopped = CompileStep::kSpell;
    if (!(s = SpellNames(r, job)).ok()) return s;
  }
  job.stopped = CompileStep::kCompile;
  if (r.before_compile && !(s = r.before_compile()).ok()) return s;
  Compile(r, job);
  job.stopped = CompileStep::kWrite;
  if (r.compiled) r.compiled(job);
  if (r.output == CompileOutput::kWrite && !job.strict_failed &&
      HasCompiledOutput(job.outcome, job.compilation)) {
    if (!(s = WriteCompiledFiles(env, job.folder, job.state, job.compilation)).ok()) return s;
    job.written = true;
  }
  job.stopped = CompileStep::kDone;
  return Status::Ok();
}

}  // namespace

ScenarioCompile RunCompile(Env& env, const CompileRequest& request, std::ostream& err) {
  ScenarioCompile job;
  job.folder = request.out_dir.empty() ? FolderOf(request.line_file) : request.out_dir;
  job.input.line_file_name = request.line_shown.empty() ? request.line_file : request.line_shown;
  job.input.train_file_name =
      request.train_shown.empty() ? request.train_file : request.train_shown;
  job.state.compile_flag = request.compile_flag;
  job.compilation.provenance = request.provenance;
  if (request.diagnostics) job.diagnostics = *request.diagnostics;
  job.status = RunSteps(env, request, job, err);
  return job;
}

ScenarioCompile CompileInMemory(const CompileRequest& request) {
  MemEnv env;
  std::ostream nowhere(nullptr);
  return RunCompile(env, request, nowhere);
}

ExitStatus CompileExitStatus(const ScenarioCompile& job) {
  if (!job.status.ok()) return kExitUsageOrIo;
  if (job.outcome.message) return kExitMessage;
  if (job.strict_failed) return kExitStrict;
  return job.state.error_code != 0 ? kExitCheckFailed : kExitClean;
}

Status CheckOutputFolder(Env& env, const std::string& folder, const RunState& state,
                         const std::vector<std::string>& inputs, std::ostream& err) {
  Status s = CheckCompiledFileNames(env, folder, state);
  if (s.ok()) s = MakeOutputFolder(env, folder, err);
  if (s.ok()) s = CheckInputsKept(env, folder, state, inputs);
  return s;
}

Status WriteUnderLock(Env& env, const std::string& folder, const RunState& state,
                      const Compilation& compilation, StopRequests* stop, std::ostream& err) {
  std::unique_ptr<FileLock> lock;
  Status s =
      LockOutputFolder(env, folder, CompiledFilePaths(folder, state), true, err, &lock, stop);
  if (s.ok()) s = WriteCompiledFiles(env, folder, state, compilation);
  return s;
}

}  // namespace sc
