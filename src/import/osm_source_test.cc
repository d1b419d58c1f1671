/*
 * Checks ReadOsmTrack (and ReadSourceTrack once) against an OpenStreetMap extract found beside the
 * sources, and against small XML maps built with MapText. The extract's tests skip without it.
 * OsmFixtureTest writes each map to the same file in a temporary folder and parses it into one
 * shared SourceTrack, so every Read replaces the file first. The tests pin station order and
 * along-track metres, gaps, service tracks, tunnels, speeds, signals and milestones in both
 * directions. They also pin the exact error text and Status kind for bad stations, routes and
 * files.
 */
#include "import/osm_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "import/geodesy.h"
#include "import/source_kind.h"
#include "platform/env.h"
#include "test_support.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// The Liechtenstein extract: in the repository, or beside it in shared/.
std::string Liechtenstein() {
  // Each folder is tried in turn relative to SC_SOURCE_DIR. The empty string returned when neither
  // holds the file makes callers skip the test or leave out their pbf cases.
  for (const char* folder : {"/tests/data/osm/", "/../shared/osm/"}) {
    const std::string path =
        std::string(SC_SOURCE_DIR) + folder + "liechtenstein-2013-08-03.osm.pbf";
    if (fs::exists(path)) return path;
  }
  return "";
}

// Builds a point from latitude and longitude only, with its two optional fields left empty, for
// computing expected distances with GeodesicDistance.
GeoPoint At(double lat, double lon) { return GeoPoint{lat, lon, std::nullopt, std::nullopt}; }

// Gives the station names in track order, so a whole sequence can be compared with one EXPECT_EQ.
std::vector<std::string> Names(const SourceTrack& track) {
  std::vector<std::string> names;
  for (const TrackStation& station : track.stations) names.push_back(station.name);
  return names;
}

// The line across Liechtenstein: found over the ways (the file has no
// route), its stations in order at along-track metres that agree with the
// straight distances between them, the same track both ways.
TEST(OsmSourceTest, LiechtensteinFromSchaanVaduzToTisis) {
  const std::string path = Liechtenstein();
  if (path.empty()) GTEST_SKIP() << "liechtenstein-2013-08-03.osm.pbf not found";
  SourceTrack track;
  // The request spells the stations "schaan vaduz" and "TISIS", unlike their tags in the file, and
  // names no route. The read must still match both names and find the path over the ways.
  Status status = ReadOsmTrack(path, OsmRequest{"schaan vaduz", "TISIS", std::nullopt}, &track);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(Names(track),
            (std::vector<std::string>{"Schaan-Vaduz", "Forst Hilti Bahnhof", "Nendeln", "Tisis"}));
  ASSERT_EQ(track.points.size(), track.along.size());
  EXPECT_EQ(track.along.front(), 0);
  // Along-track metres must rise strictly from point to point, from zero to within 5 m of 8544.
  for (size_t i = 1; i < track.along.size(); ++i) EXPECT_GT(track.along[i], track.along[i - 1]);
  EXPECT_NEAR(track.along.back(), 8544, 5);
  // The last station sits exactly at the track's end.
  EXPECT_EQ(track.stations.back().along, track.along.back());
  for (size_t i = 1; i < track.stations.size(); ++i) {
    const TrackStation& a = track.stations[i - 1];
    const TrackStation& b = track.stations[i];
    const double straight = GeodesicDistance(a.where, b.where);
    const double over_track = b.along - a.along;
    // The over-track distance may fall short of the straight one only by the two stations' offsets
    // from the track. It may exceed it by at most 5 % plus 25 m: stations 1000 m apart allow up to
    // 1075 m.
    EXPECT_GT(over_track, straight - a.off_track - b.off_track) << b.name;
    EXPECT_LT(over_track, straight * 1.05 + 25) << b.name;
  }
  for (const TrackStation& station : track.stations)
    EXPECT_LT(station.off_track, 25) << station.name;
  EXPECT_FALSE(track.stations[1].halt);
  EXPECT_TRUE(track.stations[0].halt);
  ASSERT_FALSE(track.bridges.empty());
  for (size_t i = 1; i < track.bridges.size(); ++i) {
    // Bridge spans come in along-track order without touching: each starts after the one before
    // ends.
    EXPECT_GT(track.bridges[i].from, track.bridges[i - 1].to);
  }
  // A single speed span, at 90 km/h, runs to the track's end.
  ASSERT_EQ(track.speeds.size(), 1u);
  EXPECT_EQ(track.speeds[0].kmh, 90);
  EXPECT_EQ(track.speeds[0].span.to, track.along.back());
  EXPECT_EQ(track.source_kind, "OpenStreetMap");
  EXPECT_EQ(track.credit, "\xC2\xA9 OpenStreetMap contributors, ODbL");
  EXPECT_EQ(track.source_date, "2013-08-03T19:00:02Z");

  SourceTrack back;
  // The same two ends are requested in the other direction, this time spelt as tagged.
  status = ReadOsmTrack(path, OsmRequest{"Tisis", "Schaan-Vaduz", std::nullopt}, &back);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(Names(back),
            (std::vector<std::string>{"Tisis", "Nendeln", "Forst Hilti Bahnhof", "Schaan-Vaduz"}));
  EXPECT_NEAR(back.along.back(), track.along.back(), 0.01);
  // Reversed metres mirror the forward ones. The second station backwards is the third forwards,
  // found at the total length minus its forward along, within half a metre.
  EXPECT_NEAR(back.stations[1].along, track.along.back() - track.stations[2].along, 0.5);
  ASSERT_EQ(back.speeds.size(), 1u);
  // Mirroring also moves the single speed span's start to zero.
  EXPECT_EQ(back.speeds[0].span.from, 0);
}

