/*
 * Turns a source track into a line description and a train file. It also reports how closely the
 * drawn plan follows the track. BuildImport projects the track onto a plane, fits curves to it,
 * writes both texts, picks their names and compiles them in memory to check them, leaving all of
 * this in one ImportResult. The two report functions only read that result, so they run after
 * BuildImport. RunImportCommand writes nothing until the speed, the source, both names, the check
 * compile and the output paths have all passed. It then writes the two texts as a set, prints the
 * text report and optionally writes the JSON one.
 */
#include "commands/import_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "documents/documents.h"
#include "import/source_kind.h"
#include "import/track_between.h"
#include "platform/paths.h"
#include "platform/text_1252.h"
#include "run/output_folder.h"
#include "run/report.h"
#include "run/scenario_job.h"
#include "run/scenario_names.h"

namespace sc {
namespace {

// Fixed-point text with the given decimals, e.g. Fixed(1234.5678, 1) gives "1234.6".
std::string Fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A name for a file: the Windows-1252 form of `utf8`, spelt back in UTF-8.
std::string FileNamePart(const std::string& utf8) {
  // Transliterating to Windows-1252 and back keeps only what that code page can spell, in UTF-8
  // form.
  return Utf8From1252(Cp1252Transliterated(utf8, nullptr));
}

// Compiles the drafted texts under the file names they will be written with. It records the error
// code, the number of warnings and the first warning as "file:line: message"; later warnings are
// counted but not kept.
void CompileCheck(ImportResult* r) {
  CompileRequest request;
  request.line_file = LineDescriptionFileName(r->line_name);
  request.train_file = TrainServiceFileName(r->line_name, r->train_number);
  request.texts = {r->draft.line_text, r->draft.train_text};
  request.naming = ScenarioNaming::kGiven;
  request.line_name = r->line_name;
  request.train_number = r->train_number;
  // The check compiles whatever the names are: stand-ins where Windows-1252
  // cannot spell them.
  request.unspelt_names = {"import", "1"};
  // The warning count and first warning below are read from the job's diagnostic sink.
  request.diagnostics.emplace();
  const ScenarioCompile job = CompileInMemory(request);
  const RunState& state = job.state;
  const DiagnosticSink& sink = job.diagnostics;
  r->compile_error = state.error_code;
  r->warnings = sink.warning_count();
  for (const Diagnostic& d : sink.diagnostics()) {
    if (d.severity == Severity::kWarning) {
      r->first_warning =
          d.place.file + ":" + std::to_string(d.place.line) + ": " + DiagnosticMessage(d);
      break;
    }
  }
}

// The file's modification day, "YYYY-MM-DD", or "".
std::string FileDate(Env& env, const std::string& path) {
  FileStamp stamp;
  // A failed stamp or a modification time of zero or less gives "", which the caller passes on as
  // the source date.
  if (!env.StampFile(path, &stamp).ok() || stamp.modified <= 0) return "";
  // The stamp is divided by 1,000,000,000 to whole seconds, i.e. read as nanoseconds; e.g.
  // 1,700,000,000,500,000,000 becomes 1,700,000,000.
  const std::time_t seconds = static_cast<std::time_t>(stamp.modified / 1000000000);
  std::tm day{};
#ifdef _WIN32
  // gmtime_s and gmtime_r take their arguments in opposite order; both give the UTC day, not the
  // local one.
  gmtime_s(&day, &seconds);
#else
  gmtime_r(&seconds, &day);
#endif
  char text[16];
  // "YYYY-MM-DD" is 10 characters plus the terminator, within the 16-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// A stretch of the plan's steps worth naming (a tenth of a per cent).
constexpr double kNoticedStretch = 1.001;

// Where the plan first leaves the track by more than a metre, how far it
// leaves it at most, and why, where the reason is the stretch of its steps.
std::string DepartureNote(const CurveFit& f) {
  // Needs f.departure to be set; both callers check it first.
  const PlanDeparture& d = *f.departure;
  std::string s = "the plan leaves the track by more than " + Fixed(kDepartureMetres, 0) +
                  " m first at plan metre " + std::to_string(d.metre) + " (" + Fixed(d.along, 0) +
                  " m along the track), at most by " + Fixed(f.max_distance, 2) +
                  " m at plan metre " + std::to_string(f.max_distance_metre);
  const double tightest = TightestRadius(d.step);
  // The stretch is named as the cause only when the track's radius is one a fresh plan (step 1)
  // could follow but the stretched step cannot, and the stretch exceeds a tenth of a per cent. A
  // step of 1.0005 fails the last test and falls to the plainer note below.
  if (d.track_radius > 0 && d.track_radius < tightest && d.track_radius >= TightestRadius(1) &&
      d.step > kNoticedStretch) {
    s += "; the track curves there at radius " + Fixed(d.track_radius, 0) +
         " m, which the tightest class follows on a fresh plan (" + Fixed(TightestRadius(1), 0) +
         " m), but the plan's steps have stretched to " + Fixed(d.step, 3) +
         " m (each turning metre lengthens every later step, and the plan is never "
         "renormalised), so its tightest class turns no tighter than radius " +
         Fixed(tightest, 0) + " m there and the plan drifts off the track";
  } else if (d.track_radius > 0 && d.track_radius < tightest) {
    s += "; the track curves there at radius " + Fixed(d.track_radius, 0) +
         " m, tighter than the tightest class (" + Fixed(tightest, 0) + " m)";
  }
  return s;
}

}  // namespace

// Fills r in the order the later steps need. The projection and plan points feed the curve fit,
// the fit feeds the drafted texts, and the texts and names feed the compile check. Given names are
// taken as they stand; they are checked later in RunImportCommand.
void BuildImport(const DraftOptions& options, const std::optional<std::string>& line_name,
                 const std::optional<std::string>& train_number, ImportResult* r) {
  const SourceTrack& track = r->track;
  // Points are projected in order, so flat[i] is the plan position of track.points[i].
  const LocalProjection projection = LocalProjection::ForTrack(track.points, track.along);
  r->transform = projection.transform();
  std::vector<PlanXY> flat;
  flat.reserve(track.points.size());
  for (const GeoPoint& p : track.points) flat.push_back(projection.Forward(p.lat, p.lon));
  // The line reader stops a curve that would draw past metre 1,000,000 or
  // past the plan's end (7000 m beyond the route); a plan that cannot follow
  // the track (curves too tight for its stretched steps) stops well before.
  const double limit = std::min(kMaxTrackMetres - 2, track.along.back() + 5000);
  r->fit = FitCurves(flat, static_cast<int64_t>(limit));
  r->draft = WriteScenarioTexts(track, r->fit, projection, options);
  // Without stations the default line name is "From - To".
  const std::string from = track.stations.empty() ? "From" : track.stations.front().name;
  const std::string to = track.stations.empty() ? "To" : track.stations.back().name;
  r->line_name = line_name ? *line_name : FileNamePart(from) + " - " + FileNamePart(to);
  r->train_number = train_number ? *train_number : kDefaultImportTrain;
  CompileCheck(r);
}

// One line per fact of the result. The stretch is plan length over plan metres: 10000 metres
// drawing 10012.0 m gives 1.001200. With no plan metres it is shown as 1.
std::string ImportReportText(const ImportResult& r) {
  const CurveFit& f = r.fit;
  const DraftFacts& facts = r.draft.facts;
  std::string s;
  s += "source: " + r.source + " (" + r.track.source_kind + ")\n";
  if (!r.track.credit.empty()) s += "credit: " + r.track.credit + "\n";
  s += "track: " + Fixed(r.track.along.back(), 1) +
       " m; route length written: " + std::to_string(facts.route_length) + " m\n";
  s += "plan: " + std::to_string(f.plan_metres) + " metres drawing " + Fixed(f.plan_length, 1) +
       " m (stretch " + Fixed(f.plan_metres > 0 ? f.plan_length / f.plan_metres : 1, 6) + ")\n";
  s += "plan from track: max " + Fixed(f.max_distance, 3) + " m (at plan metre " +
       std::to_string(f.max_distance_metre) + "), RMS " + Fixed(f.rms_distance, 3) + " m; " +
       std::to_string(f.records.size()) + " curve records\n";
  if (f.departure) s += "note: " + DepartureNote(f) + "\n";
  for (const TightPlace& t : f.tight) {
    s += "tighter than the tightest class: " + Fixed(t.from, 0) + " to " + Fixed(t.to, 0) +
         " m, radius " + Fixed(t.radius, 0) + " m";
    // The step length is given only when it is stretched by more than a tenth of a per cent.
    if (t.step > kNoticedStretch) {
      s += " (the plan's steps " + Fixed(t.step, 3) + " m long there: its tightest radius " +
           Fixed(TightestRadius(t.step), 0) + " m)";
    }
    s += "\n";
  }
  for (const DraftStation& st : facts.stations) {
    s += "station: " + Utf8From1252(st.name) + " at " + Fixed(st.along, 1) + " m, written " +
         std::to_string(st.written) + " m (kind " + std::to_string(st.kind) + ", " +
         std::to_string(st.length) + " m)\n";
  }
  for (const std::string& left : facts.stations_left_out) s += "station left out: " + left + "\n";
  for (const ChainageReference& k : facts.chainage.references) {
    // The chainage is held in metres and shown in kilometres: 12345 prints "km 12.345".
    s += "kilometre reference: at " + std::to_string(k.route_metre) + " m the chainage is km " +
         Fixed(static_cast<double>(k.chainage) / 1000, 3) + "\n";
  }
  for (const std::string& n : facts.chainage.notes) s += "kilometre posts: " + n + "\n";
  for (const TrackSpan& t : facts.tunnels) {
    s += "tunnel: " + Fixed(t.from, 0) + " to " + Fixed(t.to, 0) + " m\n";
  }
  for (const BridgedGap& g : r.track.gaps) {
    s += "gap bridged: " + Fixed(g.length, 1) + " m at " + Fixed(g.along, 0) + " m\n";
  }
  if (!r.track.bridges.empty()) {
    s += "bridges: " + std::to_string(r.track.bridges.size()) +
         " on the track; the format has no bridge, so they are drawn as open line\n";
  }
  s += "speed limits:";
  for (const DraftSpeed& v : facts.speeds) {
    s += " " + std::to_string(v.from) + " m " + std::to_string(v.kmh) + " km/h;";
  }
  s += "\n";
  s += "gradients: " + std::to_string(facts.gradient_records) + " records\n";
  s += "signals: " + std::to_string(facts.signals_from_source) + " from the source, " +
       std::to_string(facts.signals_drafted) + " drafted\n";
  for (const std::string& t : facts.transliterated) s += "transliterated: " + t + "\n";
  for (const std::string& d : facts.defaulted) s += "defaulted: " + d + "\n";
  for (const std::string& n : r.track.notes) s += "note: " + n + "\n";
  // The projection is rebuilt from the stored transform only to describe it.
  s += LocalProjection(r.transform).Describe() + "\n";
  return s;
}

// The same facts as the text report in JSON; ordered_json keeps the keys in the order set here.
// departure is null when the plan never leaves the track by more than the limit.
std::string ImportReportJson(const ImportResult& r) {
  using Json = nlohmann::ordered_json;
  const CurveFit& f = r.fit;
  const DraftFacts& facts = r.draft.facts;
  Json j;
  j["source"] = r.source;
  j["source_kind"] = r.track.source_kind;
  j["credit"] = r.track.credit;
  j["track_length"] = r.track.along.back();
  j["route_length"] = facts.route_length;
  j["plan_metres"] = f.plan_metres;
  j["plan_length"] = f.plan_length;
  // Same stretch as the text report, 1.0 when there are no plan metres.
  j["plan_stretch"] = f.plan_metres > 0 ? f.plan_length / static_cast<double>(f.plan_metres) : 1.0;
  j["max_distance"] = f.max_distance;
  j["max_distance_metre"] = f.max_distance_metre;
  j["rms_distance"] = f.rms_distance;
  j["curve_records"] = f.records.size();
  if (f.departure) {
    const PlanDeparture& d = *f.departure;
    j["departure"] = {{"plan_metre", d.metre},
                      {"along", d.along},
                      {"step", d.step},
                      {"tightest_radius", TightestRadius(d.step)},
                      {"track_radius", d.track_radius},
                      {"note", DepartureNote(f)}};
  } else {
    j["departure"] = nullptr;
  }
  j["tighter_than_class_6"] = Json::array();
  for (const TightPlace& t : f.tight) {
    j["tighter_than_class_6"].push_back({{"from", t.from},
                                         {"to", t.to},
                                         {"radius", t.radius},
                                         {"step", t.step},
                                         {"tightest_radius", TightestRadius(t.step)}});
  }
  j["stations"] = Json::array();
  for (const DraftStation& st : facts.stations) {
    j["stations"].push_back({{"name", Utf8From1252(st.name)},
                             {"along", st.along},
                             {"written", st.written},
                             {"kind", st.kind},
                             {"length", st.length},
                             {"length_from_source", st.length_from_source}});
  }
  j["stations_left_out"] = facts.stations_left_out;
  j["kilometre_references"] = Json::array();
  for (const ChainageReference& k : facts.chainage.references) {
    j["kilometre_references"].push_back(
        {{"route_metre", k.route_metre}, {"chainage_metres", k.chainage}});
  }
  j["kilometre_post_notes"] = facts.chainage.notes;
  j["tunnels"] = Json::array();
  for (const TrackSpan& t : facts.tunnels) j["tunnels"].push_back({{"from", t.from}, {"to", t.to}});
  j["gaps"] = Json::array();
  for (const BridgedGap& g : r.track.gaps) {
    j["gaps"].push_back({{"along", g.along}, {"length", g.length}});
  }
  j["bridges"] = {{"count", r.track.bridges.size()},
                  {"decision", "drawn as open line: the format has no bridge"}};
  j["speed_limits"] = Json::array();
  for (const DraftSpeed& v : facts.speeds) {
    j["speed_limits"].push_back({{"from", v.from}, {"kmh", v.kmh}});
  }
  j["gradient_records"] = facts.gradient_records;
  j["signals_from_source"] = facts.signals_from_source;
  j["signals_drafted"] = facts.signals_drafted;
  j["transliterated"] = facts.transliterated;
  j["defaulted"] = facts.defaulted;
  j["notes"] = r.track.notes;
  const ProjectionTransform& t = r.transform;
  j["projection"] = {{"kind", "transverse Mercator, WGS84, scale 1"},
                     {"centre", {t.centre_lat, t.centre_lon}},
                     {"origin", {t.origin_lat, t.origin_lon}},
                     {"bearing_deg", t.bearing_deg}};
  // Indented by two spaces and not escaped to ASCII; invalid UTF-8 in any string is replaced
  // rather than making dump throw.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int RunImportCommand(Env& env, const ImportRequest& request, const std::string& program,
                     std::ostream& out, std::ostream& err) {
  // Checked before the source is read, so a bad --max-speed costs no reading.
  if (request.train_max_kmh < 5 || request.train_max_kmh > 1275) {
    err << kProgram << "--max-speed must be 5 to 1275 km/h\n";
    return kExitUsageOrIo;
  }
  ImportResult result;
  result.source = request.source;
  const Status read =
      ReadSourceTrack(request.source, {request.from, request.to, request.route}, &result.track);
  if (!read.ok()) {
    err << kProgram << read.message() << "\n";
    return kExitUsageOrIo;
  }
  DraftOptions options;
  options.program = program;
  options.source_name = BaseName(request.source);
  options.source_date =
      result.track.source_date.empty() ? FileDate(env, request.source) : result.track.source_date;
  options.train_max_kmh = request.train_max_kmh;
  BuildImport(options, request.line_name, request.train_number, &result);
  // Names are checked after BuildImport, since the defaults only exist once it has run; the
  // message names the option that lets the user supply a usable one.
  for (const auto& [name, what, option] :
       {std::tuple{result.line_name, "line name", "--line"},
        std::tuple{result.train_number, "train number", "--train"}}) {
    const Status problem = CheckNamePart(name);
    if (!problem.ok()) {
      err << kProgram << "the " << what << " '" << name << "' cannot name a file ("
          << problem.message() << "); give " << option << "\n";
      return kExitUsageOrIo;
    }
  }
  // Any compile error or even one warning stops the import before anything is written; the message
  // shows the error's text or the first warning.
  if (result.compile_error != kErrNone || result.warnings > 0) {
    err << kProgram << request.source << ": the texts made from it do not compile clean ("
        << (result.compile_error != kErrNone ? "error " + std::to_string(result.compile_error) +
                                                   ": " + ErrorText(result.compile_error)
                                             : result.first_warning)
        << "); nothing written\n";
    return kExitUsageOrIo;
  }
  const std::vector<std::pair<std::string, const std::string*>> outputs = {
      {JoinPath(request.out_dir, LineDescriptionFileName(result.line_name)),
       &result.draft.line_text},
      {JoinPath(request.out_dir, TrainServiceFileName(result.line_name, result.train_number)),
       &result.draft.train_text}};
  // The output paths are checked together with the source path and the force flag before either
  // text is written.
  const Status fits =
      CheckOutputFiles(env, {outputs[0].first, outputs[1].first}, {request.source}, request.force);
  if (!fits.ok()) {
    err << kProgram << fits.message() << "\n";
    return kExitUsageOrIo;
  }
  // The two texts are a pair: written as a set.
  Status s = WriteOutputSet(env, request.out_dir, outputs, err);
  if (!s.ok()) {
    err << kProgram << s.message() << "\n";
    return kExitUsageOrIo;
  }
  // The report is printed only after both texts were written.
  out << ImportReportText(result);
  for (const auto& output : outputs) out << "wrote " << output.first << "\n";
  if (!request.report_path.empty()) {
    // The JSON report is written after the texts, so a failure here returns an error while the two
    // texts stay written.
    s = env.WriteFile(request.report_path, ImportReportJson(result));
    if (!s.ok()) {
      err << kProgram << s.message() << "\n";
      return kExitUsageOrIo;
    }
    out << "wrote " << request.report_path << "\n";
  }
  return kExitClean;
}

}  // namespace sc
