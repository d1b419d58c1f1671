/*
 * Drives LspServer entirely in memory through a Client that builds JSON-RPC bodies, passes them to
 * Handle with a clock it moves by hand, and parses the bodies that come back. Open and Change send
 * whole documents converted from Windows-1252 to UTF-8. Wait moves the clock and calls Tick, so
 * each test decides when debounced checks run and what gets published. The tests cover diagnostics
 * and their ranges, hover, completion, document symbols, malformed messages, URI decoding and the
 * shutdown-then-exit sequence. Each test builds its own Client, so no server state carries over
 * between tests.
 */
#include "lsp/lsp_server.h"

#include <gtest/gtest.h>

#include "documents/documents.h"
#include "lsp/json_rpc.h"
#include "platform/mem_env.h"
#include "platform/text_1252.h"

namespace sc {
namespace {

using json = nlohmann::json;

constexpr const char* kLineUri = "file:///s/Vastro%20-%20Dreo_linea.txt";
constexpr const char* kTrainUri = "file:///s/Vastro%20-%20Dreo_2001-.txt";

// Talks to a server in memory, keeping the clock.
class Client {
 public:
  // Each Client opens its session with an initialize request before any test message; the reply to
  // it is not examined.
  Client() : server_(env_) { Request("initialize", {{"capabilities", json::object()}}); }

  json Request(const std::string& method, const json& params) {
    // Handle can append several bodies for one message, so the reply is picked out as the one
    // carrying the id just assigned.
    std::vector<json> replies =
        Send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    for (const json& r : replies) {
      if (r.contains("id") && r["id"] == id_) return r;
    }
    // A missing reply fails the test and hands back a null value instead of a reply.
    ADD_FAILURE() << "no response to " << method;
    return json();
  }
  void Notify(const std::string& method, const json& params) {
    // A notification has no id, so the server sends no reply; failures on it can only show up in
    // the log.
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  std::vector<json> Send(const json& message) { return SendRaw(message.dump()); }
  // Takes a raw body so a test can send text that is not valid JSON, as the parse-error case does.
  std::vector<json> SendRaw(const std::string& body) {
    std::vector<std::string> out;
    server_.Handle(body, now_, &out, &log_);
    return Parse(out);
  }
  // Lets `seconds` pass; returns the diagnostics published, by URI.
  std::map<std::string, json> Wait(double seconds) {
    // The clock moves only here, so every Handle call between two Waits happens at the same
    // instant; a zero wait still runs Tick and publishes every check already due.
    now_ += seconds;
    std::vector<std::string> out;
    server_.Tick(now_, &out);
    std::map<std::string, json> by_uri;
    // Publications are keyed by the URI in their params; a second publication for the same URI in
    // one Tick would replace the first.
    for (const json& m : Parse(out)) by_uri[m["params"]["uri"]] = m["params"]["diagnostics"];
    return by_uri;
  }
  void Open(const std::string& uri, const std::string& bytes) {
    // The tests hold text as Windows-1252, as the server does, so it is converted to UTF-8 for the
    // wire.
    Notify("textDocument/didOpen", {{"textDocument",
                                     {{"uri", uri},
                                      {"languageId", "scenario"},
                                      {"version", 1},
                                      {"text", Utf8From1252(bytes)}}}});
  }
  void Change(const std::string& uri, const std::string& bytes) {
    // A content change without a range replaces the whole document; every call sends version 2.
    Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                      {"contentChanges", {{{"text", Utf8From1252(bytes)}}}}});
  }
  json At(const std::string& method, const std::string& uri, int line, int character) {
    // Builds the document-plus-position parameters that hover and completion share.
    return Request(method, {{"textDocument", {{"uri", uri}}},
                            {"position", {{"line", line}, {"character", character}}}});
  }

  MemEnv env_;
  LspServer server_;
  std::vector<std::string> log_;