// A hand-made OpenStreetMap XML file. Tags are written "k=v,k=v".
class MapText {
 public:
  // Appends one node element, with coordinates through Number and tags through Tags. Every builder
  // returns *this so calls chain.
  MapText& Node(int id, double lat, double lon, const std::string& tags = "") {
    body_ += "  <node id=\"" + std::to_string(id) + "\" lat=\"" + Number(lat) + "\" lon=\"" +
             Number(lon) + "\">" + Tags(tags) + "</node>\n";
    return *this;
  }
  // Node references are written in the order given, which sets the way's direction for forward and
  // backward tags.
  MapText& Way(int id, const std::vector<int>& nodes, const std::string& tags) {
    body_ += "  <way id=\"" + std::to_string(id) + "\">";
    for (int node : nodes) body_ += "<nd ref=\"" + std::to_string(node) + "\"/>";
    body_ += Tags(tags) + "</way>\n";
    return *this;
  }
  // Members written "way:12:forward,node:3:stop".
  MapText& Relation(int id, const std::string& members, const std::string& tags) {
    body_ += "  <relation id=\"" + std::to_string(id) + "\">";
    // Each member "type:ref:role" becomes one member element. Parts are taken by position, so all
    // three must be written.
    for (const std::string& member : Split(members, ',')) {
      const std::vector<std::string> part = Split(member + ":", ':');
      body_ +=
          "<member type=\"" + part[0] + "\" ref=\"" + part[1] + "\" role=\"" + part[2] + "\"/>";
    }
    body_ += Tags(tags) + "</relation>\n";
    return *this;
  }
  // Wraps the elements added so far in an osm root. It can be called again after more are added,
  // as the service-track test does.
  std::string Xml() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" "
           "generator=\"test\">\n" +
           body_ + "</osm>\n";
  }

 private:
  // Seven decimals keep steps as small as 0.00005 degrees intact. A coordinate fits easily in the
  // 32-byte buffer.
  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
  }
  // Keeps empty parts in the middle ("a,,b" gives "a", "", "b") but not a trailing one ("a," gives
  // only "a"). An empty text gives no parts.
  static std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
      parts.push_back(text.substr(start, at - start));
    }
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
  }
  // A part without "=" continues the value before it ("railway:position=1,5").
  static std::string Tags(const std::string& tags) {
    // For example, "railway=milestone,railway:position=1,5" splits into three parts. "5" has no
    // "=" and is glued back, giving two tags, the second with value "1,5". Empty tags give no tag
    // elements.
    std::vector<std::string> joined;
    for (const std::string& part : Split(tags, ',')) {
      if (part.find('=') == std::string::npos && !joined.empty()) {
        joined.back() += "," + part;
      } else {
        joined.push_back(part);
      }
    }
    std::string xml;
    for (const std::string& tag : joined) {
      // The key is everything before the first "=" and the value everything after it, so values
      // may hold further "=" or ":".
      const size_t equals = tag.find('=');
      xml += "<tag k=\"" + tag.substr(0, equals) + "\" v=\"" + tag.substr(equals + 1) + "\"/>";
    }
    return xml;
  }
  std::string body_;
};

