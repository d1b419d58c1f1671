/*
 * Support code for the tests. It provides temporary folders that are deleted with their contents,
 * a way to run the built program through a POSIX shell with its output captured, whole-file reads
 * and writes that throw on failure, and little-endian byte builders for hand-made station records.
 * The built-in scenario helpers all start from BuiltInScenarioSource, which picks the line and
 * train texts out of ScenarioDocuments by file name. From there they either compile the texts
 * directly or run the whole built-in scenario into a MemEnv and read the output files back.
 */
#include "test_support.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/builtin_run.h"
#include "compiler/compiled_files.h"
#include "documents/documents.h"
#include "platform/paths.h"
#include "run/scenario_job.h"

namespace sc::testing {

#ifdef _WIN32
// Windows has no mkdtemp: try fresh random names until one can be created.
TempFolder::TempFolder() {
  std::random_device random;
  // It gives up after 100 names that cannot be created and throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("sc-test-" + std::to_string(random()));
    std::error_code error;
    // create_directory returns false for an existing directory, so a name already in use is never
    // taken over.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}
#else
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sc-test-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated buffer
  // rather than the string's data.
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}
#endif

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner permissions are added first, so a folder a test made read-only can still be removed.
  // Errors are ignored so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// An embedded quote closes the quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs the program through a POSIX shell; Windows builds test the program
// from scripts instead.
#ifndef _WIN32
int Shell(const std::string& command) {
  int raw = std::system(command.c_str());
  // A normal exit gives the exit code; death by a signal gives 128 plus the signal number, so
  // signal 9 gives 137.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

ProgramRun RunProgram(const std::string& args, const std::string& cwd,
                      const std::string& stdout_path) {
  // The capture folder is deleted on return, so both files are read before then.
  TempFolder capture;
  std::string out_path = stdout_path.empty() ? capture.File("out") : stdout_path;
  std::string err_path = capture.File("err");
  // args goes in unquoted so callers can pass several words. Stdin comes from /dev/null, so the
  // program never waits for input.
  std::string command = "cd " + ShellQuote(cwd) + " && " + ShellQuote(SC_PROGRAM) + " " + args +
                        " >" + ShellQuote(out_path) + " 2>" + ShellQuote(err_path) + " </dev/null";
  ProgramRun run;
  run.exit_status = Shell(command);
  // With a caller-given stdout_path the output stays in that file and run.out is left empty.
  if (stdout_path.empty()) run.out = ReadFileOrDie(out_path);
  run.err = ReadFileOrDie(err_path);
  return run;
}
#endif

std::string ReadFileOrDie(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileOrDie(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool HasTemporaryFile(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Only the folder's direct entries are checked, for ".tmp-" anywhere in the name.
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  }
  return false;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

PlanColumns PointsOf(const RoutePlan& plan) {
  PlanColumns points;
  // The points go into two parallel columns in the order ForEachPoint visits them.
  plan.ForEachPoint([&](double x, double y) {
    points.x.push_back(x);
    points.y.push_back(y);
  });
  return points;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Restarting the search one past each match counts overlapping matches: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Le(uint64_t v, int width) {
  std::string out;
  // The low byte comes first: Le(0x0102, 2) is "\x02\x01". Bits above width bytes are dropped.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}
std::string U8(uint8_t v) { return Le(v, 1); }
// The cast to an unsigned type of the same width keeps two's complement, so I16(-1) is "\xFF\xFF".
std::string I16(int16_t v) { return Le(static_cast<uint16_t>(v), 2); }
std::string I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
std::string F64(double v) { return Le(std::bit_cast<uint64_t>(v), 8); }
// The length prefix is two bytes, so a size above 65535 keeps only its low 16 bits.
std::string Text(const std::string& s) { return Le(s.size(), 2) + s; }
std::string Variant(uint16_t code, const std::string& value) { return Le(code, 2) + value; }

std::string StationRecordBytes(const StationRecord& r) {
  // The fields are written in this order and at these widths, with no padding between them.
  return U8(r.kind) + I32(r.start) + I32(r.end) + I32(r.position) + U8(r.byte_1) + Text(r.name) +
         I16(r.word_1) + I16(r.word_2) + I16(r.word_3) + I16(r.word_4) + I16(r.word_5) +
         U8(r.byte_2) + U8(r.byte_3) + U8(r.byte_4) + U8(r.byte_5) + I32(r.time_s);
}

BuiltInSource BuiltInScenarioSource() {
  BuiltInSource source;
  source.state.line_name = kBuiltInLineName;
  source.state.train_number = kBuiltInTrainNumber;
  const std::string line_name = LineDescriptionFileName(kBuiltInLineName);
  const std::string train_name = TrainServiceFileName(kBuiltInLineName, kBuiltInTrainNumber);
  source.input.line_file_name = line_name;
  source.input.train_file_name = train_name;
  // Documents matching neither name are skipped; if a name repeats, the last one wins.
  for (const Document& d : ScenarioDocuments(kBuiltInLineName, kBuiltInTrainNumber)) {
    if (d.file_name == line_name) source.input.line_text = d.bytes;
    if (d.file_name == train_name) source.input.train_text = d.bytes;
  }
  return source;
}

Compilation CompileBuiltInScenario(Provenance* provenance, RunState* state) {
  const BuiltInSource source = BuiltInScenarioSource();
  CompileRequest request;
  request.line_file = source.input.line_file_name;
  request.train_file = source.input.train_file_name;
  request.texts = {*source.input.line_text, *source.input.train_text};
  request.naming = ScenarioNaming::kGiven;
  request.line_name = kBuiltInLineName;
  request.train_number = kBuiltInTrainNumber;
  request.provenance = provenance;
  ScenarioCompile job = CompileInMemory(request);
  // The job state is copied only when the caller passes a pointer.
  if (state) *state = job.state;
  return std::move(job.compilation);
}

void RunBuiltInScenarioInto(MemEnv& env, const std::string& folder) {
  RecordingUi ui;
  std::ostringstream err;
  // EXPECT_EQ lets the test go on after a nonzero result and shows the captured error text.
  EXPECT_EQ(RunBuiltInScenario(env, ui, folder, err), 0) << err.str();
}

BuiltInCompiledFiles CompileBuiltInScenarioFiles() {
  MemEnv env;
  RunBuiltInScenarioInto(env, "out");
  const RunState state = BuiltInScenarioSource().state;
  // The names come from the built-in source state, which gives the line name and train number the
  // run used.
  return {env.files[JoinPath("out", RoutePlanFileName(state))],
          env.files[JoinPath("out", StationFileName(state))],
          env.files[JoinPath("out", GridFileName(state))]};
}

ScenarioTextFiles PutBuiltInDocuments(MemEnv& env, const std::string& folder) {
  // Every document is written, but only the line and train paths are returned.
  for (const Document& d : ScenarioDocuments(kBuiltInLineName, kBuiltInTrainNumber)) {
    env.files[JoinPath(folder, d.file_name)] = d.bytes;
  }
  return {JoinPath(folder, LineDescriptionFileName(kBuiltInLineName)),
          JoinPath(folder, TrainServiceFileName(kBuiltInLineName, kBuiltInTrainNumber))};
}

}  // namespace sc::testing
