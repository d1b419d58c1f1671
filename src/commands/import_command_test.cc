// The import command on files: a GeoJSON and a GPX line made from the
// built-in plan, and bad inputs refused with nothing written.
#include "commands/import_command.h"

#include "commands/preview_command.h"
#include "commands/view_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <tuple>

#include "round_trip.h"
#include "import/gpx_source.h"
#include "map_export.h"
#include "test_support.h"

namespace sc {
namespace {

using testing::TempFolder;

// Radians in one degree, so angles in degrees can be passed to std::cos and std::sin.
constexpr double kDegree = std::numbers::pi / 180;

// Holds what one import run gives back: the exit status and everything written to the two streams.
// The status starts at -1 so that a run that never set it cannot pass as 0 or 1.
struct ImportRun {
  int status = -1;
  std::string out, err;
};

// Runs the import on a file inside `folder`, writing the pair into the folder itself. The report
// always goes to report.json there, so a refused run can be checked for having left no report
// behind.
ImportRun Import(const TempFolder& folder, const std::string& source, const std::string& from,
                 const std::string& to, bool force = false) {
  ImportRequest request;
  request.source = folder.File(source);
  request.from = from;
  request.to = to;
  request.out_dir = folder.path();
  request.force = force;
  request.report_path = folder.File("report.json");
  std::ostringstream out, err;
  ImportRun r;
  r.status = RunImportCommand(*Env::Default(), request, "scenario-compiler test", out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Counts every entry in the folder, files and subfolders alike. A folder that holds only the input
// file gives 1.
size_t FileCount(const TempFolder& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++n;
  return n;
}

// Built once and kept in a function-local static, so every test shares one set of plan columns
// instead of compiling the built-in scenario again.
const testing::PlanColumns& BuiltInPlan() {
  static const testing::PlanColumns plan =
      testing::PointsOf(*testing::CompileBuiltInScenario().plan);
  return plan;
}

// Stations as metres along the plan and names, the first at 0 and the last at the 40000 m that the
// map tests draw.
const std::vector<testing::PlanStation> kStations = {
    {0, "Vastro"}, {9850, "Castelletto"}, {22200, "Bussoleno"}, {40000, "Dreo"}};

// Compiles the pair as written and checks that decompiling gives every byte
// back.
void ExpectCompilesAndRoundTrips(const TempFolder& folder, const std::string& line,
                                 const std::string& train) {
  RunState state;
  state.line_name = line;
  state.train_number = train;
  ErrorCode error = kErrNone;
  // A nullopt here means the pair failed to compile, and `error` then holds the reason shown in
  // the assertion.
  const auto bytes = CompileToBytes(
      testing::ReadFileOrDie(folder.File(line + "_linea.txt")),
      testing::ReadFileOrDie(folder.File(line + "_" + train + "-.txt")), state, &error);
  ASSERT_TRUE(bytes.has_value()) << "error " << error;
  EXPECT_EQ(CheckRoundTrip(*bytes).message(), "");
}

// The plan is drawn as a GeoJSON line through the alpine transform with the four stations,
// imported from Vastro to Dreo, and then compiled, previewed and imported again.
TEST(ImportCommand, AGeoJsonLineBecomesAPairThatCompilesAndRoundTrips) {
  TempFolder folder;
  testing::WriteFileOrDie(
      folder.File("line.json"),
      testing::PlanAsGeoJson(BuiltInPlan(), 40000, testing::AlpineTransform(), kStations));
  // No force is passed, so the first run must find no pair already in the folder.
  const ImportRun r = Import(folder, "line.json", "Vastro", "Dreo");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("station: Bussoleno"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("defaulted: "), std::string::npos);
  const std::string line_text = testing::ReadFileOrDie(folder.File("Vastro - Dreo_linea.txt"));
  EXPECT_NE(line_text.find("from line.json (GeoJSON"), std::string::npos);
  EXPECT_NE(line_text.find("projection: transverse Mercator"), std::string::npos);
  EXPECT_NE(line_text.find("curvad5,  20400,  450\r\n"), std::string::npos);
  // The pair is read back from the same names the import wrote, so a change in naming shows up
  // here as a missing file.
  ExpectCompilesAndRoundTrips(folder, "Vastro - Dreo", kDefaultImportTrain);
  EXPECT_NE(testing::ReadFileOrDie(folder.File("report.json")).find("\"rms_distance\""),
            std::string::npos);

  // The map's track drawn under the compiled plan, placed by the transform
  // the line description records.
  PreviewOptions preview;
  // The preview takes the pair the import wrote, plus the map as its source, so the map's track
  // can be placed under the plan.
  preview.line_file = folder.File("Vastro - Dreo_linea.txt");
  preview.train_file = folder.File("Vastro - Dreo_1-.txt");
  preview.source = folder.File("line.json");
  preview.output = folder.File("p.svg");
  std::ostringstream preview_out, preview_err;
  ASSERT_EQ(RunPreviewCommand(*Env::Default(), preview, preview_out, preview_err), 0)
      << preview_err.str();
  EXPECT_NE(testing::ReadFileOrDie(folder.File("p.svg")).find("class=\"source-track\""),
            std::string::npos);
  // The picture is removed so that it does not stay in the folder while the import is run again.
  std::remove(folder.File("p.svg").c_str());

  // Again: the files are there, and only --force replaces them.
  const ImportRun again = Import(folder, "line.json", "Vastro", "Dreo");
  // A second run without force is refused with status 1 because the pair's files already exist.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos);
  // With force set, the same import writes over the existing pair and succeeds.
  EXPECT_EQ(Import(folder, "line.json", "Vastro", "Dreo", true).status, 0);
}

// Each pass writes the plan as a GPX recording and requires the fitted plan to stay within 1 m of
// it. One pass names its stations with waypoints; the other leaves the stops to be found from the
// recording.
TEST(ImportCommand, AGpxRecordingOfThePlanFollowsItWithinAMetre) {
  for (const bool waypoints : {true, false}) {
    SCOPED_TRACE(waypoints ? "named waypoints" : "stops from the recording");
    TempFolder folder;
    testing::WriteFileOrDie(folder.File("ride.gpx"),
                            testing::PlanAsGpx(BuiltInPlan(), 40000, testing::AlpineTransform(),
                                               kStations, 10, 25, waypoints));
    // With waypoints, the names are given in a different case from the map's ("vastro", "DREO"),
    // and the run must still succeed. Without them, the import names the stops "Stop 1" to "Stop
    // 4" in order.
    const ImportRun r = waypoints ? Import(folder, "ride.gpx", "vastro", "DREO")
                                  : Import(folder, "ride.gpx", "Stop 1", "Stop 4");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string json = testing::ReadFileOrDie(folder.File("report.json"));
    const auto report = nlohmann::json::parse(json);
    // This is the largest gap between track and plan, which must stay under one metre.
    EXPECT_LT(report["max_distance"].get<double>(), 1.0);
    ASSERT_EQ(report["stations"].size(), 4u);
    for (const auto& station : report["stations"]) {
      // Each station's written position must lie within 25 m of where it sits along the track.
      EXPECT_LE(std::abs(station["written"].get<double>() - station["along"].get<double>()), 25);
    }
    // The third station keeps its waypoint name when there is one and otherwise takes its stop
    // number.
    EXPECT_EQ(report["stations"][2]["name"], waypoints ? "Bussoleno" : "Stop 3");
    EXPECT_GT(report["gradient_records"].get<int>(), 0);
  }
}

// Each case writes one bad map file and expects status 1, the expected message together with the
// map's path in err, and no other file in the folder.
TEST(ImportCommand, BadInputsAreRefusedAndNothingIsWritten) {
  const std::string geojson = testing::PlanAsGeoJson(
      BuiltInPlan(), 5000, testing::AlpineTransform(), {{0, "Vastro"}, {4000, "Montanaro"}});
  // This point lies at 46 N 9 E, far from the alpine plan, and the "station off the track" case
  // appends it as a named station.
  const std::string far_point =
      R"({"type":"Feature","properties":{"name":"Lontano"},"geometry":{"type":"Point","coordinates":[9.0,46.0]}})";
  struct Case {
    const char* what;
    std::string bytes;
    const char* from;
    const char* to;
    const char* message;
  };
  // In the "station off the track" case, the last two characters of the GeoJSON are cut off, the
  // far point is added as one more feature, and those same two characters are added back.
  const Case cases[] = {
      {"not a map file", "hello, world\n", "A", "B", "not a map file"},
      {"truncated GeoJSON", geojson.substr(0, geojson.size() / 2), "Vastro", "Montanaro",
       "not valid JSON"},
      {"truncated GPX", "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\" lon=\"2\">", "A", "B",
       "not valid XML"},
      {"no track", R"({"type":"FeatureCollection","features":[]})", "A", "B", "no track"},
      {"unknown station", geojson, "Vastro", "Montanaro Alta", "nearest"},
      {"station off the track", geojson.substr(0, geojson.size() - 2) + "," + far_point + "]}",
       "Vastro", "Lontano", "not on the track"},
      {"bad position", R"({"type":"LineString","coordinates":[[1,2],[300,2]]})", "A", "B",
       "outside the earth"},
  };
  // Every case gets a fresh folder, so any file left by an earlier case cannot be counted against
  // a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    testing::WriteFileOrDie(folder.File("map"), c.bytes);
    const ImportRun r = Import(folder, "map", c.from, c.to);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(folder.File("map")), std::string::npos) << r.err;
    // A count of 1 means only the map file is there: no report and no line or train file.
    EXPECT_EQ(FileCount(folder), 1u);
  }
}

// A real line: Schaan-Vaduz to Tisis in an OpenStreetMap extract of
// Liechtenstein (no route relation), with Forst Hilti and Nendeln between.
TEST(ImportCommand, TheLiechtensteinLine) {
  // This is a real OpenStreetMap extract read from the source tree, with no route relation, so the
  // import has to find the track between the two named stations by itself.
  const std::string map =
      std::string(SC_SOURCE_DIR) + "/tests/data/osm/liechtenstein-2013-08-03.osm.pbf";
  TempFolder folder;
  ImportRequest request;
  request.source = map;
  request.from = "Schaan-Vaduz";
  request.to = "Tisis";
  request.out_dir = folder.path();
  request.report_path = folder.File("report.json");
  std::ostringstream out, err;
  ASSERT_EQ(RunImportCommand(*Env::Default(), request, "scenario-compiler test", out, err), 0)
      << err.str();
  const auto report = nlohmann::json::parse(testing::ReadFileOrDie(folder.File("report.json")));
  // The track must be 8544 m long, give or take 50 m.
  EXPECT_NEAR(report["track_length"].get<double>(), 8544, 50);
  EXPECT_LE(report["rms_distance"].get<double>(), 1.0);
  EXPECT_LE(report["max_distance"].get<double>(), 2.0);
  std::vector<std::string> names;
  for (const auto& station : report["stations"]) {
    names.push_back(station["name"]);
    // As in the GPX test, each written station position must lie within 25 m of the one found
    // along the track.
    EXPECT_LE(std::abs(station["written"].get<double>() - station["along"].get<double>()), 25);
  }
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Schaan-Vaduz");
  EXPECT_NE(names[1].find("Forst Hilti"), std::string::npos);
  EXPECT_EQ(names[2], "Nendeln");
  EXPECT_EQ(names[3], "Tisis");
  // At least one value had to be defaulted, because the map does not supply everything the pair
  // needs.
  EXPECT_FALSE(report["defaulted"].empty());
  const std::string line_text =
      testing::ReadFileOrDie(folder.File("Schaan-Vaduz - Tisis_linea.txt"));
  // The line description must carry the map's credit line, ending in CRLF like its other lines.
  EXPECT_NE(line_text.find("\xA9 OpenStreetMap contributors, ODbL\r\n"), std::string::npos);
  ExpectCompilesAndRoundTrips(folder, "Schaan-Vaduz - Tisis", kDefaultImportTrain);

  // The map's track drawn under the plan carries the map's credit with it.
  PreviewOptions preview;
  preview.line_file = folder.File("Schaan-Vaduz - Tisis_linea.txt");
  preview.train_file = folder.File("Schaan-Vaduz - Tisis_1-.txt");
  // The preview is given the original map file, not a copy, as the source of the track drawn under
  // the plan.
  preview.source = map;
  preview.output = folder.File("p.svg");
  std::ostringstream preview_out, preview_err;
  ASSERT_EQ(RunPreviewCommand(*Env::Default(), preview, preview_out, preview_err), 0)
      << preview_err.str();
  const std::string svg = testing::ReadFileOrDie(folder.File("p.svg"));
  EXPECT_NE(svg.find("Map track: \xC2\xA9 OpenStreetMap contributors, ODbL"), std::string::npos);
  // The line leaves Schaan heading north-east: the plan is turned by that
  // bearing, and its north arrow turned back by it.
  const double bearing = report["projection"]["bearing_deg"].get<double>();
  // A bearing above 10 degrees confirms that the plan was turned, since the line leaves Schaan
  // heading north-east.
  EXPECT_GT(bearing, 10);
  const std::string arrow = "<g class=\"north\"><path transform=\"rotate(";
  const size_t at = svg.find(arrow);
  ASSERT_NE(at, std::string::npos);
  // std::strtod reads the angle that follows "rotate(", and the north arrow must be turned back by
  // the plan's bearing, to within half a degree.
  EXPECT_NEAR(std::strtod(svg.c_str() + at + arrow.size(), nullptr), -bearing, 0.5);

  // So does the page: the track in the plan's frame and the same credit.
  ViewOptions view;
  // This assignment copies only the ScenarioFiles base part of the preview options, so the line
  // and train files carry over while the output and source are set afresh below.
  static_cast<ScenarioFiles&>(view) = preview;
  view.source = map;
  view.output = folder.File("v.html");
  std::ostringstream view_out, view_err;
  ASSERT_EQ(RunViewCommand(*Env::Default(), view, view_out, view_err), 0) << view_err.str();
  const std::string page = testing::ReadFileOrDie(folder.File("v.html"));
  // The page must include the source track as arrays of plan coordinates, starting with x.
  EXPECT_NE(page.find("\"sourceTrack\":{\"x\":["), std::string::npos);
  // Its north arrow is turned as the preview's is (north lies left of up).
  EXPECT_NE(page.find("\"northDeg\":-"), std::string::npos);
  EXPECT_NE(page.find("\"sourceCredit\":\"Map track: \xC2\xA9 OpenStreetMap contributors, ODbL\""),
            std::string::npos);
  // A map that is not there: told, naming it, and no page.
  view.source = folder.File("missing.osm.pbf");
  view.output = folder.File("w.html");
  std::ostringstream missing_out, missing_err;
  // A view whose map file does not exist must fail with status 1 and name the file in err.
  EXPECT_EQ(RunViewCommand(*Env::Default(), view, missing_out, missing_err), 1);
  EXPECT_NE(missing_err.str().find("missing.osm.pbf"), std::string::npos) << missing_err.str();
  // No page is written when the map is missing.
  EXPECT_FALSE(std::filesystem::exists(folder.File("w.html")));
}

// A straight line 6 km due east, with kilometre posts 11 m beside it every
// 500 m: from km 12 at the start, one misplaced post (km 99), and a jump to
// a chainage of km 40 at the line's start halfway. As OpenStreetMap XML, or
// as GeoJSON with the posts' tags as properties.
std::string LineWithKilometrePosts(bool geojson) {
  // The line runs due east along 47 N from 9 E, so metres along it change only the longitude, and
  // metres beside it change only the latitude.
  constexpr double kLat = 47.0, kLon = 9.0;
  // Metres in a degree of longitude at 47 degrees north.
  const double kMetresPerDegree =
      111412.84 * std::cos(47 * kDegree) - 93.5 * std::cos(141 * kDegree);
  // This lambda turns metres along the line and metres beside it into a position. At 47 N a degree
  // of longitude is about 111412.84 × 0.6820 + 93.5 × 0.7771 ≈ 76056 m, and a degree of latitude
  // is taken as 111195 m. GeoJSON writes longitude first, as "[lon, lat]", while OpenStreetMap XML
  // writes lat and lon attributes, which is why the arguments are swapped by format.
  const auto at = [&](double metres, double beside) {
    char text[64];
    std::snprintf(text, sizeof text, geojson ? "[%.7f, %.7f]" : "lat=\"%.7f\" lon=\"%.7f\"",
                  geojson ? kLon + metres / kMetresPerDegree : kLat + beside / 111195.0,
                  geojson ? kLat + beside / 111195.0 : kLon + metres / kMetresPerDegree);
    return std::string(text);
  };
  // Points: id, metres, metres beside, tags (key, value).
  std::vector<std::tuple<int, double, double, std::vector<std::pair<std::string, std::string>>>>
      points = {{1, 0, 0, {{"railway", "station"}, {"name", "Alpha"}}},
                {13, 6000, 0, {{"railway", "station"}, {"name", "Beta"}}}};
  // Eleven posts are placed at i × 500 − 230 m, which gives 270, 770, and so on up to 5270 m, each
  // 11 m beside the track.
  for (int i = 1; i < 12; ++i) {
    const double metres = i * 500.0 - 230;
    // Post i == 4, at 1770 m, reads km 99 instead of 13.77. Up to 2770 m the posts read km 12 plus
    // the distance (2770 m reads 14.77); from 3270 m on they read km 40 plus the distance (43.27),
    // which creates the jump.
    const double km = i == 4 ? 99 : metres < 3000 ? 12 + metres / 1000 : 40 + metres / 1000;
    char position[32];
    std::snprintf(position, sizeof position, "%.2f", km);
    points.push_back(
        {100 + i, metres, 11, {{"railway", "milestone"}, {"railway:position", position}}});
  }
  std::string text, way;
  // There are thirteen track points, every 500 m from 0 to 6000 m.
  for (int i = 0; i <= 12; ++i) {
    if (geojson) {
      way += (i == 0 ? "" : ", ") + at(i * 500.0, 0);
    } else {
      // Only the eleven inner nodes, with ids 2 to 12, are written here. The way's first and last
      // refs, ids 1 and 13, are the Alpha and Beta station nodes, so the stations are the ends of
      // the way.
      if (i > 0 && i < 12)
        text += "<node id=\"" + std::to_string(i + 1) + "\" " + at(i * 500.0, 0) + "/>\n";
      way += "<nd ref=\"" + std::to_string(i + 1) + "\"/>";
    }
  }
  for (const auto& [id, metres, beside, tags] : points) {
    std::string tagged;
    for (const auto& [k, v] : tags) {
      // In GeoJSON the tags become the properties of a Point feature, joined with commas. In
      // OpenStreetMap XML each tag becomes its own tag element.
      tagged += geojson ? (tagged.empty() ? "" : ", ") + ("\"" + k + "\": \"" + v + "\"")
                        : "<tag k=\"" + k + "\" v=\"" + v + "\"/>";
    }
    // Each GeoJSON feature is written with a leading ",\n", so it can follow the LineString
    // feature written first in the features array.
    text += geojson ? ",\n{\"type\": \"Feature\", \"properties\": {" + tagged +
                          "}, \"geometry\": {\"type\": \"Point\", \"coordinates\": " +
                          at(metres, beside) + "}}"
                    : "<node id=\"" + std::to_string(id) + "\" " + at(metres, beside) + ">" +
                          tagged + "</node>\n";
  }
  if (geojson) {
    return "{\"type\": \"FeatureCollection\", \"features\": [\n{\"type\": \"Feature\", "
           "\"properties\": {}, \"geometry\": {\"type\": \"LineString\", \"coordinates\": [" +
           way + "]}}" + text + "]}\n";
  }
  // The nodes come before the way, and the way is tagged railway=rail.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n" + text +
         "<way id=\"100\">" + way + "<tag k=\"railway\" v=\"rail\"/></way>\n</osm>\n";
}

// The references of LineWithKilometrePosts in the report and the line
// description, and after compiling and decompiling it.
void ExpectKilometreReferences(const TempFolder& folder, const std::string& report) {
  // The first post, at 270 m, reads 12.27, which puts km 12.000 at metre 0.
  EXPECT_NE(report.find("kilometre reference: at 0 m the chainage is km 12.000\n"),
            std::string::npos)
      << report;
  // The expected text ends in a prefix, so a report giving the post at 1770 m, where i == 4 put
  // it, matches it.
  EXPECT_NE(report.find("kilometre posts: kilometre post km 99.000 at metre 17"), std::string::npos)
      << report;
  // The jump lies between the posts at 2770 and 3270 m: halfway, on the grid.
  const char* lines[] = {"progressiva chilometrica uno,    0,    12000,    0\r\n",
                         "progressiva chilometrica due,    0,    0,    0\r\n",
                         "progressiva chilometrica tre,    3000,    43000,    0\r\n"};
  // Reference one gives km 12 at 0 m. Reference three gives km 43 at 3000 m: the jump lies halfway
  // between 2770 and 3270 m, at 3020 m, which rounds to 3000 m on the grid, where the new chainage
  // of 40 plus 3 km applies. Reference two is left at zero.
  const std::string line_text = testing::ReadFileOrDie(folder.File("Alpha - Beta_linea.txt"));
  for (const char* line : lines) EXPECT_NE(line_text.find(line), std::string::npos) << line;
  ExpectCompilesAndRoundTrips(folder, "Alpha - Beta", kDefaultImportTrain);
  RunState state;
  state.line_name = "Alpha - Beta";
  state.train_number = kDefaultImportTrain;
  // The same pair is compiled again, so the resulting bytes can be read back into line text and
  // checked.
  const auto bytes =
      CompileToBytes(line_text, testing::ReadFileOrDie(folder.File("Alpha - Beta_1-.txt")), state);
  ASSERT_TRUE(bytes.has_value());
  DecompiledScenario decompiled;
  ASSERT_TRUE(Decompile(ScenarioFilesOf(*bytes), "test", &decompiled).ok());
  for (const char* line : lines) {
    EXPECT_NE(decompiled.line_text.find(line), std::string::npos) << line;
  }
}

TEST(ImportCommand, KilometrePostsGiveReferencesThatDecompileUnchanged) {
  // Both formats must give the same references, because ExpectKilometreReferences checks both
  // against the same text.
  for (const bool geojson : {false, true}) {
    SCOPED_TRACE(geojson ? "GeoJSON" : "OpenStreetMap XML");
    TempFolder folder;
    const std::string source = geojson ? "line.json" : "line.osm";
    testing::WriteFileOrDie(folder.File(source), LineWithKilometrePosts(geojson));
    const ImportRun r = Import(folder, source, "Alpha", "Beta");
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectKilometreReferences(folder, r.out);
  }
}

// Curves of 345 m radius, one after the other for 14 km: the tightest class
// (333 m) follows them on a fresh plan, but every turning metre lengthens
// the later steps, until it turns wider than the track. The report says
// where the plan first strays, how far at most, and that the stretch is why.
TEST(ImportCommand, TheReportSaysWhereTheStretchedPlanDriftsAndWhy) {
  // The track is 24 arcs of 120 steps of 5 m each, 600 m per arc and 14400 m in all. Each step
  // turns the heading by 5/345 rad, so each arc turns about 1.74 rad, and consecutive arcs turn in
  // opposite directions.
  std::vector<PlanXY> track{{0, 0}};
  double heading = kDegree * 90, x = 0, y = 0;
  for (int arc = 0; arc < 24; ++arc) {
    for (int m = 0; m < 120; ++m) {
      heading += (arc % 2 == 0 ? 1 : -1) * 5.0 / 345;
      x += 5 * std::cos(heading), y += 5 * std::sin(heading);
      track.push_back({x, y});
    }
  }
  ImportResult result;
  // Only the curve fit is computed. The rest of the import result stays empty, apart from the
  // track set below.
  result.fit = FitCurves(track, 20000);
  ASSERT_TRUE(result.fit.departure.has_value());
  const PlanDeparture& departure = *result.fit.departure;
  // The plan must first stray from the track after 3000 m, once the stretch has built up, and the
  // track's radius must be found near 345 m.
  EXPECT_GT(departure.along, 3000);
  EXPECT_NEAR(departure.track_radius, 345, 10);
  // By the departure point, the tightest radius the plan's step allows is wider than the track's
  // own radius, which is why the plan can no longer follow it.
  EXPECT_GT(TightestRadius(departure.step), departure.track_radius);
  EXPECT_GT(result.fit.max_distance, 1);
  // The track is given just two positions, from 0 m to the fitted length, which is all this test
  // supplies for the report to use.
  result.track.along = {0, result.fit.track_length};
  const std::string report = ImportReportText(result);
  // The text note and the JSON departure must name the same plan metre as the fit.
  const std::string note = "note: the plan leaves the track by more than 1 m first at plan metre " +
                           std::to_string(departure.metre);
  EXPECT_NE(report.find(note), std::string::npos) << report;
  EXPECT_NE(report.find("the plan's steps have stretched to"), std::string::npos) << report;
  const auto json = nlohmann::json::parse(ImportReportJson(result));
  EXPECT_EQ(json["departure"]["plan_metre"].get<int64_t>(), departure.metre);
}

TEST(ImportCommand, IsoTimes) {
  EXPECT_EQ(IsoSeconds("1970-01-02T00:00:01Z"), 86401.0);
  // The +01:00 offset is taken off, giving 2000-03-01T00:00:00Z: 11017 days since 1970 × 86400 s =
  // 951868800.
  EXPECT_EQ(IsoSeconds("2000-03-01T01:00:00+01:00"), 951868800.0);
  EXPECT_EQ(IsoSeconds("yesterday"), std::nullopt);
}

}  // namespace
}  // namespace sc
