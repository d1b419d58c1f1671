#include "run/scenario_job.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/mem_env.h"
#include "platform/paths.h"
#include "test_support.h"

namespace sc {
namespace {

// A path in the test's folder "d", spelt the platform's way.
std::string In(const std::string& name) { return JoinPath("d", name); }

// A request on the two files in the output's default folder.
CompileRequest On(const std::string& line_file, const std::string& train_file) {
  CompileRequest request;
  request.line_file = line_file;
  request.train_file = train_file;
  return request;
}

TEST(ScenarioJob, NamesFromArgumentsOrFileNamesAndSaysHowToGiveOne) {
  struct Case {
    const char* line_file;
    const char* train_file;
    const char* line_name;  // as given; "" = from the file
    const char* train_number;
    const char* line;  // the names taken, or "" when the step fails
    const char* train;
    const char* told;  // part of the failure's message
  } cases[] = {
      {"d/L_linea.txt", "d/L_7-.txt", "", "", "L", "7", ""},
      {"d/a.txt", "d/b.txt", "Line", "9", "Line", "9", ""},
      {"d/a.txt", "d/L_7-.txt", "", "", "", "", "give one with --line NAME"},
      {"d/L_linea.txt", "d/b.txt", "", "", "", "", "give one with --train NUMBER"},
      {"d/L_linea.txt", "d/L_7-.txt", "..", "", "", "", "the line name \"..\" is \"..\""},
      {"d/L_linea.txt", "d/L_7-.txt", "", "a\\b", "", "", "the train number \"a\\b\" contains"},
  };
  MemEnv env;
  std::ostringstream err;
  for (const Case& c : cases) {
    CompileRequest request = On(c.line_file, c.train_file);
    request.naming = ScenarioNaming::kArguments;
    request.line_name = c.line_name;
    request.train_number = c.train_number;
    const ScenarioCompile job = RunCompile(env, request, err);
    if (*c.line) {
      // Named, then stopped by the missing files.
      EXPECT_EQ(job.stopped, CompileStep::kRead) << job.status.message();
      EXPECT_EQ(job.line_name, c.line);
      EXPECT_EQ(job.train_number, c.train);
    } else {
      EXPECT_EQ(job.stopped, CompileStep::kName);
      EXPECT_TRUE(job.status.IsInvalid()) << c.told;
      EXPECT_NE(job.status.message().find(c.told), std::string::npos) << job.status.message();
    }
  }
  // Without options to give them, both names must come from the files.
  const ScenarioCompile job = RunCompile(env, On("d/a.txt", "d/L_7-.txt"), err);
  EXPECT_EQ(job.stopped, CompileStep::kName);
  EXPECT_EQ(CompileExitStatus(job), kExitUsageOrIo);
  EXPECT_EQ(err.str(), "");
}

// A compiled file's name that is one of the inputs is refused before
// anything is written, whichever input it is.
TEST(ScenarioJob, RefusesACompiledFileThatWouldLandOnAnInput) {
  MemEnv env;
  env.folders.insert("d");
  env.files[In("L_linea.txt")] = "x";
  env.files[In("L_7.dat")] = "x";  // the grid file's name for line L, train 7
  for (CompileOutput output : {CompileOutput::kDryRun, CompileOutput::kWrite}) {
    CompileRequest request = On(In("L_linea.txt"), In("L_7.dat"));
    request.naming = ScenarioNaming::kArguments;
    request.train_number = "7";
    request.output = output;
    std::ostringstream err;
    const ScenarioCompile job = RunCompile(env, request, err);
    EXPECT_EQ(job.stopped, CompileStep::kOutput);
    EXPECT_EQ(job.status.message(),
              In("L_7.dat") + ": would overwrite an input file; choose another --out");
    EXPECT_EQ(env.files[In("L_7.dat")], "x");
  }
}

// To write, the output folder is made, with the folders above it, and told
// once; a file in its way is refused with the system's reason. A dry run
// makes nothing.
TEST(ScenarioJob, MakesAMissingOutputFolderOnlyToWrite) {
  MemEnv env;
  env.files["f"] = "x";
  CompileRequest request = On("L_linea.txt", "L_7-.txt");
  request.out_dir = "e/g";
  std::ostringstream err;
  request.output = CompileOutput::kDryRun;
  EXPECT_EQ(RunCompile(env, request, err).stopped, CompileStep::kRead);
  EXPECT_FALSE(env.FolderExists("e/g"));
  request.output = CompileOutput::kWrite;
  EXPECT_EQ(RunCompile(env, request, err).stopped, CompileStep::kRead);
  EXPECT_TRUE(env.FolderExists("e") && env.FolderExists("e/g"));
  EXPECT_EQ(err.str(), "scenario-compiler: created folder e/g\n");
  err.str("");
  EXPECT_EQ(RunCompile(env, request, err).stopped, CompileStep::kRead);
  EXPECT_EQ(err.str(), "");
  for (const std::string folder : {"f", "f/g"}) {
    request.out_dir = folder;
    const ScenarioCompile job = RunCompile(env, request, err);
    EXPECT_EQ(job.stopped, CompileStep::kOutput);
    EXPECT_EQ(job.status.message(),
              folder == "f" ? "cannot create the output folder f: Not a directory"
                            : "cannot create the output folder f/g: f: Not a directory");
  }
  EXPECT_EQ(err.str(), "");
}

// A whole job: read, compiled, reported to the caller before anything is
// written, then written under the lock, which it leaves behind it.
TEST(ScenarioJob, ReadsCompilesReportsAndWritesTheBuiltInScenario) {
  const testing::BuiltInSource source = testing::BuiltInScenarioSource();
  MemEnv env;
  env.folders.insert("d");
  env.files[In("L_linea.txt")] = *source.input.line_text;
  env.files[In("L_2001-.txt")] = *source.input.train_text;
  const std::vector<std::string> written = {In("L_linea.dat"), In("L_2001.sim"),
                                            In("L_2001.dat")};
  CompileRequest request = On(In("L_linea.txt"), In("L_2001-.txt"));
  request.output = CompileOutput::kWrite;
  request.wait = false;
  request.diagnostics.emplace();
  bool reported = false;
  request.compiled = [&](const ScenarioCompile& job) {
    reported = true;
    EXPECT_TRUE(job.Diagnostics().empty());
    for (const std::string& name : written) EXPECT_FALSE(env.FileExists(name)) << name;
  };
  std::ostringstream err;
  const ScenarioCompile job = RunCompile(env, request, err);
  ASSERT_TRUE(job.status.ok()) << job.status.message();
  EXPECT_TRUE(reported);
  EXPECT_EQ(job.stopped, CompileStep::kDone);
  EXPECT_TRUE(job.written);
  EXPECT_EQ(CompileExitStatus(job), kExitClean);
  EXPECT_EQ(err.str(), "");
  for (const std::string& name : written) EXPECT_TRUE(env.FileExists(name)) << name;
  EXPECT_FALSE(env.FileExists(In(".scenario-compiler.lock")));
}

// With --strict a warning fails the job and nothing is written; the exit
// status says so.
TEST(ScenarioJob, AWarningWithStrictWritesNothing) {
  MemEnv env;
  env.folders.insert("d");
  env.files[In("L_linea.txt")] =
      "[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\ncurvad2, 1000, 500\r\n[fine]\r\n";
  env.files[In("L_1-.txt")] = "[generale]\r\nvelocita, 0, 132\r\n[fine]\r\n";
  for (bool strict : {false, true}) {
    CompileRequest request = On(In("L_linea.txt"), In("L_1-.txt"));
    request.output = CompileOutput::kWrite;
    request.diagnostics.emplace();
    request.strict = strict;
    std::ostringstream err;
    const ScenarioCompile job = RunCompile(env, request, err);
    EXPECT_EQ(job.diagnostics.warning_count(), 1);
    EXPECT_EQ(job.written, !strict);
    EXPECT_EQ(CompileExitStatus(job), strict ? kExitStrict : kExitClean);
    env.files.erase(In("L_1.dat"));
  }
}

// A missing input fails the read, naming it; when the request leaves it to
// the compile, the compile reports a missing line description as a check.
TEST(ScenarioJob, AMissingInputFailsTheReadUnlessTheCompileChecksIt) {
  MemEnv env;
  env.files["d/L_2001-.txt"] = "[generale]\r\n[fine]\r\n";
  CompileRequest request = On("d/L_linea.txt", "d/L_2001-.txt");
  std::ostringstream err;
  ScenarioCompile job = RunCompile(env, request, err);
  EXPECT_EQ(job.stopped, CompileStep::kRead);
  EXPECT_TRUE(job.status.IsNotFound());
  EXPECT_NE(job.status.message().find("d/L_linea.txt"), std::string::npos);
  request.missing_is_checked = true;
  job = RunCompile(env, request, err);
  ASSERT_TRUE(job.status.ok()) << job.status.message();
  EXPECT_FALSE(job.input.line_text);
  EXPECT_FALSE(job.input.train_text);
  EXPECT_EQ(job.state.error_code, kErrNoLineFile);
  EXPECT_EQ(CompileExitStatus(job), kExitCheckFailed);
}

}  // namespace
}  // namespace sc