// Binary mode writes the bytes unchanged, including the cut and noisy files. The temporary stream
// closes, flushing them, at the end of the statement.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class OsmFixtureTest : public ::testing::Test {
 protected:
  // Writes the map over path_ and parses it into track_, so each call sees only the latest map.
  Status Read(const MapText& map, const std::string& from, const std::string& to,
              std::optional<std::string> route = std::nullopt) {
    WriteFile(path_, map.Xml());
    return ReadOsmTrack(path_, OsmRequest{from, to, route}, &track_);
  }
  testing::TempFolder folder_;
  // Initialised after folder_, which is declared first, so folder_ is already built when File
  // names the path.
  const std::string path_ = folder_.File("line.osm");
  SourceTrack track_;
};

// At 47 degrees north a thousandth of a degree of longitude is about 76 m.
constexpr double kLat = 47.0;
// Together with kLat, this is the origin of every fixture map. Offsets of 0.001 degrees of
// longitude make steps of about 76 m.
constexpr double kLon = 9.0;

// A route whose two directions run on two tracks, both in the relation,
// beside a shorter track that is not: the path keeps to the relation's
// ways (one of its tracks), leaves out its platform member and takes the
// stops from it.
TEST_F(OsmFixtureTest, RouteWithBothDirectionsGivesOneTrack) {
  // Way 10 runs straight from Alpha to Beta. Ways 11 and 12 bow north through nodes 3 and 4; node
  // 4 lies a little further out, so way 12 is the longest of the three.
  MapText map;
  map.Node(1, kLat, kLon, "railway=stop,name=Alpha")
      .Node(2, kLat, kLon + 0.004, "railway=stop,name=Beta")
      .Node(3, kLat + 0.001, kLon + 0.002)
      .Node(4, kLat + 0.00105, kLon + 0.002)
      .Way(10, {1, 2}, "railway=rail")
      .Way(11, {1, 3, 2}, "railway=rail")
      .Way(12, {2, 4, 1}, "railway=rail")
      .Relation(20, "way:11:forward,way:12:backward,way:10:platform,node:1:stop,node:2:stop",
                "type=route,route=train,name=Alpha - Beta,ref=R7");
  const double straight = GeodesicDistance(At(kLat, kLon), At(kLat, kLon + 0.004));
  const double detour = GeodesicDistance(At(kLat, kLon), At(kLat + 0.001, kLon + 0.002)) * 2;
  // The route is found by its ref, by its name in other case, and by its relation id. Each time
  // the path takes way 11, twice the Alpha to node 3 distance.
  for (const std::string route : {"R7", "alpha - beta", "20"}) {
    const Status status = Read(map, "Alpha", "Beta", route);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_NEAR(track_.along.back(), detour, 0.01) << route;
    EXPECT_EQ(Names(track_), (std::vector<std::string>{"Alpha", "Beta"}));
  }
  // In reverse the path keeps the detour's length, so it still runs over way 11 rather than the
  // longer way 12.
  ASSERT_TRUE(Read(map, "Beta", "Alpha", "R7").ok());
  EXPECT_NEAR(track_.along.back(), detour, 0.01);
  // Without the route the shortest track is taken.
  ASSERT_TRUE(Read(map, "Alpha", "Beta").ok());
  EXPECT_NEAR(track_.along.back(), straight, 0.01);

  // An unknown route fails, offering the only relation's ref and name as nearest.
  const Status missing = Read(map, "Alpha", "Beta", "R8");
  EXPECT_EQ(missing.message(), path_ +
                                   ": no route relation (type=route, route=train or railway) "
                                   "named \"R8\"; nearest: \"R7\", \"Alpha - Beta\"");
  // A route relation with stop nodes but no way members is refused, naming its relation id.
  MapText empty;
  empty.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.004, "railway=station,name=Beta")
      .Way(10, {1, 2}, "railway=rail")
      .Relation(20, "node:1:stop,node:2:stop", "type=route,route=train,ref=R7");
  EXPECT_EQ(Read(empty, "Alpha", "Beta", "R7").message(),
            path_ + ": route relation 20 has no ways");
}

