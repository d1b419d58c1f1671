// One compile of a scenario's two text descriptions, the one way every
// command compiles (compile, the built-in run, preview, view, the live
// viewer, the editor check, the import's check, the tests' round trip): a
// CompileRequest says what to compile and what to do with it, RunCompile
// does it and returns a ScenarioCompile, and CompileExitStatus gives the
// exit status it ends with.
//
// The steps, in their order (those the request does not ask for left out):
//   name -> spell the names -> check (and make) the output folder -> lock
//   -> read -> check that no input is overwritten -> compile -> (the caller
//   reports) -> write.
// Without output, the names are spelt after the read, so that a file that
// cannot be read is told before a name that cannot be spelt.
// A step that fails ends the job with a Status whose message names what
// failed; the caller words it to the person (usually after kProgram).
// Nothing here writes to `err` except the output steps (a folder made,
// waiting for another run's lock, a temporary left by a run ended by force);
// the caller writes the diagnostics (present/diagnostic_output.h).
#ifndef SC_RUN_SCENARIO_JOB_H_
#define SC_RUN_SCENARIO_JOB_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compilation.h"
#include "compiler/compile.h"
#include "compiler/diagnostic.h"
#include "model/provenance.h"
#include "model/run_state.h"
#include "platform/env.h"
#include "platform/status.h"
#include "run/report.h"

namespace sc {

// Where the line name and train number come from. They name the compiled
// files and are written inside them.
enum class ScenarioNaming {
  // From the files' names alone (preview, view).
  kFiles,
  // `line_name` and `train_number`, each "" to take it from its file's
  // name; the message says how to give one the files do not (compile). Each
  // must be usable as part of a file name.
  kArguments,
  // `line_name` and `train_number` as given, spelt the platform's way.
  kGiven,
  // `line_name` and `train_number` as given, already Windows-1252 (names
  // read back from compiled files).
  kGivenAsText,
};

// What a job does with the compiled files.
enum class CompileOutput {
  kNone,    // nothing is checked or written
  kDryRun,  // the compiled files' names are checked; nothing is made, locked or written
  kWrite,   // the folder is made when missing, locked from before the read, and
            // the compiled files written when there are any
};

struct ScenarioCompile;

struct CompileRequest {
  // The two text descriptions. Their paths name the scenario (see
  // ScenarioNaming) and the inputs in the diagnostics; the texts are read
  // from them unless given in `texts`.
  std::string line_file;
  std::string train_file;
  // The texts (line description, train and service file), given: nothing is
  // read (a compile in memory).
  std::optional<std::pair<std::string, std::string>> texts;
  // A missing text description is left to the compile, which reports it as
  // a check, instead of failing the read (the built-in run).
  bool missing_is_checked = false;
  // What the diagnostics call the two inputs; "" = their paths.
  std::string line_shown;
  std::string train_shown;

  ScenarioNaming naming = ScenarioNaming::kFiles;
  std::string line_name;
  std::string train_number;
  // Written inside the files, as they are, when Windows-1252 cannot spell
  // the names (a check in memory compiles whatever it is given); without
  // them that ends the job.
  std::optional<std::pair<std::string, std::string>> unspelt_names;
  int32_t compile_flag = 1;  // 0: no route plan

  CompileOutput output = CompileOutput::kNone;
  std::string out_dir;  // "" = the line file's folder
  bool wait = true;     // wait for another run's lock, or fail at once
  // Files the caller writes into the output folder besides the compiled
  // files, under the same lock.
  std::vector<std::string> also_written;
  // With kWrite, runs once the lock is held, before the inputs are read; a
  // failure ends the job (the built-in run writes the texts it compiles
  // here).
  std::function<Status()> under_lock;
  // Runs once the inputs are read and named, before the compile; a failure
  // ends the job (preview tells its warning options here).
  std::function<Status()> before_compile;
  // Runs after the compile, before anything is written: the caller reports
  // (or, the built-in run, deletes the texts the compile consumed).
  std::function<void(const ScenarioCompile&)> compiled;

  // Record which record wrote each cell (owned by the caller).
  Provenance* provenance = nullptr;
  // The diagnostics to collect, set up by the caller; nullopt: none. Once
  // there are none to collect, the records' written values are not checked
  // against the files either.
  std::optional<DiagnosticSink> diagnostics;
  // Any warning fails the compile (--strict): nothing is written.
  bool strict = false;
};

// The steps of a job; a job stops at the one that fails (kCompile: the
// caller's check before the compile).
enum class CompileStep { kName, kOutput, kLock, kRead, kSpell, kCompile, kWrite, kDone };

struct ScenarioCompile {
  Status status;                          // why the job stopped, when it did
  CompileStep stopped = CompileStep::kName;  // where it stopped; kDone: it ran to the end
  // The names taken, spelt the platform's way (as parts of file names).
  std::string line_name, train_number;
  std::string folder;  // the output folder
  CompileInput input;  // the texts compiled and the names they are shown under
  RunState state;
  CompileOutcome outcome;
  Compilation compilation;
  DiagnosticSink diagnostics = DiagnosticSink::Off();
  bool strict_failed = false;  // warnings with `strict`: nothing written
  bool written = false;        // the compiled files were written

  // Whether the compile ran.
  bool compiled() const { return stopped >= CompileStep::kWrite; }
  // Everything the compile has to tell (CompileDiagnostics).
  std::vector<Diagnostic> Diagnostics() const { return CompileDiagnostics(diagnostics, state); }
};

// Does what `request` asks; `err` hears the output steps (see above).
ScenarioCompile RunCompile(Env& env, const CompileRequest& request, std::ostream& err);

// The same on the texts given in `request`, with nothing read or written.
ScenarioCompile CompileInMemory(const CompileRequest& request);

// How a job ended, as the run's exit status, the one rule for every command
// that compiles: a step that failed (kExitUsageOrIo), else the
// reserved-place message (kExitMessage), else warnings that fail the run
// (kExitStrict, nothing written), else a failed check (kExitCheckFailed, the
// files still written when there is a grid), else kExitClean.
ExitStatus CompileExitStatus(const ScenarioCompile& job);

// The output steps on their own, for the live viewer, which writes what it
// has already compiled and shown: CheckOutputFolder checks the compiled
// files' names in `folder`, makes it when it is missing (telling it on `err`)
// and checks that no compiled file lands on one of `inputs`; WriteUnderLock
// writes the files under the folder's lock, waiting for it (a stop request
// ends the wait, and nothing is written).
Status CheckOutputFolder(Env& env, const std::string& folder, const RunState& state,
                         const std::vector<std::string>& inputs, std::ostream& err);
Status WriteUnderLock(Env& env, const std::string& folder, const RunState& state,
                      const Compilation& compilation, StopRequests* stop, std::ostream& err);

}  // namespace sc

#endif  // SC_RUN_SCENARIO_JOB_H_
