#include "serve/view_serve.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "inspect/map_track.h"
#include "inspect/scenario_source.h"
#include "inspect/view_input.h"
#include "platform/file_watcher.h"
#include "platform/paths.h"
#include "present/view_data.h"
#include "present/view_page.h"
#include "run/report.h"
#include "run/scenario_job.h"

namespace sc {
namespace {

constexpr std::chrono::milliseconds kPollInterval(300);

// What the server hands out for `now`. A compile that built no picture is
// shown with the last good picture (without its records, which belong to
// other texts), or an empty one, and this compile's texts and diagnostics.
// So is a compile whose check failed, whose picture is a partial one (the
// objects after the fault missing, say): its own picture is handed out only
// on request, as the failed data.
LiveContent Present(const ScenarioSource& now, const ScenarioSource* last_good, uint64_t version) {
  ViewInput input = MakeViewInput(now);
  const PreviewData empty;
  std::string state = now.status == kExitClean ? "ok" : "failed";
  std::string failed_data;
  if (now.data && now.status != kExitClean && last_good) {
    failed_data = ViewDataJson(input);
    input.title = MakeViewInput(*last_good).title;
    input.data = &*last_good->data;
    input.provenance = nullptr;
    input.no_records_reason =
        "No records: this save's check failed, so the picture is the last good one, without its "
        "records.";
    state = "stale";
  } else if (!now.data) {
    if (last_good) {
      input.title = MakeViewInput(*last_good).title;
      input.data = &*last_good->data;
      input.no_records_reason =
          "No records: this save did not compile, so the picture is the last good one, without "
          "its records.";
      state = "stale";
    } else {
      input.title = now.line_name + " \x96 train " + now.train_number;
      input.data = &empty;
    }
    input.provenance = nullptr;
    bool has_error = false;
    for (const Diagnostic& d : input.diagnostics) has_error |= d.severity == Severity::kError;
    if (!has_error) {
      Diagnostic d;
      d.severity = Severity::kError;
      d.message = now.problem.empty() ? "the files could not be compiled" : now.problem;
      input.diagnostics.push_back(d);
    }
  }
  int errors = 0, warnings = 0;
  for (const Diagnostic& d : input.diagnostics) {
    errors += d.severity == Severity::kError;
    warnings += d.severity == Severity::kWarning;
  }
  std::string message;
  if (state == "stale" && !failed_data.empty()) {
    message = "This save's check failed: the picture is the last good one";
  } else if (state == "stale") {
    message = "This save did not compile: the picture is the last good one";
  } else if (errors > 0) {
    message = "This save has an error";
  } else {
    message = warnings == 0 ? "Compiled, no warnings"
                            : "Compiled, " + std::to_string(warnings) +
                                  (warnings == 1 ? " warning" : " warnings");
  }
  LiveContent content;
  content.data = ViewDataJson(input);
  content.failed_data = std::move(failed_data);
  content.page = RenderViewPage(input.title, content.data, true);
  content.notice = nlohmann::json{
      {"version", version},
      {"state", state},
      {"message", message},
      {"errors", errors},
      {"withFailedResult", !content.failed_data.empty()},
      {"warnings",
       warnings}}.dump();
  return content;
}

// Where the compiled files go.
std::string OutputFolder(const ServeOptions& options) {
  return options.out_dir.empty() ? FolderOf(options.line_file) : options.out_dir;
}

// Writes what `source` compiled (and lets it go), under the folder's lock. A
// stop requested while it waits for the lock ends the wait: nothing is
// written after a stop request.
void WriteCompiled(Env& env, const ServeOptions& options, ScenarioSource& source,
                   StopRequests& stop, std::ostream& out, std::ostream& err) {
  const std::string folder = OutputFolder(options);
  Status s = WriteUnderLock(env, folder, *source.compile_state, *source.compilation, &stop, err);
  source.compilation.reset();
  if (s.ok()) {
    // The folder by its full name: "." or a relative path says little in a
    // terminal left open beside the editor.
    std::string full;
    if (!env.FullPath(folder, &full).ok()) full = folder;
    out << "wrote the compiled files into " << full << "\n" << std::flush;
  } else {
    err << kProgram << s.message() << "\n" << std::flush;
  }
}

}  // namespace

int ServeView(Env& env, const ServeOptions& options, std::ostream& out, std::ostream& err) {
  std::unique_ptr<LiveServer> server = NewLiveServer();
  return ServeView(env, options, *server, out, err);
}

int ServeView(Env& env, const ServeOptions& options, LiveServer& server, std::ostream& out,
              std::ostream& err) {
  SourceRequest request;
  request.line_file = options.line_file;
  request.train_file = options.train_file;  // never the compiled files
  request.record_provenance = true;
  request.keep_compilation = options.write;

  // Before any thread starts, so that the signals come here.
  std::unique_ptr<StopRequests> stop;
  Status caught = env.CatchStopRequests(&stop);
  if (!caught.ok()) {
    err << kProgram << caught.message() << "\n";
    return kExitUsageOrIo;
  }
  // Stamped before the first read: a save during the compile is seen.
  FileWatcher watcher(env, {options.line_file, options.train_file});
  // The map's track, placed again after each compile (the map itself is
  // read again only when the end stations change).
  std::unique_ptr<MapTrack> map;
  if (!options.source.empty()) map = std::make_unique<MapTrack>(options.source);
  ScenarioSource now = LoadScenario(env, request, err);
  if (!now.compile_state) return kExitUsageOrIo;  // unreadable or badly named
  if (now.data) TurnToMapNorth(options.line_file, now);
  if (map && now.data && !map->PlaceUnder(options.line_file, now, err)) return kExitUsageOrIo;
  err << std::flush;
  if (options.write) {
    Status s = CheckOutputFolder(env, OutputFolder(options), *now.compile_state,
                                 {options.line_file, options.train_file}, err);
    if (!s.ok()) {
      err << kProgram << s.message() << "\n";
      return kExitUsageOrIo;
    }
  }

  int port = 0;
  Status started = server.Start(options.port, &port);
  if (!started.ok()) {
    err << kProgram << started.message() << "\n";
    return kExitUsageOrIo;
  }
  std::unique_ptr<ScenarioSource> last_good;
  uint64_t version = 0;
  for (;;) {
    server.Publish(Present(now, last_good.get(), ++version));
    if (options.write && now.status == kExitClean && now.compilation) {
      WriteCompiled(env, options, now, *stop, out, err);
    }
    // Only a clean compile's picture is a good one to fall back on.
    if (now.data && now.status == kExitClean) {
      last_good = std::make_unique<ScenarioSource>(std::move(now));
    }
    if (version == 1) {
      out << "serving http://127.0.0.1:" << port << "/ (Ctrl-C stops)\n" << std::flush;
    }
    bool stopped = false;
    while (!(stopped = stop->Wait(kPollInterval)) && !watcher.Poll()) {
    }
    if (stopped) break;
    out << "changed: compiling again\n" << std::flush;
    now = LoadScenario(env, request, err);
    if (now.data) TurnToMapNorth(options.line_file, now);
    // A save that loses the track is told and shown without it.
    if (map && now.data) map->PlaceUnder(options.line_file, now, err);
    err << std::flush;
  }
  server.Stop();
  out << "stopped\n" << std::flush;
  return kExitClean;
}

}  // namespace sc
