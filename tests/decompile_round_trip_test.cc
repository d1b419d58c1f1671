// The round trip over every input the project keeps: each pair of text files
// in the compile fuzz corpus that compiles without an error code, and the
// longest route with every kind of record along it, compiled, decompiled and
// compiled again, must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "round_trip.h"
#include "maximum_route.h"
#include "test_support.h"

namespace sc::testing {
namespace {

TEST(DecompileRoundTrip, EveryCorpusInputThatCompiles) {
  const std::filesystem::path corpus =
      std::filesystem::path(SC_SOURCE_DIR) / "fuzz" / "corpus" / "compile_fuzz";
  int inputs = 0, compiled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = ReadFileOrDie(entry.path().string());
    ++inputs;
    const TextPair texts = SplitTextPair(bytes);
    // As the compile harness runs them: half with the route plan.
    RunState state;
    state.line_name = "Fuzz";
    state.train_number = "1";
    state.compile_flag = static_cast<int32_t>(bytes.size() % 2);
    for (int32_t flag : {state.compile_flag, 1 - state.compile_flag}) {
      state.compile_flag = flag;
      const std::optional<CompiledBytes> files = CompileToBytes(texts.line, texts.train, state);
      if (!files) continue;
      ++compiled;
      EXPECT_EQ(CheckRoundTrip(*files).message(), "")
          << entry.path() << " with compile flag " << flag;
    }
  }
  std::cout << "round trip: " << compiled << " compiles without an error code from " << inputs
            << " corpus inputs (each with and without the route plan)\n";
  EXPECT_GT(compiled, 0);
}

// Records whose values the compiled fields cut or wrap (16 and 8 bits, the
// countdown marks, d_v and abbattimento values of whole wraps, mountain
// types beyond a byte) and values near each limit, in scenarios drawn from
// a fixed seed: every one that compiles without an error code must
// decompile to texts that give its bytes back, the values before each wrap
// written where the stored one would give other bytes.
TEST(DecompileRoundTrip, RecordsWithValuesThatWrap) {
  std::mt19937 random(20261212);
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const int64_t kEdges[] = {32767, 32768, 65535, 65536, 131072, -32768, -32769, -65536,
                            255,   256,   -1,    0,     1,      100,    101,    356};
  const auto value = [&]() -> int64_t {
    switch (pick(0, 3)) {
      case 0:
        return pick(-40000, 40000);
      case 1:
        return pick(INT32_MIN, INT32_MAX);
      case 2:
        return pick(-300, 300);
      default:
        return kEdges[pick(0, std::size(kEdges) - 1)];
    }
  };
  const auto list = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += ", " + std::to_string(value());
    return out;
  };
  int compiled = 0;
  for (int scenario = 0; scenario < 150; ++scenario) {
    std::string line = "[generale]\r\nlunghezza percorso, 40000\r\n";
    std::string train = "[generale]\r\n";
    for (int64_t at = 2000 + pick(0, 6) * 50; at < 38000; at += 700 * pick(1, 8)) {
      const std::string p = std::to_string(at);
      switch (pick(0, 6)) {
        case 0:
          train += "segnale, " + p + list(10) + "\r\n";
          break;
        case 1:
          line += "indicatori_vmax, " + p + ", " + std::to_string(value() % 5000) + list(2) +
                  ", " + std::to_string(pick(-32768, 32767)) + ", " +
                  std::to_string(value() % 7000) + list(2) + ", " +
                  std::to_string(pick(-50, 50)) + "\r\n";
          break;
        case 2:
          train += "rallentamento, " + p + ", " + std::to_string(pick(-32768, 32767)) + ", " +
                   std::to_string(pick(-100, 400)) + ", " + std::to_string(pick(-50, 50)) + ", " +
                   std::to_string(pick(0, 2)) + ", " + std::to_string(value()) + "\r\n";
          break;
        case 3:
          train += "abbattimento, " + p + ", " + std::to_string(value()) + "\r\n";
          break;
        case 4:
          line += "montagna, " + p + ", " + std::to_string(at + pick(-100, 600)) + ", " +
                  std::to_string(value()) + "\r\n";
          break;
        case 5:
          line += "pendenza, " + p + ", " + std::to_string(value() % 100000) + "\r\n";
          break;
        default:
          train += "aderenza, " + p + ", " + std::to_string(value()) + "\r\nvelocita, " + p +
                   ", " + std::to_string(pick(0, 1277)) + "\r\n";
      }
    }
    line += "[fine]\r\n";
    train += "[fine]\r\n";
    RunState state;
    state.line_name = "W";
    state.train_number = "1";
    state.compile_flag = scenario % 2;
    const std::optional<CompiledBytes> files = CompileToBytes(line, train, state);
    if (!files) continue;
    ++compiled;
    EXPECT_EQ(CheckRoundTrip(*files).message(), "") << line << train;
  }
  EXPECT_GT(compiled, 50);
}