 private:
  static std::vector<json> Parse(const std::vector<std::string>& bodies) {
    std::vector<json> out;
    // json::parse throws on a malformed body, so server output that is not JSON surfaces as a test
    // error.
    for (const std::string& b : bodies) out.push_back(json::parse(b));
    return out;
  }
  // Starts at 0 and id_ is pre-incremented, so the initialize request gets id 1.
  double now_ = 0;
  int id_ = 0;
};

// Index 0 of the built-in scenario's documents serves as the line description and index 1 as the
// train file.
std::string LineText() { return ScenarioDocuments("Vastro - Dreo", "2001")[0].bytes; }
std::string TrainText() { return ScenarioDocuments("Vastro - Dreo", "2001")[1].bytes; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Replaces only the first occurrence; the needle must be present, since npos would make replace
  // throw out_of_range.
  text.replace(text.find(from), from.size(), to);
  return text;
}

int LineOfText(const std::string& text, const std::string& needle) {
  // Counts the newlines before the first occurrence, giving a 0-based line as the protocol uses: a
  // needle on the third line has two newlines before it, so 2.
  size_t at = text.find(needle);
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST(LspServer, BuiltInScenarioIsClean) {
  Client c;
  c.Open(kLineUri, LineText());
  c.Open(kTrainUri, TrainText());
  // A zero wait publishes both, so an opened document is due at once, unlike a change, which waits
  // kDebounceSeconds.
  std::map<std::string, json> published = c.Wait(0);
  ASSERT_EQ(published.size(), 2u);
  // A clean file still gets a publication, an empty array, rather than none.
  EXPECT_EQ(published[kLineUri], json::array());
  EXPECT_EQ(published[kTrainUri], json::array());
}

TEST(LspServer, MisspeltKeywordWarnsUntilMended) {
  Client c;
  c.Open(kLineUri, LineText());
  c.Open(kTrainUri, TrainText());
  c.Wait(0);
  // The misspelt keyword is the only difference from the clean file, so exactly one diagnostic is
  // expected.
  const std::string bad = Replace(TrainText(), "segnale,    2800", "segnal,    2800");
  c.Change(kTrainUri, bad);
  // At 0.1 s the 0.2 s debounce has not passed, so Tick publishes nothing.
  EXPECT_TRUE(c.Wait(0.1).empty());  // debounced
  // The clock is now at 0.3 s, past the change's due time.
  json diagnostics = c.Wait(0.2)[kTrainUri];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  const int line = LineOfText(bad, "segnal,    2800");
  // The range covers the six characters of "segnal", columns 0 to 6 of its line.
  EXPECT_EQ(diagnostics[0]["range"], json::parse(R"({"start":{"line":)" + std::to_string(line) +
                                                 R"(,"character":0},"end":{"line":)" +
                                                 std::to_string(line) + R"(,"character":6}})"));
  // Severity 2 is the protocol's Warning.
  EXPECT_EQ(diagnostics[0]["severity"], 2);
  EXPECT_EQ(diagnostics[0]["code"], "unknown-keyword");
  EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("did you mean 'segnale'?"),
            std::string::npos);
  c.Change(kTrainUri, TrainText());
  // Restoring the text publishes an empty array after another debounce, clearing the warning in
  // the editor.
  EXPECT_EQ(c.Wait(0.3)[kTrainUri], json::array());
}

TEST(LspServer, CompileErrorOnTheRecordThatSetIt) {
  Client c;
  // The train file alone: its line description is read from disk.
  c.env_.files["/s/Vastro - Dreo_linea.txt"] = LineText();
  // Only one station position changes, to a value the compile rejects, so the single diagnostic is
  // that error.
  const std::string bad = Replace(TrainText(), "stazione,    3400", "stazione,    3425");
  c.Open(kTrainUri, bad);
  json diagnostics = c.Wait(0)[kTrainUri];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[0]["code"], "error 8");
  // Severity 1 is the protocol's Error.
  EXPECT_EQ(diagnostics[0]["severity"], 1);
  // The range is the position the check fails on: "3425", columns 13 to 17.
  const int line = LineOfText(bad, "stazione,    3425");
  EXPECT_EQ(diagnostics[0]["range"], json::parse(R"({"start":{"line":)" + std::to_string(line) +
                                                 R"(,"character":13},"end":{"line":)" +
                                                 std::to_string(line) + R"(,"character":17}})"));
  // A change to the open line description re-checks the open train file.
  c.Open(kLineUri, LineText());
  std::map<std::string, json> published = c.Wait(0);
  // The train file is published again although only the line description was opened, and its one
  // error remains.
  EXPECT_EQ(published[kTrainUri].size(), 1u);
  // The line description itself is clean.
  EXPECT_EQ(published[kLineUri], json::array());
}

