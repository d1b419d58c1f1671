// The import from a track to the two texts: the exact inverse (a compiled
// plan, put on the map and imported again, gives its curves back), and the
// texts compiling clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "compiler/compile.h"
#include "import/curve_fit.h"
#include "import/geodesy.h"
#include "import/geojson_source.h"
#include "import/local_projection.h"
#include "import/scenario_texts.h"
#include "import/source_kind.h"
#include "import/track_between.h"
#include "map_export.h"
#include "test_support.h"

namespace sc {
namespace {

// The two texts compiled in memory: the error code and the warnings.
struct Compiled {
  ErrorCode code = kErrNone;
  int warnings = 0;
  std::string first;
};
Compiled CompileTexts(const ScenarioDraft& draft) {
  RunState state;
  state.line_name = "L";
  state.train_number = "1";
  CompileInput input{"L_linea.txt", draft.line_text, "L_1-.txt", draft.train_text};
  Compilation compilation;
  DiagnosticSink sink;
  CompileScenario(input, state, compilation, &sink);
  Compiled c{state.error_code, sink.warning_count(), ""};
  if (!sink.diagnostics().empty()) c.first = DiagnosticMessage(sink.diagnostics().front());
  return c;
}

TEST(ImportInverse, ACompiledPlanPutOnTheMapGivesItsCurvesBack) {
  const Compilation built_in = testing::CompileBuiltInScenario();
  const testing::PlanColumns plan = testing::PointsOf(*built_in.plan);
  const std::string geojson =
      testing::PlanAsGeoJson(plan, 40000, testing::AlpineTransform(),
                             {{0, "Vastro"}, {9850, "Castelletto"}, {40000, "Dreo"}});

  std::istringstream in(geojson);
  MapLine line;
  ASSERT_TRUE(ReadGeoJson(in, &line).ok());
  SourceTrack track;
  const Status between = TrackBetween(line, "vastro", "DREO", &track);
  ASSERT_TRUE(between.ok()) << between.message();
  const LocalProjection projection = LocalProjection::ForTrack(track.points, track.along);
  std::vector<PlanXY> flat;
  for (const GeoPoint& p : track.points) flat.push_back(projection.Forward(p.lat, p.lon));
  const CurveFit fit = FitCurves(flat, 1000000);

  // The map frames of the export and the import differ (centres kilometres
  // apart): a few centimetres.
  EXPECT_LT(fit.max_distance, 0.1) << fit.max_distance_metre << " rms " << fit.rms_distance;
  EXPECT_EQ(fit.plan_metres, 40000);
  EXPECT_TRUE(fit.tight.empty());
  std::string records;
  for (const CurveRecord& r : fit.records) {
    records += "curva" + std::string(r.left ? "s" : "d") + std::to_string(r.curve_class) + "," +
               std::to_string(r.start) + "," + std::to_string(r.length) + " ";
  }
  EXPECT_EQ(records,
            "curvas3,800,700 curvas4,1500,900 curvad2,2400,800 curvad1,3250,1500 "
            "curvad3,8050,2000 curvas3,10700,1700 curvad2,15000,3000 curvad5,20400,450 "
            "curvas3,23650,950 curvas2,26100,2750 curvad4,31000,300 curvad6,31550,300 "
            "curvas6,32350,300 curvas6,33450,500 curvad5,34650,650 curvad6,36000,200 "
            "curvas5,36450,300 curvas5,38450,600 ");

  DraftOptions options;
  options.program = "scenario-compiler test";
  options.source_name = "plan.geojson";
  const ScenarioDraft draft = WriteScenarioTexts(track, fit, projection, options);
  const Compiled compiled = CompileTexts(draft);
  EXPECT_EQ(compiled.code, kErrNone);
  EXPECT_EQ(compiled.warnings, 0) << compiled.first;
  ASSERT_EQ(draft.facts.stations.size(), 3u);
  EXPECT_EQ(draft.facts.stations[1].written, 9850);
  EXPECT_EQ(draft.facts.route_length, 40100);  // the plan's steps are a little over 1 m
}

// A map's line with a node every 5 m, each a few decimetres off the true
// line (as drawn by hand over an aerial image): the plan follows the line,
// not the scatter.
TEST(ImportFit, ScatteredNodesAreNotFollowed) {
  std::vector<PlanXY> track{{0, 0}};
  double heading = std::numbers::pi / 2, x = 0, y = 0;
  uint32_t seed = 12345;
  const auto scatter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 0.8;  // -0.4 to 0.4 m
  };
  const struct {
    double length, radius;  // radius 0: straight; below 0: to the right
  } pieces[] = {{300, 0}, {600, 500}, {200, 0}, {500, -400}, {300, 0}, {700, 900}, {300, 0}};
  for (const auto& piece : pieces) {
    for (int m = 0; m < piece.length / 5; ++m) {
      if (piece.radius != 0) heading += 5 / piece.radius;
      x += 5 * std::cos(heading), y += 5 * std::sin(heading);
      track.push_back({x + scatter(), y + scatter()});
    }
  }
  const CurveFit fit = FitCurves(track, 10000);
  EXPECT_LT(fit.max_distance, 1.0) << fit.max_distance_metre;
  EXPECT_LT(fit.rms_distance, 0.3);
  EXPECT_FALSE(fit.departure.has_value());
  EXPECT_TRUE(fit.tight.empty());
}

// The plan drawn from the fit's records, point by point.
std::vector<PlanXY> PlanOf(const CurveFit& fit) {
  std::vector<PlanXY> points;
  PlanOfRecords(fit.records, fit.plan_metres).ForEachPoint([&](double x, double y) { points.push_back({x, y}); });
  return points;
}

// A point's distance from a line, and metres along it there.
std::pair<double, double> DistanceAlong(const std::vector<PlanXY>& line, const PlanXY& p) {
  double best = 1e300, along = 0, walked = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double vx = line[i + 1].x - line[i].x, vy = line[i + 1].y - line[i].y;
    const double len = std::hypot(vx, vy);
    const double t =
        std::clamp(((p.x - line[i].x) * vx + (p.y - line[i].y) * vy) / (len * len), 0.0, 1.0);
    const double d = std::hypot(line[i].x + t * vx - p.x, line[i].y + t * vy - p.y);
    if (d < best) best = d, along = walked + t * len;
    walked += len;
  }
  return {best, along};
}