// Two ways whose ends do not meet: 38 m apart they are joined and the gap
// reported; 76 m apart the path breaks off, and the error says where.
TEST_F(OsmFixtureTest, GapsUpTo50MetresAreBridged) {
  // Builds a line whose second way starts gap_degrees east of the first way's end. The stations
  // lie 0.0001 degrees north of the ends, about 11 m off the track.
  const auto line = [](double gap_degrees) {
    MapText map;
    map.Node(1, kLat, kLon)
        .Node(2, kLat, kLon + 0.002)
        .Node(3, kLat, kLon + 0.002 + gap_degrees)
        .Node(4, kLat, kLon + 0.006)
        .Node(5, kLat + 0.0001, kLon, "railway=station,name=Alpha")
        .Node(6, kLat + 0.0001, kLon + 0.006, "railway=halt,name=Beta")
        .Way(10, {1, 2}, "railway=rail")
        .Way(11, {3, 4}, "railway=rail");
    return map;
  };
  // 0.0005 degrees is about 38 m, inside the 50 m limit. One gap is recorded, at the first way's
  // end, about 152 m along.
  Status status = Read(line(0.0005), "Alpha", "Beta");
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(track_.gaps.size(), 1u);
  const double gap = GeodesicDistance(At(kLat, kLon + 0.002), At(kLat, kLon + 0.0025));
  EXPECT_NEAR(track_.gaps[0].length, gap, 0.01);
  EXPECT_NEAR(track_.gaps[0].along, GeodesicDistance(At(kLat, kLon), At(kLat, kLon + 0.002)), 0.01);
  EXPECT_TRUE(track_.stations.back().halt);
  EXPECT_FALSE(track_.stations.front().halt);
  EXPECT_NEAR(track_.stations.front().off_track, 11.1, 0.1);

  // 0.001 degrees, about 76 m, is too far. The read fails as invalid and names the end of way 10,
  // 0.002 degrees east of Alpha's end, which is 152 m along.
  status = Read(line(0.001), "Alpha", "Beta");
  EXPECT_TRUE(status.IsInvalid());
  EXPECT_EQ(status.message(), path_ +
                                  ": no path over the track between \"Alpha\" and \"Beta\": the "
                                  "track from \"Alpha\" ends at 47.000000, 9.002000, 152 m along "
                                  "it, more than 50 m from any track that goes on");
}

// Two main tracks joined only by a siding: the siding is taken, and said.
// Where a main track joins them too, the siding is not taken.
TEST_F(OsmFixtureTest, ServiceTracksOnlyWhereNothingElseJoins) {
  MapText map;
  // Ways 10 and 12 meet only through the siding, way 11, so the path must use it.
  map.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.002)
      .Node(3, kLat, kLon + 0.004)
      .Node(4, kLat, kLon + 0.006, "railway=station,name=Beta")
      .Way(10, {1, 2}, "railway=rail")
      .Way(11, {2, 3}, "railway=rail,service=siding")
      .Way(12, {3, 4}, "railway=rail");
  ASSERT_TRUE(Read(map, "Alpha", "Beta").ok());
  // Two notes result: the service-track one first, then the date note, which is the only one left
  // once the siding is no longer needed.
  ASSERT_EQ(track_.notes.size(), 2u);
  EXPECT_EQ(track_.notes[0].find("service tracks (siding, yard, spur, crossover) taken"), 0u)
      << track_.notes[0];
  // Adds main track way 13 from node 2 through node 5, north of them, to node 3. The path then
  // avoids the siding even though the bow makes it more than 1 m longer than the straight line.
  map.Node(5, kLat + 0.0003, kLon + 0.003).Way(13, {2, 5, 3}, "railway=rail");
  ASSERT_TRUE(Read(map, "Alpha", "Beta").ok());
  EXPECT_EQ(track_.notes, (std::vector<std::string>{"the file gives no date for its data"}));
  EXPECT_GT(track_.along.back(), GeodesicDistance(At(kLat, kLon), At(kLat, kLon + 0.006)) + 1);
}