// What a record wrote is held against what the files keep in the editor too,
// at the field: a station's hour past 23.
TEST(LspServer, WrittenAgainstStoredAtTheField) {
  Client c;
  c.Open(kLineUri, LineText());
  const std::string bad =
      Replace(TrainText(), "99,   8, 3, 0, Castelletto", "99,   25, 3, 0, Castelletto");
  c.Open(kTrainUri, bad);
  json diagnostics = c.Wait(0)[kTrainUri];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[0]["code"], "out-of-range");
  const int line = LineOfText(bad, "25, 3, 0, Castelletto");
  // The column is counted from the line's start to "25", and the range covers its two digits.
  const size_t line_start = bad.rfind('\n', bad.find("25, 3, 0, Castelletto")) + 1;
  const int column = static_cast<int>(bad.find("25, 3, 0, Castelletto") - line_start);
  EXPECT_EQ(diagnostics[0]["range"]["start"], json({{"line", line}, {"character", column}}));
  EXPECT_EQ(diagnostics[0]["range"]["end"], json({{"line", line}, {"character", column + 2}}));
}

TEST(LspServer, HoverNamesTheFieldAndTheStoredValue) {
  Client c;
  const std::string text =
      Replace(TrainText(), "velocita,     900,   130", "velocita,     900,   132");
  c.Open(kTrainUri, text);
  // In "velocita,     900,   132" the value 900 spans columns 14 to 16 and 132 spans 21 to 23.
  const int speed_line = LineOfText(text, "velocita,     900");
  std::string hover =
      c.At("textDocument/hover", kTrainUri, speed_line, 22)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("speed 132 km/h -> stored as 130 km/h"), std::string::npos) << hover;
  // Column 15 falls inside "900".
  hover = c.At("textDocument/hover", kTrainUri, speed_line, 15)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("position 900 m, grid cell 18"), std::string::npos) << hover;
  const int station_line = LineOfText(text, "stazione,    3400");
  hover = c.At("textDocument/hover", kTrainUri, station_line, 19)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("**station**, field 2 of 17: **kind**"), std::string::npos) << hover;
  EXPECT_NE(hover.find("kind 22"), std::string::npos) << hover;
  // Column 2 is inside the keyword, so the hover lists the record's fields, from the first to the
  // seventeenth.
  hover = c.At("textDocument/hover", kTrainUri, station_line, 2)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("1. position (m)"), std::string::npos) << hover;
  EXPECT_NE(hover.find("17. name"), std::string::npos) << hover;
  // Blank space and places beyond the text: no hover, no error.
  EXPECT_TRUE(c.At("textDocument/hover", kTrainUri, station_line, 9)["result"].is_null());
  EXPECT_TRUE(c.At("textDocument/hover", kTrainUri, 100000, 5)["result"].is_null());
  EXPECT_TRUE(c.At("textDocument/hover", kTrainUri, -3, -7)["result"].is_null());
}

// The hover shows what the compiled files hold, as explain does: the first
// station's byte_4 as stored, its position's end-marker cell; the train file
// alone (no line description to compile with) shows the value as read.
TEST(LspServer, HoverShowsTheCompiledValue) {
  const std::string station = "stazione,       0,  8,  400,  1, 0, 1,";
  // The station text ends in "1,", so size minus 2 is the column of that last 1.
  const int byte_4_column = static_cast<int>(station.size()) - 2;
  const std::string compiled = "byte_4 1 -> stored as 0 (slot 1: a rule of the format)";
  {
    Client c;
    // With no open line description, its path in MemEnv is where the server finds the partner.
    c.env_.files["/s/Vastro - Dreo_linea.txt"] = LineText();
    c.Open(kTrainUri, TrainText());
    const int line = LineOfText(TrainText(), station);
    std::string hover =
        c.At("textDocument/hover", kTrainUri, line, byte_4_column)["result"]["contents"]["value"];
    EXPECT_NE(hover.find(compiled), std::string::npos) << hover;
    // In this station line, the spaces after "stazione," run to column 15 and "0" sits at column
    // 16.
    hover = c.At("textDocument/hover", kTrainUri, line, 16)["result"]["contents"]["value"];
    EXPECT_NE(hover.find("position 0 m, grid cell "), std::string::npos) << hover;
    EXPECT_NE(hover.find(" (its station end marker)"), std::string::npos) << hover;
  }
  Client alone;
  // No line description exists in the editor or in MemEnv, so there is nothing to compile with and
  // the hover shows the value as read.
  alone.Open(kTrainUri, TrainText());
  const int line = LineOfText(TrainText(), station);
  const std::string hover =
      alone.At("textDocument/hover", kTrainUri, line, byte_4_column)["result"]["contents"]["value"];
  // The value as read ends its line directly, with no "stored as" part.
  EXPECT_NE(hover.find("byte_4 1\n"), std::string::npos) << hover;
}

