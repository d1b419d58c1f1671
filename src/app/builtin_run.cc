#include "app/builtin_run.h"

#include <vector>

#include "documents/documents.h"
#include "platform/paths.h"
#include "present/diagnostic_output.h"
#include "run/report.h"
#include "run/scenario_job.h"

namespace sc {
namespace {

// Deletes a text description the run has written; a failure is reported on
// `err` and remembered in `failed`, and the run goes on.
void DeleteTextFile(Env& env, const std::string& path, std::ostream& err, bool* failed) {
  Status s = env.DeleteFile(path);
  if (s.ok()) return;
  err << kProgram << s.message() << "\n";
  *failed = true;
}

}  // namespace

int RunBuiltInScenario(Env& env, Ui& ui, const std::string& folder, std::ostream& err, bool wait) {
  const std::string line_name = LineDescriptionFileName(kBuiltInLineName);
  const std::string train_name = TrainServiceFileName(kBuiltInLineName, kBuiltInTrainNumber);
  CompileRequest request;
  request.line_file = JoinPath(folder, line_name);
  request.train_file = JoinPath(folder, train_name);
  // Each reader deletes the file it opened: a missing one is the compile's
  // check, not a failure to read.
  request.missing_is_checked = true;
  // The diagnostics name the text descriptions as the documents do.
  request.line_shown = line_name;
  request.train_shown = train_name;
  request.naming = ScenarioNaming::kGiven;
  request.line_name = kBuiltInLineName;
  request.train_number = kBuiltInTrainNumber;
  // The built-in run always builds the route plan.
  request.compile_flag = 1;
  request.output = CompileOutput::kWrite;
  request.out_dir = folder;
  request.wait = wait;
  // The documents are replaced as a set, their syncs overlapping; `files`
  // points into `documents`.
  const std::vector<Document> documents = ScenarioDocuments(kBuiltInLineName, kBuiltInTrainNumber);
  std::vector<Env::NewFile> files;
  for (const Document& document : documents) {
    files.push_back({JoinPath(folder, document.file_name), document.bytes});
    request.also_written.push_back(files.back().path);
  }
  bool documents_failed = false;
  request.under_lock = [&] {
    ui.ShowWaiting();
    Status written = env.WriteFiles(files);
    documents_failed = !written.ok();
    return written;
  };
  // A file that cannot be deleted ends the run with status 1, after the
  // rest of the run has been done as usual.
  bool delete_failed = false;
  request.compiled = [&](const ScenarioCompile& job) {
    const CompileOutcome& outcome = job.outcome;
    if (outcome.line_file_read || outcome.read_failed) {
      DeleteTextFile(env, request.line_file, err, &delete_failed);
    }
    if (outcome.train_file_read || outcome.read_failed) {
      DeleteTextFile(env, request.train_file, err, &delete_failed);
    }
    if (outcome.message) ui.ShowMessage(ErroreText(*outcome.message));
  };
  const ScenarioCompile job = RunCompile(env, request, err);
  if (!job.status.ok()) {
    err << kProgram << job.status.message() << "\n";
    if (documents_failed) {
      // The two text descriptions are intermediate files, deleted by every
      // run that gets further: none may stay.
      DeleteTextFile(env, request.line_file, err, &delete_failed);
      DeleteTextFile(env, request.train_file, err, &delete_failed);
    }
    return kExitUsageOrIo;
  }
  if (job.outcome.message) return delete_failed ? kExitUsageOrIo : kExitMessage;
  if (job.state.error_code != 0) err << FormatDiagnostic(job.state) << "\n";
  return delete_failed ? kExitUsageOrIo : CompileExitStatus(job);
}

}  // namespace sc
