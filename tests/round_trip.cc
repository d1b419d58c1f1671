#include "round_trip.h"

#include "compiler/compiled_files.h"
#include "platform/mem_env.h"
#include "platform/paths.h"
#include "run/scenario_job.h"

namespace sc {

CompiledScenarioFiles ScenarioFilesOf(const CompiledBytes& bytes, const std::string& plan_name,
                                      const std::string& station_name,
                                      const std::string& grid_name) {
  CompiledScenarioFiles files;
  // When the bytes carry no plan, files.plan keeps its default, as a compile with flag zero leaves
  // it.
  if (bytes.plan) files.plan = *bytes.plan;
  files.plan_name = plan_name;
  files.stations = bytes.stations;
  files.station_name = station_name;
  files.grid = bytes.grid;
  files.grid_name = grid_name;
  return files;
}

std::optional<CompiledBytes> CompileToBytes(const std::string& line_text,
                                            const std::string& train_text, const RunState& state,
                                            ErrorCode* error) {
  // The file names are fixed; the line name, train number and compile flag come from state.
  CompileRequest request;
  request.line_file = "line";
  request.train_file = "train";
  request.texts = {line_text, train_text};
  request.naming = ScenarioNaming::kGivenAsText;
  request.line_name = state.line_name;
  request.train_number = state.train_number;
  request.compile_flag = state.compile_flag;
  const ScenarioCompile job = CompileInMemory(request);
  const RunState& run = job.state;
  // The code is stored before the check, so callers also get it when the result is nullopt.
  if (error) *error = run.error_code;
  // A compile can report kErrNone and still produce no output; both cases give nullopt.
  if (run.error_code != kErrNone || !HasCompiledOutput(job.outcome, job.compilation)) {
    return std::nullopt;
  }
  MemEnv env;
  if (!WriteCompiledFiles(env, "out", run, job.compilation).ok()) return std::nullopt;
  CompiledBytes bytes;
  // The plan is read only for a nonzero compile flag, so plan stays nullopt exactly when no plan
  // was requested.
  if (run.compile_flag != 0) bytes.plan = env.files[JoinPath("out", RoutePlanFileName(run))];
  bytes.stations = env.files[JoinPath("out", StationFileName(run))];
  bytes.grid = env.files[JoinPath("out", GridFileName(run))];
  return bytes;
}

// Only the first separator splits: "a\n@@@\nb\n@@@\nc" gives line "a" and train "b\n@@@\nc".
TextPair SplitTextPair(std::string_view bytes) {
  constexpr std::string_view kSeparator = "\n@@@\n";
  const size_t split = bytes.find(kSeparator);
  if (split == std::string_view::npos) return {std::string(bytes), std::string()};
  return {std::string(bytes.substr(0, split)),
          std::string(bytes.substr(split + kSeparator.size()))};
}

Status CheckRoundTrip(const CompiledBytes& compiled) {
  const CompiledScenarioFiles files = ScenarioFilesOf(compiled);
  DecompiledScenario texts;
  const Status decompiled = Decompile(files, "test", &texts);
  if (!decompiled.ok()) return Status::Invalid("decompile failed: " + decompiled.message());
  std::string report;
  // Each place becomes one report line, but the report is not returned yet, so later failures are
  // added to it.
  for (const IrreproduciblePlace& p : texts.places.shown()) {
    report += p.file + " byte " + std::to_string(p.offset) + " " + p.field + ": " + p.what + "\n";
  }
  RunState state;
  state.line_name = texts.line_name;
  state.train_number = texts.train_number;
  // The flag follows whether a plan exists, so the second compile asks for the same set of files.
  state.compile_flag = compiled.plan ? 1 : 0;
  ErrorCode code = kErrNone;
  const std::optional<CompiledBytes> again =
      CompileToBytes(texts.line_text, texts.train_text, state, &code);
  if (!again) {
    return Status::Invalid(report + "the decompiled texts compile with error code " +
                           std::to_string(code));
  }
  // Comparing optionals treats two missing plans as equal.
  if (again->plan != compiled.plan) report += "the route plan differs\n";
  if (again->stations != compiled.stations) report += "the station file differs\n";
  if (again->grid != compiled.grid) report += "the grid file differs\n";
  // Any unreproducible place makes the result invalid, even when every file matches.
  return report.empty() ? Status::Ok() : Status::Invalid(report);
}

}  // namespace sc
