/*
 * Runs the compile command on an author's line and train files. A diagnostic sink is built from
 * the options, a CompileRequest is filled from them, and RunCompile does the work; its `compiled`
 * callback writes each job's report to `err`. A failed step wins over the computed exit status and
 * returns kExitUsageOrIo. Strict warnings and a missing track grid each get one more line
 * explaining why nothing was written.
 */
#include "commands/compile_command.h"

#include <utility>

#include "present/diagnostic_output.h"
#include "run/report.h"
#include "run/scenario_job.h"

namespace sc {
namespace {

// Tells a failed step and gives the exit status for it.
int Failed(const Status& s, std::ostream& err) {
  // One line per failure, after the program prefix.
  err << kProgram << s.message() << "\n";
  return kExitUsageOrIo;
}

}  // namespace

int RunCompileCommand(Env& env, const CompileOptions& options, std::ostream& err) {
  DiagnosticSink sink;
  Status s = MakeDiagnosticSink(options.diagnostics, &sink);
  if (!s.ok()) return Failed(s, err);
  CompileRequest request;
  request.line_file = options.line_file;
  request.train_file = options.train_file;
  request.naming = ScenarioNaming::kArguments;
  request.line_name = options.line_name;
  request.train_number = options.train_number;
  // --no-plan gives compile flag 0; otherwise the flag is 1.
  request.compile_flag = options.no_plan ? 0 : 1;
  // A dry run writes nothing, so it makes no folder either.
  request.output = options.dry_run ? CompileOutput::kDryRun : CompileOutput::kWrite;
  request.out_dir = options.out_dir;
  request.wait = !options.no_wait;
  request.diagnostics = std::move(sink);
  request.strict = options.diagnostics.strict;
  // The callback captures `options` and `err` by reference; both outlive RunCompile.
  request.compiled = [&](const ScenarioCompile& job) {
    WriteCompileReport(job.outcome, job.state, job.diagnostics, options.diagnostics.format, err);
  };
  const ScenarioCompile job = RunCompile(env, request, err);
  const ExitStatus end = CompileExitStatus(job);
  // The job's status is checked before its computed exit status, so a failed step always exits
  // with kExitUsageOrIo.
  if (!job.status.ok()) return Failed(job.status, err);
  if (end == kExitStrict) {
    err << kProgram << "warnings with --strict: no compiled file written\n";
  } else if (end == kExitCheckFailed && !job.compilation.grid) {
    err << kProgram << "no track grid was built; no compiled file written\n";
  }
  return end;
}

}  // namespace sc
