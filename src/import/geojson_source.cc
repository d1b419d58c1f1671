/*
 * Reads a GeoJSON stream as parser events and keeps only what a railway line needs. Reader holds a
 * stack of ObjectFrame, one per open object, noting its type, the key awaiting a value, selected
 * properties and its coordinates. When an object closes, Finish uses its type to decide what it
 * yields: a geometry handed to its parent Feature, a standalone track piece, a station, or a
 * kilometre post. Coordinate arrays are tracked by their nesting depth, with the contents of each
 * open array tracked in contains_. ReadGeoJson runs the parse, then JoinPieces joins the pieces,
 * in file order, into one line.
 */
#include "import/geojson_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "import/geodesy.h"

namespace sc {
namespace {

using Json = nlohmann::json;

// One JSON object being read: what it may turn out to be is known only at
// its end, when its "type" has been seen wherever it stood.
struct ObjectFrame {
  std::string type;
  std::string pending_key;                   // the key whose value comes next
  std::optional<std::string> name;           // properties.name (a Feature)
  std::string railway;                       // properties.railway
  std::string chainage, exact_chainage;      // railway:position and railway:position:exact
  std::vector<std::vector<GeoPoint>> lines;  // the coordinates' lines
  std::optional<GeoPoint> position;          // coordinates that are one position
  // 1 is the coordinates array itself: a Point closes at depth 1, a LineString's positions at 2, a
  // MultiLineString's at 3, and a MultiPolygon reaches 4.
  int coordinate_depth = 0;                  // of the coordinates' array nesting
  // The geometry of a Feature, given by its "geometry" member.
  std::vector<std::vector<GeoPoint>> geometry_lines;
  std::optional<GeoPoint> geometry_point;
  bool is_properties = false;
  bool is_geometry_member = false;
};

class Reader : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::vector<GeoPoint>> pieces;
  std::vector<MapPlace> places;
  std::vector<MapPost> posts;
  std::string error;
  size_t ignored = 0;  // geometries neither line nor point

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Number(v); }
  bool binary(binary_t&) override { return Value(); }
  bool string(string_t& v) override {
    // Any string inside coordinates fails the whole read; it is not skipped.
    if (InCoordinates()) return Fail("a coordinate is not a number");
    if (objects_.empty()) return true;
    ObjectFrame& o = objects_.back();
    // Only a direct member counts, so a "type" string inside an array value of this object is
    // never taken as its type.
    if (o.pending_key == "type" && arrays_above_object_ == 0) o.type = v;
    // A string value inside "properties" is written into the enclosing frame, the Feature, because
    // that frame's Finish is the one that uses it.
    if (o.is_properties && arrays_above_object_ == 0 && objects_.size() >= 2) {
      ObjectFrame& feature = objects_[objects_.size() - 2];
      if (o.pending_key == "name") feature.name = v;
      if (o.pending_key == "railway") feature.railway = v;
      if (o.pending_key == "railway:position") feature.chainage = v;
      if (o.pending_key == "railway:position:exact") feature.exact_chainage = v;
    }
    return Value();
  }
  bool start_object(std::size_t) override {
    if (InCoordinates()) return Fail("a coordinate is not a number");
    ObjectFrame frame;
    // An object counts as "properties" or "geometry" only when it is the direct value of that key,
    // not an element of an array under it.
    if (!objects_.empty() && arrays_above_object_ == 0) {
      frame.is_properties = objects_.back().pending_key == "properties";
      frame.is_geometry_member = objects_.back().pending_key == "geometry";
    }
    // arrays_above_object_ counts arrays within the innermost object only, so it is saved here and
    // restored when this object ends.
    saved_arrays_.push_back(arrays_above_object_);
    arrays_above_object_ = 0;
    objects_.push_back(std::move(frame));
    return true;
  }
  bool key(string_t& k) override {
    objects_.back().pending_key = k;
    return true;
  }
  bool end_object() override {
    // The frame is popped before Finish runs, so Finish sees the parent Feature as
    // objects_.back().
    ObjectFrame o = std::move(objects_.back());
    objects_.pop_back();
    arrays_above_object_ = saved_arrays_.back();
    saved_arrays_.pop_back();
    Finish(o);
    // Clears the parent's pending key, so the next value does not inherit the key of the object
    // that just ended.
    return Value();
  }
  bool start_array(std::size_t) override {
    if (objects_.empty()) return true;
    ObjectFrame& o = objects_.back();
    if (o.coordinate_depth > 0 || (o.pending_key == "coordinates" && arrays_above_object_ == 0)) {
      ++o.coordinate_depth;
      if (o.coordinate_depth > 4) return Fail("coordinates nested deeper than any geometry");
      // numbers_ is cleared on every opening, so only the numbers of the innermost array build a
      // position.
      numbers_.clear();
      contains_.push_back(0);
      return true;
    }
    ++arrays_above_object_;
    return true;
  }
  bool end_array() override {
    if (!InCoordinates()) {
      // Arrays opened with no object open were never counted, hence the guard against going below
      // zero.
      if (arrays_above_object_ > 0) --arrays_above_object_;
      return Value();
    }
    ObjectFrame& o = objects_.back();
    const int held = contains_.back();
    contains_.pop_back();
    --o.coordinate_depth;
    // For example, in a LineString [[1,2],[3,4]], closing [1,2] leaves depth 1, so the point joins
    // line_. The outer array is then marked 2, and its own closing moves line_ into o.lines.
    if (held == 1) {  // a position
      GeoPoint p;
      if (!Position(&p)) return false;
      if (o.coordinate_depth == 0) {
        o.position = p;
      } else {
        line_.push_back(p);
        // Marking the parent array as holding positions makes a bare number placed after them fail
        // in Number.
        if (!contains_.empty()) contains_.back() = 2;
      }
    } else if (held == 2) {  // a line of positions
      o.lines.push_back(std::move(line_));
      line_.clear();
      if (!contains_.empty()) contains_.back() = 3;
    }
    // Closing the coordinates array clears the key, so a later array in this object is not read as
    // coordinates.
    if (o.coordinate_depth == 0) o.pending_key.clear();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    // Only the first error is kept; later failures do not overwrite it.
    if (error.empty()) {
      error = "not valid JSON (cut short or corrupt) at byte " + std::to_string(position) + ": " +
              e.what();
    }
    return false;
  }

