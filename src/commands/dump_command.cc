/*
 * Prints the contents of one compiled file, a route plan, station file or track grid, as text or
 * JSON. The kind comes from --kind when given; otherwise it comes from the file name's ending,
 * compared without regard to case. The file is then read as a view and handed to DumpBytes. Every
 * failure prints one prefixed line to `err` and returns kExitUsageOrIo.
 */
#include "commands/dump_command.h"

#include <memory>

#include "compiler/compiled_files.h"
#include "compiler/input_limits.h"
#include "platform/ascii_case.h"
#include "present/dump.h"
#include "run/report.h"

namespace sc {
namespace {

bool KindFromName(const std::string& path, FileKind* kind) {
  // The plan ending is tested before the others, so a name that matches more than one ending takes
  // the first match.
  if (EndsWithIgnoringCase(path, kRoutePlanEnding))
    *kind = FileKind::kPlan;
  else if (EndsWithIgnoringCase(path, kStationFileEnding))
    *kind = FileKind::kStations;
  else if (EndsWithIgnoringCase(path, kGridFileEnding))
    *kind = FileKind::kGrid;
  else
    return false;
  return true;
}

bool KindFromOption(const std::string& option, FileKind* kind) {
  if (option == "plan")
    *kind = FileKind::kPlan;
  else if (option == "stations")
    *kind = FileKind::kStations;
  else if (option == "grid")
    *kind = FileKind::kGrid;
  else
    return false;
  return true;
}

}  // namespace

int RunDumpCommand(Env& env, const std::string& path, bool json, const std::string& kind,
                   std::ostream& out, std::ostream& err) {
  FileKind file_kind;
  // An unknown --kind fails even when the path alone would have told the kind.
  if (!kind.empty() && !KindFromOption(kind, &file_kind)) {
    err << kProgram << "unknown --kind \"" << kind << "\" (use plan, stations or grid)\n";
    return kExitUsageOrIo;
  }
  // With no --kind, a name with none of the three endings (such as notes.txt) is refused before
  // anything is read.
  if (kind.empty() && !KindFromName(path, &file_kind)) {
    err << kProgram << path
        << ": cannot tell the file kind from the name; use --kind plan|stations|grid\n";
    return kExitUsageOrIo;
  }
  // Read once and looked at in place: a route plan is tens of megabytes.
  std::unique_ptr<FileView> view;
  Status read = env.ReadFileView(path, kMaxCompiledFileBytes, &view);
  if (!read.ok()) {
    // The read's message already begins with the path, as the missing-file test shows, so no path
    // is added here.
    err << kProgram << read.message() << '\n';
    return kExitUsageOrIo;
  }
  Status dumped = DumpBytes(file_kind, view->bytes(), json, out);
  if (!dumped.ok()) {
    // DumpBytes' message has no path, so the path is put in front of it.
    err << kProgram << path << ": " << dumped.message() << '\n';
    return kExitUsageOrIo;
  }
  return kExitClean;
}

}  // namespace sc