// Signals, stations and slowdowns crowded together, written in a random
// order (the stations in theirs): their countdown marks and end markers
// replace each other in chains, so that only some orders of the records
// give the grid. Every scenario that compiles without an error code must
// decompile to texts that give its bytes back.
TEST(DecompileRoundTrip, CrowdedCountdownMarksInAnyWrittenOrder) {
  std::mt19937 random(20261213);
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const int64_t kStationKinds[] = {12, 12, 7, 2, 5, 30};
  int compiled = 0;
  for (int scenario = 0; scenario < 2000; ++scenario) {
    std::vector<std::string> stations, others;
    for (int64_t cluster = 3000; cluster < 20000; cluster += 3000 + 50 * pick(0, 20)) {
      // A station whose marks and end marker fall among the signals.
      const int64_t end = cluster + 50 * pick(0, 8);
      const bool station = pick(0, 4) != 0;
      if (station) {
        const int64_t kind = kStationKinds[pick(0, std::size(kStationKinds) - 1)];
        const int64_t length = 200 * pick(1, 3);
        stations.push_back("stazione, " + std::to_string(end - length / 2) + ", " +
                           std::to_string(kind) + ", " + std::to_string(length) +
                           ", 1, 1, 0, 5,1,1, 2,1,1, 99, 8, 3, 0, S" +
                           std::to_string(stations.size()) + "\r\n");
      }
      // Signals in cells of their own (2 to 12 cells before the cluster's
      // end, so their marks overlap), and now and then a slowdown. A third
      // of the signals have aspects far outside 0 to 8, which the marks
      // tell apart from the stored units only where some of them are left
      // (under a station's end marker, one may be all).
      std::vector<int64_t> cells;
      for (int64_t j = -12; j <= 10; ++j) cells.push_back(cluster + 50 * j);
      std::shuffle(cells.begin(), cells.end(), random);
      const int64_t signals = pick(3, 7);
      for (int64_t n = 0; n < signals; ++n) {
        others.push_back("segnale, " + std::to_string(cells[n]) + ", " +
                         std::to_string(pick(0, 2)) + ", " + std::to_string(pick(0, 9)) +
                         ", 1, 0, " + std::to_string(pick(0, 3)) + ", " +
                         std::to_string(pick(0, 2) == 0 ? pick(-40, 40) : pick(0, 2)) +
                         ", 1,0,0, " + std::to_string(pick(0, 300)) +
                         "\r\n");
      }
      if (pick(0, 2) == 0) {
        others.push_back("rallentamento, " + std::to_string(cells[signals]) + ", 60, " +
                         std::to_string(50 * pick(1, 6)) + ", 1, 0, 10\r\n");
      }
    }
    // The other records shuffled in among the stations, which keep their
    // order (each must start 350 m after the previous one ends).
    std::shuffle(others.begin(), others.end(), random);
    std::string train = "[generale]\r\n";
    size_t next_station = 0;
    for (const std::string& record : others) {
      while (next_station < stations.size() && pick(0, 3) == 0) train += stations[next_station++];
      train += record;
    }
    while (next_station < stations.size()) train += stations[next_station++];
    train += "[fine]\r\n";
    RunState state;
    state.line_name = "C";
    state.train_number = "1";
    state.compile_flag = 0;
    const std::optional<CompiledBytes> files =
        CompileToBytes("[generale]\r\nlunghezza percorso, 40000\r\n[fine]\r\n", train, state);
    if (!files) continue;
    ++compiled;
    EXPECT_EQ(CheckRoundTrip(*files).message(), "") << train;
  }
  EXPECT_GT(compiled, 500);
}

// The round trip of a train file of `records` on a 40 km line with no
// route plan: "" when the decompiled texts give the same bytes.
std::string RoundTripOfTrain(const std::string& records) {
  RunState state;
  state.line_name = "C";
  state.train_number = "1";
  state.compile_flag = 0;
  const std::optional<CompiledBytes> files =
      CompileToBytes("[generale]\r\nlunghezza percorso, 40000\r\n[fine]\r\n",
                     "[generale]\r\n" + records + "[fine]\r\n", state);
  return files ? CheckRoundTrip(*files).message() : "the train file does not compile";
}

// A slowdown start a station's end marker replaced keeps its d_v there, as
// its warning board does; a signal's marks nearby fit that cell too, for an
// aspect with tens moved. The slowdown, not a signal, is given back.
TEST(DecompileRoundTrip, SlowdownStartUnderAStationBesideShiftedMarks) {
  EXPECT_EQ(RoundTripOfTrain("rallentamento, 16450, 60, 100, 1, 0, 10\r\n"
                             "stazione, 16450, 12, 200, 1, 1, 0, 5,1,1, 2,1,1, 99, 8, 3, 0, S\r\n"
                             "segnale, 16250, 2, 6, 1, 0, 3, -31, 1,0,0, 44\r\n"),
            "");
}

// A signal a station's end marker replaced, whose marks a later signal's
// replaced with a mark of 0 (its aspect's mark wraps), and one mark left.
TEST(DecompileRoundTrip, OverwrittenSignalUnderMarksThatWrapToZero) {
  EXPECT_EQ(RoundTripOfTrain("segnale, 3050, 1, 4, 1, 0, 2, 0, 1,0,0, 276\r\n"
                             "stazione, 2850, 12, 600, 1, 1, 0, 5,1,1, 2,1,1, 99, 8, 3, 0, S\r\n"
                             "segnale, 3150, 2, 4, 1, 0, 2, -32, 1,0,0, 78\r\n"),
            "");
}

TEST(DecompileRoundTrip, MaximumRoute) {
  RunState state;
  state.line_name = "Linea";
  state.train_number = "1";
  ErrorCode code = kErrNone;
  const std::optional<CompiledBytes> files =
      CompileToBytes(MaximumRouteLine(), MaximumRouteTrain(), state, &code);
  ASSERT_TRUE(files) << "error code " << code;
  ASSERT_TRUE(files->plan);
  EXPECT_EQ(files->grid.size(), 15u * 20141);  // the longest route's grid
  EXPECT_EQ(CheckRoundTrip(*files).message(), "");
}

}  // namespace
}  // namespace sc::testing
