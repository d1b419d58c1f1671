/*
 * Tests view against an in-memory file system holding the built-in text pair, or compiled files
 * written from it. They check the exit status, the page's inline content and records, and that a
 * map source the scenario cannot take is refused before anything is written.
 */
#include "commands/view_command.h"

#include "commands/preview_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "compiler/compile.h"
#include "compiler/compiled_files.h"
#include "platform/mem_env.h"
#include "test_support.h"

namespace sc {
namespace {

class ViewCommandTest : public ::testing::Test {
 protected:
  ViewCommandTest() {
    const testing::ScenarioTextFiles files = testing::PutBuiltInDocuments(env_, "in");
    line_file_ = files.line_file;
    train_file_ = files.train_file;
  }

  int Run(const std::string& output = "") {
    ViewOptions options;
    options.line_file = line_file_;
    options.train_file = train_file_;
    options.output = output;
    return RunViewCommand(env_, options, out_, err_);
  }

  // This is the page's default path, named after the line and train and placed beside the inputs.
  const std::string Page() const { return JoinPath("in", "Vastro - Dreo_2001_view.html"); }

  MemEnv env_;
  std::string line_file_, train_file_;
  std::ostringstream out_, err_;
};

TEST_F(ViewCommandTest, WritesOneSelfContainedPageBesideTheInputs) {
  const std::string line_before = env_.files[line_file_];
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(out_.str(), "wrote " + Page() + "\n");
  ASSERT_EQ(env_.files.count(Page()), 1u);
  const std::string& page = env_.files[Page()];
  // The page must start with the doctype, and rfind with position 0 checks exactly that.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // Everything inline: no placeholder left, nothing to fetch.
  EXPECT_EQ(page.find("@VIEW_"), std::string::npos);
  EXPECT_EQ(page.find("@SCENARIO_DATA@"), std::string::npos);
  EXPECT_EQ(page.find(" src="), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_NE(page.find("scenarioView"), std::string::npos);
  // The data names the records (provenance is on for view).
  EXPECT_NE(page.find("\"records\":[{"), std::string::npos);
  EXPECT_NE(page.find("Castelletto"), std::string::npos);
  EXPECT_EQ(env_.files[line_file_], line_before);
}

TEST_F(ViewCommandTest, AFailedCheckIsListedAndThePageStillWritten) {
  std::string& train = env_.files[train_file_];
  train.replace(train.find("segnale,    5050,"), 17, "segnale,    2810,");
  EXPECT_EQ(Run(), 2);
  EXPECT_NE(err_.str().find("error 16"), std::string::npos);
  const std::string& page = env_.files[Page()];
  EXPECT_NE(page.find("\"line\":34,\"severity\":\"error\""), std::string::npos);
  EXPECT_NE(page.find("\"head\":\"error 16\""), std::string::npos);
}

TEST_F(ViewCommandTest, NeverOverwritesAnInput) {
  const std::string line_before = env_.files[line_file_];
  EXPECT_EQ(Run(line_file_), 1);
  EXPECT_NE(err_.str().find("would overwrite an input file"), std::string::npos);
  EXPECT_EQ(env_.files[line_file_], line_before);
}

// From compiled files the records are those of the decompiled texts, where
// a decompile gives the files back; a file no text gives leaves them out.
TEST_F(ViewCommandTest, FromCompiledFilesHasTheDecompiledRecords) {
  RunState state;
  const Compilation compilation = testing::CompileBuiltInScenario(nullptr, &state);
  ASSERT_TRUE(WriteCompiledFiles(env_, "out", state, compilation).ok());
  ViewOptions options;
  // All three compiled files are given, so the page is built from them and no text files are
  // needed.
  options.compiled = {JoinPath("out", RoutePlanFileName(state)),
                      JoinPath("out", StationFileName(state)),
                      JoinPath("out", GridFileName(state))};
  const std::string page_path = JoinPath("out", "Vastro - Dreo_2001_view.html");
  ASSERT_EQ(RunViewCommand(env_, options, out_, err_), 0) << err_.str();
  std::string page = env_.files[page_path];
  EXPECT_NE(page.find("\"records\":[{"), std::string::npos);
  // The records now refer to the train file named after the line and train, and carry the station
  // line as written.
  EXPECT_NE(page.find("Vastro - Dreo_2001-.txt"), std::string::npos);
  EXPECT_NE(page.find("stazione,    9850, 12,  600"), std::string::npos);

  std::string& grid = env_.files[options.compiled[2]];
  // Byte 1500 of the grid is changed to a value no record produces, so the records can no longer
  // match and the page writes them as null. The stations still appear.
  grid[100 * 15] = 9;  // a kind no record gives
  ASSERT_EQ(RunViewCommand(env_, options, out_, err_), 0) << err_.str();
  page = env_.files[page_path];
  EXPECT_NE(page.find("\"records\":null"), std::string::npos);
  EXPECT_NE(page.find("Castelletto"), std::string::npos);
}

// --source is refused, by view as by preview, before anything is written:
// a pair whose line description records no projection (not imported), the
// compiled files (a map that is not there: see the import's tests).
TEST_F(ViewCommandTest, AMapSourceTheScenarioCannotTakeIsRefusedAndNothingWritten) {
#ifdef SC_WITH_IMPORT
  // With import built in, the messages say why this scenario cannot take a map. Without import,
  // both cases give the same message.
  const char* kNoProjection = "records no projection (only an imported line does)";
  const char* kNoTexts = "--source needs the two text files (an imported pair)";
#else
  const char* kNoProjection = "this build has no import";
  const char* kNoTexts = kNoProjection;
#endif
  RunState state;
  const Compilation compilation = testing::CompileBuiltInScenario(nullptr, &state);
  ASSERT_TRUE(WriteCompiledFiles(env_, "out", state, compilation).ok());
  // Only the station and grid files are listed, so the run starts from compiled files, with no
  // text pair to take a source.
  const std::vector<std::string> compiled = {JoinPath("out", StationFileName(state)),
                                             JoinPath("out", GridFileName(state))};
  // The map file exists but holds only "{}", so the refusal has to come from the scenario itself.
  env_.files[JoinPath("in", "map.geojson")] = "{}";
  struct Case {
    bool from_compiled;
    const char* error;
  } cases[] = {{false, kNoProjection}, {true, kNoTexts}};
  for (const Case& c : cases) {
    for (const bool view : {true, false}) {
      SCOPED_TRACE(std::string(view ? "view" : "preview") +
                   (c.from_compiled ? " from compiled files" : " from texts"));
      ScenarioFiles files;
      if (c.from_compiled) {
        files.compiled = compiled;
      } else {
        files.line_file = line_file_;
        files.train_file = train_file_;
      }
      // The file count is taken before each run, so a refused run that writes anything fails the
      // size check.
      const size_t before = env_.files.size();
      std::ostringstream out, err;
      int status;
      if (view) {
        ViewOptions options;
        // Only the ScenarioFiles part of the options is assigned, so output and the other fields
        // keep their defaults.
        static_cast<ScenarioFiles&>(options) = files;
        options.source = JoinPath("in", "map.geojson");
        status = RunViewCommand(env_, options, out, err);
      } else {
        PreviewOptions options;
        static_cast<ScenarioFiles&>(options) = files;
        options.source = JoinPath("in", "map.geojson");
        status = RunPreviewCommand(env_, options, out, err);
      }
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
      EXPECT_EQ(out.str(), "");
      // The command must add no file, and must also print nothing to out.
      EXPECT_EQ(env_.files.size(), before);
    }
  }
}

}  // namespace
}  // namespace sc