 private:
  bool InCoordinates() const { return !objects_.empty() && objects_.back().coordinate_depth > 0; }
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
  bool Value() {
    if (!objects_.empty() && arrays_above_object_ == 0) objects_.back().pending_key.clear();
    return true;
  }
  bool Number(double v) {
    if (!InCoordinates()) return Value();
    if (contains_.back() > 1) return Fail("a position stands beside a list of positions");
    contains_.back() = 1;
    numbers_.push_back(v);
    return true;
  }
  bool Position(GeoPoint* p) {
    // Numbers beyond the third are ignored, and a missing third leaves ele as it was.
    if (numbers_.size() < 2) return Fail("a position with fewer than two numbers");
    p->lon = numbers_[0];
    p->lat = numbers_[1];
    if (numbers_.size() >= 3) p->ele = numbers_[2];
    numbers_.clear();
    // Written as a negated test, so a NaN latitude or longitude also fails.
    if (!(std::abs(p->lat) <= 90 && std::abs(p->lon) <= 180)) {
      char text[96];
      std::snprintf(text, sizeof text, "a position outside the earth: longitude %g, latitude %g",
                    p->lon, p->lat);
      return Fail(text);
    }
    return true;
  }
  // What an object that ends gives: a geometry to its Feature (or to the
  // file when it stands alone), or a Feature's line or station.
  void Finish(ObjectFrame& o) {
    const bool line = o.type == "LineString" || o.type == "MultiLineString";
    const bool point = o.type == "Point";
    ObjectFrame* parent = objects_.empty() ? nullptr : &objects_.back();
    if (line || point) {
      // A geometry's lines are moved into the Feature. For a Point that list is empty, and the
      // point itself is kept in geometry_point.
      if (o.is_geometry_member && parent) {
        parent->geometry_lines = std::move(o.lines);
        if (point) parent->geometry_point = o.position;
        return;
      }
      // In a standalone geometry, lines become pieces, but a Point has no name, so Take drops it.
      Take(o.lines, point ? o.position : std::nullopt, std::nullopt);
    } else if (o.type == "Feature") {
      // railway:position:exact is preferred whenever it is present.
      const std::string& chainage = o.exact_chainage.empty() ? o.chainage : o.exact_chainage;
      // A milestone without a point geometry or a chainage is not a post; it falls through and
      // becomes a station if it has a name.
      if (o.railway == "milestone" && o.geometry_point && !chainage.empty()) {
        posts.push_back({chainage, *o.geometry_point});
        return;
      }
      Take(o.geometry_lines, o.geometry_point, o.name);
    } else if (!o.lines.empty() || o.position) {
      ++ignored;
    }
  }
  void Take(std::vector<std::vector<GeoPoint>>& lines, const std::optional<GeoPoint>& point,
            const std::optional<std::string>& name) {
    for (auto& l : lines) {
      // Empty lines are skipped, so no piece is ever empty.
      if (!l.empty()) pieces.push_back(std::move(l));
    }
    if (point && name && !name->empty()) places.push_back({*name, *point});
  }