// Tunnels, speeds by direction, signals facing the train, a kilometre post
// beside the track, in both directions of travel.
TEST_F(OsmFixtureTest, WhatStandsAlongTheTrackFollowsTheDirection) {
  MapText map;
  // Nodes step east by 0.001 degrees. Signals 2 and 3 face opposite directions, node 4 carries a
  // speed-limit signal, and three milestones stand 0.0001 degrees north of the track.
  map.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.001,
            "railway=signal,railway:signal:main=DE-ESO:hp,"
            "railway:signal:direction=forward")
      .Node(3, kLat, kLon + 0.002,
            "railway=signal,railway:signal:distant=DE-ESO:vr,"
            "railway:signal:direction=backward")
      .Node(4, kLat, kLon + 0.003, "railway=signal,railway:signal:speed_limit=DE-ESO:zs3")
      .Node(5, kLat, kLon + 0.004, "railway=station,name=Beta")
      .Node(6, kLat + 0.0001, kLon + 0.0015, "railway=milestone,railway:position=1,5")
      .Node(7, kLat + 0.0001, kLon + 0.0005,
            "railway=milestone,railway:position=0.4,railway:position:exact=0.512")
      .Node(8, kLat + 0.0001, kLon + 0.001, "railway=milestone,railway:position=mi:0.625")
      .Way(10, {1, 2}, "railway=rail,maxspeed=100")
      .Way(11, {2, 3}, "railway=rail,tunnel=yes,maxspeed:forward=80,maxspeed:backward=60")
      .Way(12, {3, 4, 5}, "railway=rail,tunnel=building_passage,maxspeed=none");
  // One step between neighbouring nodes, about 76 m, is the unit of every expected position below.
  const double step = GeodesicDistance(At(kLat, kLon), At(kLat, kLon + 0.001));
  ASSERT_TRUE(Read(map, "Alpha", "Beta").ok());
  // Way 11's tunnel and way 12's building passage touch and come out as one span, from node 2 to
  // Beta.
  ASSERT_EQ(track_.tunnels.size(), 1u);
  EXPECT_NEAR(track_.tunnels[0].from, step, 0.01);
  EXPECT_NEAR(track_.tunnels[0].to, 4 * step, 0.01);
  // Forward: 100 km/h on way 10, then way 11's forward 80. "maxspeed=none" on way 12 adds no span
  // but leaves a note.
  ASSERT_EQ(track_.speeds.size(), 2u);
  EXPECT_EQ(track_.speeds[0].kmh, 100);
  EXPECT_EQ(track_.speeds[1].kmh, 80);
  // Only the forward-facing main signal counts. The backward distant signal and the speed-limit
  // signal add none.
  ASSERT_EQ(track_.signals.size(), 1u);
  EXPECT_EQ(track_.signals[0].kind, TrackSignalKind::kMain);
  EXPECT_NEAR(track_.signals[0].along, step, 0.01);
  // The exact chainage where tagged; miles with "mi:".
  ASSERT_EQ(track_.milestones.size(), 3u);
  // The milestones are ordered by along-track position. The exact 0.512 replaces 0.4, 0.625 miles
  // becomes 1.005840 km, and "1,5" is read as 1.5 km, placed at 1.5 steps.
  EXPECT_EQ(track_.milestones[0].position_km, 0.512);
  EXPECT_NEAR(track_.milestones[1].position_km, 1.005840, 1e-6);
  EXPECT_EQ(track_.milestones[2].position_km, 1.5);
  EXPECT_NEAR(track_.milestones[2].along, 1.5 * step, 0.01);
  EXPECT_EQ(track_.notes[0], "maxspeed \"none\" (way 12) is no speed; left out");

  // Reversed: way 11's backward 60 starts 2 steps from Beta, after way 12, which has no speed. The
  // distant signal now faces the train at 2 steps, and the "1,5" milestone comes first at 2.5
  // steps.
  ASSERT_TRUE(Read(map, "Beta", "Alpha").ok());
  ASSERT_EQ(track_.speeds.size(), 2u);
  EXPECT_EQ(track_.speeds[0].kmh, 60);
  EXPECT_NEAR(track_.speeds[0].span.from, 2 * step, 0.01);
  ASSERT_EQ(track_.signals.size(), 1u);
  EXPECT_EQ(track_.signals[0].kind, TrackSignalKind::kDistant);
  EXPECT_NEAR(track_.signals[0].along, 2 * step, 0.01);
  EXPECT_NEAR(track_.milestones[0].along, 2.5 * step, 0.01);
  EXPECT_EQ(track_.milestones[0].position_km, 1.5);
}