// Windows-1252 bytes of an accented name stand one for one for UTF-16 code
// units, so the columns after them stay right.
TEST(LspServer, AccentedNamesKeepColumns) {
  Client c;
  c.env_.files["/s/Vastro - Dreo_linea.txt"] = LineText();
  // "Citt\xE0 \x80" is "Citta" with a grave accent and a euro sign.
  const std::string text = Replace(TrainText(), "0, 0, 0, Montanaro", "0, 0, 0, Citt\xE0 \x80, 5");
  c.Open(kTrainUri, text);
  const int line = LineOfText(text, "Citt\xE0");
  json symbols =
      c.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kTrainUri}}}})["result"];
  bool found = false;
  // Symbol names are sent as UTF-8, so the name is matched in its UTF-8 bytes.
  for (const json& s : symbols) found = found || s["name"] == "station Citt\xC3\xA0 \xE2\x82\xAC";
  EXPECT_TRUE(found) << symbols.dump();
  // The offset of ", 5" within the line plus 2 is the column of the stray 5; each accented
  // character is one byte here, so this byte column is also the UTF-16 column.
  const size_t col = text.substr(text.rfind('\n', text.find("Citt\xE0")) + 1).find(", 5") + 2;
  // "5" is a stray field after the name: compile warns there, in the column
  // counted past the two accented letters.
  json diagnostics = c.Wait(0)[kTrainUri];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[0]["code"], "extra-fields");
  EXPECT_EQ(diagnostics[0]["range"]["start"]["character"], static_cast<int>(col));
  EXPECT_EQ(diagnostics[0]["range"]["end"]["character"], static_cast<int>(col) + 1);
  // Col minus 2 is the comma before the 5, so col minus 3 is the last character of the name.
  std::string hover = c.At("textDocument/hover", kTrainUri, line,
                           static_cast<int>(col) - 3)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("name \"Citt\xC3\xA0 \xE2\x82\xAC\""), std::string::npos) << hover;
  // A character Windows-1252 lacks, beyond U+FFFF: two UTF-16 units, two bytes.
  EXPECT_EQ(Cp1252ForEditor("a\xF0\x9F\x98\x80z\xC3\xA0"), std::string("a??z\xE0"));
}

TEST(LspServer, CompletionAndSymbols) {
  Client c;
  const std::string text = TrainText();
  // "sta" follows the final newline, so it sits on the line numbered by the count of newlines in
  // the text.
  c.Open(kTrainUri, text + "sta");
  const int last_line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // Column 3 is just past "sta", where completion offers keywords starting with it.
  json items = c.At("textDocument/completion", kTrainUri, last_line, 3)["result"];
  bool station = false;
  for (const json& item : items) {
    if (item["label"] == "stazione") {
      station = true;
      // The new text is a snippet, with numbered placeholders for each field after the keyword.
      EXPECT_EQ(item["textEdit"]["newText"].get<std::string>().substr(0, 33),
                "stazione,  ${1:position},  ${2:ki");
    }
  }
  EXPECT_TRUE(station) << items.dump();
  // The empty line after the final line end is where the author types next;
  // there is no line after it.
  c.Change(kTrainUri, text);
  EXPECT_NE(c.At("textDocument/completion", kTrainUri, last_line, 0)["result"], json::array());
  EXPECT_EQ(c.At("textDocument/completion", kTrainUri, last_line + 1, 0)["result"], json::array());
  c.Change(kTrainUri, text + "sta");
  // Not in a value field.
  const int station_line = LineOfText(TrainText(), "stazione,    3400");
  // Column 16 is inside "3400", a value field, where no keywords are offered.
  EXPECT_EQ(c.At("textDocument/completion", kTrainUri, station_line, 16)["result"], json::array());

  json symbols =
      c.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", kTrainUri}}}})["result"];
  std::map<std::string, int> kinds;
  // Symbols are grouped by the first four characters of their names, which tells stations,
  // slowdowns and signs apart.
  for (const json& s : symbols) kinds[s["name"].get<std::string>().substr(0, 4)]++;
  EXPECT_EQ(kinds["stat"], 10);
  EXPECT_EQ(kinds["slow"], 2);
  EXPECT_GT(kinds["sign"], 10);
}