  std::vector<ObjectFrame> objects_;
  std::vector<int> saved_arrays_;
  int arrays_above_object_ = 0;  // arrays open inside the innermost object
  std::vector<int>
      contains_;  // per open coordinates array: 0 empty, 1 numbers, 2 positions, 3 lines
  std::vector<double> numbers_;
  std::vector<GeoPoint> line_;
};

// Latitude comes first, with six decimals, for the error messages.
std::string Where(const GeoPoint& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f, %.6f", p.lat, p.lon);
  return text;
}

}  // namespace

Status JoinPieces(std::vector<std::vector<GeoPoint>>& pieces, MapLine* line) {
  std::vector<GeoPoint>& out = line->points;
  // Joining is greedy in file order: a piece that meets neither end of the line so far fails, even
  // if later pieces would lie between them.
  for (std::vector<GeoPoint>& piece : pieces) {
    if (out.empty()) {
      out = std::move(piece);
      continue;
    }
    // The nearest of the four ways the piece can meet the line so far.
    const double d[4] = {
        GeodesicDistance(out.back(), piece.front()), GeodesicDistance(out.back(), piece.back()),
        GeodesicDistance(out.front(), piece.back()), GeodesicDistance(out.front(), piece.front())};
    // way 0 appends the piece as it is, 1 appends it reversed, 2 prepends it as it is, and 3
    // prepends it reversed.
    const int way = static_cast<int>(std::min_element(d, d + 4) - d);
    const GeoPoint end = way < 2 ? out.back() : out.front();
    if (d[way] > kMaxBridgedGapMetres) {
      char text[64];
      std::snprintf(text, sizeof text, "%.0f m", d[way]);
      return Status::Invalid("the pieces of the line do not meet: a gap of " + std::string(text) +
                             " at " + Where(end) + " (at most " +
                             std::to_string(static_cast<int>(kMaxBridgedGapMetres)) +
                             " m is bridged)");
    }
    if (d[way] > 0.5) line->gaps.push_back({0, d[way], end});
    if (way == 1 || way == 3) std::reverse(piece.begin(), piece.end());
    // Only exactly coincident ends lose a point; ends 0.3 m apart both stay, with no gap recorded.
    const size_t skip = d[way] == 0 ? 1 : 0;  // the shared point once
    if (way < 2) {
      out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(skip), piece.end());
    } else {
      // When prepending, the piece's last point is the shared one, so it is the point that is
      // dropped.
      out.insert(out.begin(), piece.begin(), piece.end() - static_cast<std::ptrdiff_t>(skip));
    }
  }
  return Status::Ok();
}

Status ReadGeoJson(std::istream& in, MapLine* line) {
  Reader reader;
  // The final true makes the parse strict, so input after the top-level value is a parse error.
  const bool parsed = Json::sax_parse(in, &reader, nlohmann::detail::input_format_t::json, true);
  if (!parsed || !reader.error.empty()) {
    // The fallback message covers a failed parse that reported no message of its own.
    return Status::Invalid(reader.error.empty() ? "not valid GeoJSON" : reader.error);
  }
  // Stations and posts alone are not enough; a file with no line is rejected.
  if (reader.pieces.empty()) {
    return Status::Invalid("no track: the file holds no LineString or MultiLineString");
  }
  if (reader.ignored > 0) {
    line->notes.push_back(std::to_string(reader.ignored) +
                          " geometries neither line nor point were left out");
  }
  line->places = std::move(reader.places);
  line->posts = std::move(reader.posts);
  // Places and posts are already stored when joining fails, so line keeps them even on that error.
  return JoinPieces(reader.pieces, line);
}

}  // namespace sc