// What is wrong with the stations, and with the file, is said, naming it.
TEST_F(OsmFixtureTest, BadStationsAndFilesAreRefused) {
  MapText map;
  map.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.004, "railway=station,name=Beta")
      .Node(3, kLat + 0.01, kLon, "railway=station,name=Gamma")
      .Way(10, {1, 2}, "railway=rail");
  // A misspelt name fails, listing the file's station names as nearest.
  EXPECT_EQ(Read(map, "Alpah", "Beta").message(),
            path_ + ": no station named \"Alpah\"; nearest: \"Alpha\", \"Beta\", \"Gamma\"");
  // Gamma stands 0.01 degrees north, about 1112 m from the only track, and is refused.
  EXPECT_EQ(Read(map, "Alpha", "Gamma").message(),
            path_ + ": station \"Gamma\" is 1112 m from the nearest track");

  MapText long_line;
  // Ten degrees of longitude on the equator, about 1113195 m, exceed the 1000000 m limit.
  long_line.Node(1, 0, 0, "railway=station,name=Alpha")
      .Node(2, 0, 10, "railway=station,name=Beta")
      .Way(10, {1, 2}, "railway=rail");
  EXPECT_EQ(Read(long_line, "Alpha", "Beta").message(),
            path_ +
                ": the track between \"Alpha\" and \"Beta\" is 1113195 m long, more than the "
                "1000000 m a line may hold");

  MapText roads;
  // A file with only a road way has no railway=rail track.
  roads.Node(1, kLat, kLon).Node(2, kLat, kLon + 0.004).Way(10, {1, 2}, "highway=primary");
  EXPECT_EQ(Read(roads, "Alpha", "Beta").message(),
            path_ + ": no railway track (railway=rail) in the file");

  // The bad files are halves of the XML and of the extract, and the extract's first 200 bytes
  // followed by filler. The rest are texts that are not OpenStreetMap, among them a GPX file whose
  // comment holds "<osm>" and must still be refused.
  const std::string xml = map.Xml();
  const std::string pbf_path = Liechtenstein();
  std::string pbf;
  if (!pbf_path.empty()) {
    std::ifstream in(pbf_path, std::ios::binary);
    pbf.assign(std::istreambuf_iterator<char>(in), {});
  }
  const struct {
    std::string name, bytes, message;
  } files[] = {
      {"cut.osm", xml.substr(0, xml.size() / 2), "damaged or cut short"},
      {"cut.osm.pbf", pbf.substr(0, pbf.size() / 2), "damaged or cut short"},
      {"noise.osm.pbf", pbf.substr(0, 200) + std::string(5000, 'x'), "damaged or cut short"},
      {"text.osm", "name,lat,lon\nAlpha,47,9\n", "not an OpenStreetMap file"},
      {"line.geojson", "{\"type\": \"FeatureCollection\"}", "not an OpenStreetMap file"},
      {"empty.osm", "", "not an OpenStreetMap file"},
      {"ride.gpx", "<?xml version=\"1.0\"?>\n<!-- <osm> -->\n<gpx version=\"1.1\"></gpx>",
       "not an OpenStreetMap file"},
  };
  for (const auto& file : files) {
    // The pbf cases are skipped when the extract is absent, since their bytes would be empty.
    if (file.name.find("pbf") != std::string::npos && pbf.empty()) continue;
    const std::string path = folder_.File(file.name);
    WriteFile(path, file.bytes);
    const Status status = ReadOsmTrack(path, OsmRequest{"Alpha", "Beta", std::nullopt}, &track_);
    EXPECT_TRUE(status.IsCorruption()) << file.name;
    // Only the start of the message is pinned: the path, then the reason; more may follow.
    EXPECT_EQ(status.message().find(path + ": " + file.message), 0u) << status.message();
  }
  // A missing file gives NotFound rather than Corruption.
  EXPECT_TRUE(ReadOsmTrack(folder_.File("absent.osm"), OsmRequest{"A", "B", std::nullopt}, &track_)
                  .IsNotFound());
}