TEST(LspServer, HostileMessagesGetErrorsNotCrashes) {
  Client c;
  auto error_code = [](const json& reply) { return reply["error"]["code"].get<int>(); };
  // A document that was never opened is a parameter error, not a crash.
  EXPECT_EQ(error_code(c.At("textDocument/hover", "file:///nowhere.txt", 0, 0)), kInvalidParams);
  // A textDocument that is a number rather than an object is rejected the same way.
  EXPECT_EQ(error_code(c.Request("textDocument/hover", {{"textDocument", 5}})), kInvalidParams);
  EXPECT_EQ(error_code(c.Request("no/such", json::object())), kMethodNotFound);
  // The body is cut off mid-object, so it cannot be parsed; the error reply is the only body
  // returned.
  EXPECT_EQ(error_code(c.SendRaw("{\"id\":9,")[0]), kParseError);
  c.Notify("textDocument/didChange",
           {{"textDocument", {{"uri", "file:///nowhere.txt"}}}, {"contentChanges", json::array()}});
  c.Notify("textDocument/didOpen", {{"textDocument", {{"uri", 1}}}});
  // Each of the two bad notifications wrote exactly one log line.
  ASSERT_EQ(c.log_.size(), 2u);
  // Parameters of the wrong shape are told as such, not thrown out.
  EXPECT_NE(c.log_[1].find("textDocument/didOpen: invalid parameters"), std::string::npos)
      << c.log_[1];
  // A range edit out of range is clamped.
  c.Open(kTrainUri, "abc");
  // Character 99 is past the end of "abc" and line -5 is before the start; both positions are
  // clamped rather than rejected.
  c.Notify("textDocument/didChange", {{"textDocument", {{"uri", kTrainUri}}},
                                      {"contentChanges",
                                       {{{"range",
                                          {{"start", {{"line", 0}, {"character", 99}}},
                                           {"end", {{"line", -5}, {"character", 1}}}}},
                                         {"text", "X"}}}}});
  // Running the check on the edited document must not throw.
  c.Wait(1);
  // Not a scenario by name or content: one information diagnostic.
  c.Open("file:///s/notes.txt", "hello");
  // A document that is neither named as nor shaped like a scenario still gets a publication.
  json diagnostics = c.Wait(0)["file:///s/notes.txt"];
  ASSERT_EQ(diagnostics.size(), 1u);
  // Severity 3 is the protocol's Information.
  EXPECT_EQ(diagnostics[0]["severity"], 3);
  // Shut down: requests refused, exit status 0.
  c.Request("shutdown", json());
  // After shutdown, any further request is refused as an invalid request.
  EXPECT_EQ(error_code(c.Request("textDocument/hover", json::object())), kInvalidRequest);
  c.Notify("exit", json());
  EXPECT_TRUE(c.server_.exit_requested());
  // Exit came after shutdown, so the status is 0; without shutdown it would be 1.
  EXPECT_EQ(c.server_.exit_status(), 0);
}

TEST(LspServer, PathFromUri) {
  EXPECT_EQ(PathFromUri("file:///s/Vastro%20-%20Dreo_linea.txt"), "/s/Vastro - Dreo_linea.txt");
  // The slash before the drive letter is dropped, and the incomplete escape "%2" is kept as it is.
  EXPECT_EQ(PathFromUri("file:///C:/x/a%2"), "C:/x/a%2");
  // A URI without the file scheme comes back unchanged.
  EXPECT_EQ(PathFromUri("untitled:1"), "untitled:1");
}

}  // namespace
}  // namespace sc
