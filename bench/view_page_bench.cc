// The viewer page for the largest route: a 1000000 m line with curves along
// its whole length and a train with signals, stations and slowdowns along all
// of it. BM_CompileLargest times the compile without and with the provenance
// recorder (its cost when on; off it is one test per write);
// BM_RenderViewPage the page itself, reporting its size in bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "compiler/compile.h"
#include "run/scenario_job.h"
#include "model/provenance.h"
#include "present/preview_data.h"
#include "present/view_page.h"

namespace sc {
namespace {

// Route length in metres; every section and event loop below stops short of it.
constexpr int32_t kRouteLength = 1000000;

std::string LargestLine() {
  // Text lines end in CRLF, and the line text closes with "[fine]".
  std::string text =
      "[generale]\r\nlunghezza percorso,    " + std::to_string(kRouteLength) + "\r\n[curve]\r\n";
  int n = 0;
  // A curve starts every 1000 m from 800, each 600 m long, alternating curvad and curvas with a
  // value cycling 1 to 6; the last start is 998800, since 999800 + 600 would pass the end.
  for (int32_t start = 800; start + 600 < kRouteLength; start += 1000, ++n) {
    text += std::string(n % 2 == 0 ? "curvad" : "curvas") + std::to_string(1 + n % 6) + ",  " +
            std::to_string(start) + ",  600\r\n";
  }
  for (int32_t m = 0; m < kRouteLength; m += 10000) {
    // Gradient every 10000 m cycles from -6 to 6: at m = 70000 it is 7 % 13 - 6 = 1.
    text += "pendenza,  " + std::to_string(m) + ",  " + std::to_string(m / 10000 % 13 - 6) + "\r\n";
  }
  return text + "[fine]\r\n";
}

std::string LargestTrain() {
  std::string text = "[generale]\r\naderenza,  0,  100\r\n";
  for (int32_t m = 0; m < kRouteLength; m += 25000) {
    // Speed every 25000 m steps from 80 to 150: at m = 75000 it is 80 + 3 * 10 = 110.
    text += "velocita,  " + std::to_string(m) + ",  " + std::to_string(80 + m / 25000 % 8 * 10) +
            "\r\n";
  }
  // Stations every 20000 m from 10000, numbered from 1; m must stay below 990000, so the last is
  // station 49 at 970000.
  for (int32_t m = 10000, n = 1; m < kRouteLength - 10000; m += 20000, ++n) {
    text += "stazione,  " + std::to_string(m) +
            ",  12,  600,  1, 1, 0,  4,1,1,  2,1,1,  0,  8, 0, 0, Stazione " + std::to_string(n) +
            "\r\n";
  }
  // Signals every 10000 m from 5000 up to 985000, 99 in all.
  for (int32_t m = 5000; m < kRouteLength - 5000; m += 10000) {
    text += "segnale,  " + std::to_string(m) + ",  2, 4, 0,  0, 0,  1,  3,0,0, 0\r\n";
  }
  return text + "[fine]\r\n";
}

void Compile(const CompileInput& input, Provenance* provenance, Compilation* compilation) {
  CompileRequest request;
  request.line_file = input.line_file_name;
  request.train_file = input.train_file_name;
  request.texts = {*input.line_text, *input.train_text};
  request.naming = ScenarioNaming::kGiven;
  request.line_name = "Massimo";
  request.train_number = "1";
  // A null provenance compiles without recording.
  request.provenance = provenance;
  *compilation = std::move(CompileInMemory(request).compilation);
}

void BM_CompileLargest(benchmark::State& bench) {
  const CompileInput input{"Massimo_linea.txt", LargestLine(), "Massimo_1-.txt", LargestTrain()};
  // The argument is 0 or 1 from the Arg calls, choosing provenance off or on.
  const bool record = bench.range(0) != 0;
  for (auto _ : bench) {
    // Both are made fresh each iteration, so every compile records into an empty provenance.
    Provenance provenance;
    Compilation compilation;
    Compile(input, record ? &provenance : nullptr, &compilation);
    benchmark::DoNotOptimize(compilation.grid);
  }
  bench.SetLabel(record ? "provenance on" : "provenance off");
}
BENCHMARK(BM_CompileLargest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderViewPage(benchmark::State& bench) {
  const CompileInput input{"Massimo_linea.txt", LargestLine(), "Massimo_1-.txt", LargestTrain()};
  Provenance provenance;
  Compilation compilation;
  // The scenario is compiled once, with provenance, outside the timed loop, so only the rendering
  // is measured.
  Compile(input, &provenance, &compilation);
  const PreviewData data = PreviewFromCompilation(compilation);
  ViewInput view;
  view.title = "Massimo";
  view.data = &data;
  view.provenance = &provenance;
  view.sources = {{"Massimo_linea.txt", *input.line_text}, {"Massimo_1-.txt", *input.train_text}};
  size_t size = 0;
  for (auto _ : bench) {
    std::string page = RenderViewPage(view);
    size = page.size();
    benchmark::DoNotOptimize(page);
  }
  // The size comes from the last render.
  bench.counters["page_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RenderViewPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sc