// A compressed file is known by its content, whatever its name. (Its
// second station is mapped as an area: it stands at the area's middle.)
TEST_F(OsmFixtureTest, CompressedXmlIsKnownByItsContent) {
  MapText map;
  // Way 11 is a closed ring tagged as station Beta, a rectangle from latitude +0.0001 to +0.0003
  // and longitude +0.0035 to +0.0045. Its middle, +0.0002 and +0.004, lies straight north of node
  // 2, the track's end.
  map.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.004)
      .Node(3, kLat + 0.0001, kLon + 0.0035)
      .Node(4, kLat + 0.0003, kLon + 0.0035)
      .Node(5, kLat + 0.0003, kLon + 0.0045)
      .Node(6, kLat + 0.0001, kLon + 0.0045)
      .Way(10, {1, 2}, "railway=rail")
      .Way(11, {3, 4, 5, 6, 3}, "railway=station,name=Beta");
  const std::string path = folder_.File("line.dat");
  // zlib writes a gzip file under a name with no compression suffix, so only its content can show
  // what it is.
  gzFile out = gzopen(path.c_str(), "wb");
  const std::string xml = map.Xml();
  gzwrite(out, xml.data(), static_cast<unsigned>(xml.size()));
  gzclose(out);
  const Status status = ReadOsmTrack(path, OsmRequest{"Alpha", "Beta", std::nullopt}, &track_);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(track_.stations.size(), 2u);
  EXPECT_NEAR(track_.stations[1].where.lat, kLat + 0.0002, 1e-9);
  EXPECT_NEAR(track_.stations[1].where.lon, kLon + 0.004, 1e-9);
  // The offset is the distance from node 2, the track's end, to the middle of the area.
  EXPECT_NEAR(track_.stations[1].off_track,
              GeodesicDistance(At(kLat, kLon + 0.004), At(kLat + 0.0002, kLon + 0.004)), 0.01);
}

// Names as the program holds them (Windows-1252 bytes: accented letters that
// the system code page of the tests' Windows lacks), and names libosmium
// would otherwise take for standard input or a download address: each is
// the file of that name, for the sniffing of its kind and for libosmium.
TEST_F(OsmFixtureTest, AnyFileNameIsTheFile) {
  MapText map;
  map.Node(1, kLat, kLon, "railway=station,name=Alpha")
      .Node(2, kLat, kLon + 0.004, "railway=station,name=Beta")
      .Way(10, {1, 2}, "railway=rail");
  // On Windows "file:line.osm" is not added, since ":" cannot appear in a Windows file name.
  std::vector<std::string> names = {"Z\xFCrich - Ma\xEEtre.osm", "-"};
#ifndef _WIN32
  names.push_back("file:line.osm");
#endif
  for (const std::string& name : names) {
    std::unique_ptr<ReplacingFile> file;
    // Each file is written through Env's replacing file (appended, then committed) and read
    // through ReadSourceTrack with a TrackRequest.
    ASSERT_TRUE(Env::Default()->NewReplacingFile(folder_.File(name), &file).ok());
    ASSERT_TRUE(file->Append(map.Xml()).ok());
    ASSERT_TRUE(file->Commit().ok());
    const Status status =
        ReadSourceTrack(folder_.File(name), TrackRequest{"Alpha", "Beta", std::nullopt}, &track_);
    ASSERT_TRUE(status.ok()) << name << ": " << status.message();
    EXPECT_EQ(track_.stations.size(), 2u) << name;
  }
}

}  // namespace
}  // namespace sc