// A bend tighter than the tightest class, between two straights, with a
// node every 5 m as a map draws it. The plan turns at the class's radius
// from before the bend, so it cuts the corner: the least departure of such a
// path (one that leaves and rejoins the straights) is about
// (R - r)(1 / cos(a / 2) - 1) for radius R against the track's r through
// angle a. After the bend the plan is soon back on the track, and the bend
// is reported with its radius.
TEST(ImportFit, ABendTighterThanTheClassesIsCutNearTheLeastDeparture) {
  const struct {
    double radius, degrees;
  } bends[] = {{150, 90}, {200, -60}, {250, 120}, {120, -45}};
  for (const auto& bend : bends) {
    SCOPED_TRACE(::testing::Message() << "radius " << bend.radius << ", " << bend.degrees);
    std::vector<PlanXY> track{{0, 0}};
    double heading = std::numbers::pi / 2, x = 0, y = 0;
    const double arc = std::abs(bend.degrees) * std::numbers::pi / 180 * bend.radius;
    const struct {
      double length, turn;
    } pieces[] = {{1500, 0}, {arc, (bend.degrees > 0 ? 5 : -5) / bend.radius}, {1500, 0}};
    for (const auto& piece : pieces) {
      for (int m = 0; m < std::lround(piece.length / 5); ++m) {
        heading += piece.turn / 2;
        x += 5 * std::cos(heading), y += 5 * std::sin(heading);
        heading += piece.turn / 2;
        track.push_back({x, y});
      }
    }
    const CurveFit fit = FitCurves(track, 10000);
    const double half = std::abs(bend.degrees) * std::numbers::pi / 360;
    const double least = (TightestRadius(1) - bend.radius) * (1 / std::cos(half) - 1);
    EXPECT_LT(fit.max_distance, 1.3 * least + 1) << "least " << least;
    const double bend_end = 1500 + arc;
    for (const PlanXY& p : PlanOf(fit)) {
      const auto [distance, along] = DistanceAlong(track, p);
      if (along > bend_end + 300 || along < 1500 - 300) {
        ASSERT_LT(distance, 1.0) << along << " m along";
      }
    }
    ASSERT_EQ(fit.tight.size(), 1u);
    EXPECT_NEAR(fit.tight[0].radius, bend.radius, bend.radius * 0.05);
    EXPECT_LT(fit.tight[0].from, 1500 + arc / 2);
    EXPECT_GT(fit.tight[0].to, 1500 + arc / 2);
  }
}

TEST(ImportSources, AreToldApartByTheirContent) {
  const std::pair<std::string, SourceKind> cases[] = {
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<gpx version=\"1.1\">", SourceKind::kGpx},
      {"<?xml version='1.0'?><osm version=\"0.6\">", SourceKind::kOsm},
      {" {\n \"type\": \"FeatureCollection\"", SourceKind::kGeoJson},
      {"\x1F\x8B\x08", SourceKind::kOsm},
      {"BZh91AY", SourceKind::kOsm},
      {"{\"name\": 1}", SourceKind::kUnknown},
      {"<kml>", SourceKind::kUnknown},
      {"", SourceKind::kUnknown},
  };
  for (const auto& [head, kind] : cases) EXPECT_EQ(SniffSource(head), kind) << head;
}

TEST(ImportNames, WindowsCodePageLettersStayAndOthersBecomeTheirPlainLetters) {
  std::vector<std::string> changes;
  // "Zurich" with u-umlaut keeps its byte, and so do s-caron and S-caron
  // (the code page has them); c-caron becomes "c"; a Greek letter has no
  // plain form and is left out. Each change is reported.
  EXPECT_EQ(Cp1252Transliterated("Z\xC3\xBCrich", &changes), "Z\xFCrich");
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Cp1252Transliterated("\xC4\x8C"
                                 "e\xC5\xA1ka Lipa",
                                 &changes),
            "Ce\x9Aka Lipa");
  EXPECT_EQ(Cp1252Transliterated("\xC5\xA0id", &changes), "\x8Aid");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], "\xC4\x8C -> C");
  // A comma would end the field, a quote open one.
  EXPECT_EQ(Cp1252Transliterated("A, \"B\"", nullptr), "A   B");
  changes.clear();
  EXPECT_EQ(Cp1252Transliterated("\xCE\xB1x", &changes), "x");
  EXPECT_EQ(changes, std::vector<std::string>{"\xCE\xB1 -> (left out)"});
}

}  // namespace
}  // namespace sc
