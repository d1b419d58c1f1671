/*
 * Checks the framer and the dispatcher on strings alone. Frames feeds one stream to a
 * MessageFramer in pieces of a chosen size and drains it after each piece, so the same stream
 * shows whether message boundaries depend on how the bytes arrive. The framing tests cover extra
 * headers, a lowercase length header, an empty body, recovery from bad headers and oversized
 * bodies, and that a refused body is never buffered. The dispatch tests compare the exact response
 * text of each error path and refuse deep nesting without recursing.
 */
#include "lsp/json_rpc.h"

#include <gtest/gtest.h>

namespace sc {
namespace {

using json = nlohmann::json;

// Feeds `stream` in pieces of `step` bytes; returns the messages and the
// errors in order, errors prefixed "!".
std::vector<std::string> Frames(const std::string& stream, size_t step, size_t max_body = 1000) {
  MessageFramer framer(max_body);
  std::vector<std::string> out;
  for (size_t i = 0; i < stream.size(); i += step) {
    framer.Feed(std::string_view(stream).substr(i, step));
    std::string body, error;
    // One piece can complete several messages and errors, so Take is called until it asks for
    // more; after kError the framer has already moved past the bad bytes.
    for (;;) {
      MessageFramer::Next next = framer.Take(&body, &error);
      if (next == MessageFramer::Next::kNeedMore) break;
      out.push_back(next == MessageFramer::Next::kMessage ? body : "!" + error);
    }
  }
  return out;
}

TEST(MessageFramer, CutsMessagesWhateverThePieces) {
  const std::string stream =
      FrameMessage("{\"a\":1}") +
      "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length: 2\r\n\r\n{}" +
      FrameMessage("");
  for (size_t step : {1, 3, 1000}) {
    EXPECT_EQ(Frames(stream, step), (std::vector<std::string>{"{\"a\":1}", "{}", ""})) << step;
  }
}

// Each stream starts with one kind of bad framing and ends with a good "ok": a non-digit length,
// two lengths, no length, a header block past 8 KiB, a body over the 1000-byte limit of Frames,
// and a 20-digit length, refused for having more than 12 digits.
TEST(MessageFramer, RecoversFromBadFraming) {
  struct Case {
    std::string stream;
    std::vector<std::string> expected;
  } cases[] = {
      {"Content-Length: x1\r\n\r\n{}" + FrameMessage("ok"),
       {"!a header block without a valid Content-Length", "ok"}},
      {"Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" + FrameMessage("ok"),
       {"!a header block without a valid Content-Length", "ok"}},
      {"garbage\r\n\r\n" + FrameMessage("ok"),
       {"!a header block without a valid Content-Length", "ok"}},
      {std::string(9000, 'x') + "\r\n\r\n" + FrameMessage("ok"),
       {"!a header block longer than 8 KiB", "ok"}},
      // A message above the limit is dropped as it comes, and the next one read.
      {"Content-Length: 5000\r\n\r\n" + std::string(5000, '{') + FrameMessage("ok"),
       {"!a message of 5000 bytes, above the limit of 1000", "ok"}},
      {"Content-Length: 99999999999999999999\r\n\r\n" + FrameMessage("ok"),
       {"!a header block without a valid Content-Length", "ok"}},
  };
  // How many errors a stream gives may depend on how it arrives; the first
  // error and the messages after it do not.
  for (const Case& c : cases) {
    // With step 1 or 7, the 9000 bytes of x pass the 8 KiB limit before their blank line arrives.
    // Resync keeps only a short tail, and the x that follow then end in a header block with no
    // length. That second error does not occur when the whole stream arrives at once.
    for (size_t step : {1, 7, 100000}) {
      std::vector<std::string> got = Frames(c.stream, step);
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), c.expected.front()) << step << " " << c.stream.substr(0, 40);
      EXPECT_EQ(got.back(), c.expected.back()) << step << " " << c.stream.substr(0, 40);
    }
  }
}

// With a limit of 10, the million-byte body is refused at once and discard_ becomes 1000000. Each
// Take then drops the 10000 bytes just fed, so nothing is held; after 100 pieces, exactly 1000000
// bytes, the next framed message is read whole.
TEST(MessageFramer, NeverHoldsARefusedBody) {
  MessageFramer framer(10);
  framer.Feed("Content-Length: 1000000\r\n\r\n");
  std::string body, error;
  EXPECT_EQ(framer.Take(&body, &error), MessageFramer::Next::kError);
  for (int i = 0; i < 100; ++i) {
    framer.Feed(std::string(10000, 'x'));
    EXPECT_EQ(framer.Take(&body, &error), MessageFramer::Next::kNeedMore);
    EXPECT_EQ(framer.buffered(), 0u);
  }
  framer.Feed(FrameMessage("{}"));
  EXPECT_EQ(framer.Take(&body, &error), MessageFramer::Next::kMessage);
  EXPECT_EQ(body, "{}");
}

TEST(DispatchMessage, ErrorsAreResponses) {
  auto handler = [](const std::string& method, const json& params,
                    bool) -> std::optional<RpcAnswer> {
    if (method == "echo") {
      if (!params.contains("x")) return RpcFailure{kInvalidParams, "invalid parameters: no x"};
      return RpcAnswer(params["x"]);
    }
    if (method == "fail") return RpcFailure{kRequestFailed, "no"};
    return std::nullopt;
  };
  // The expected texts list object keys alphabetically, as nlohmann::json's default object type, a
  // sorted map, serializes them.
  struct Case {
    const char* body;
    const char* response;  // "" for none
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"echo","params":{"x":5}})",
       R"({"id":1,"jsonrpc":"2.0","result":5})"},
      {R"({"jsonrpc":"2.0","method":"echo","params":{"x":5}})", ""},
      {R"({"jsonrpc":"2.0","id":2,"result":null})", ""},
      {"{not json",
       R"({"error":{"code":-32700,"message":"the message is not JSON"},"id":null,"jsonrpc":"2.0"})"},
      {"[1]",
       R"({"error":{"code":-32600,"message":"the message is not an object"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"id":3})",
       R"({"error":{"code":-32600,"message":"the message has no method"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"id":{},"method":"echo"})",
       R"({"error":{"code":-32600,"message":"the id is neither a number nor a string"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"id":"a","method":"nope"})",
       R"({"error":{"code":-32601,"message":"unknown method nope"},"id":"a","jsonrpc":"2.0"})"},
      {R"({"id":4,"method":"fail"})",
       R"({"error":{"code":-32803,"message":"no"},"id":4,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":"echo","params":{}})", nullptr},
      // A notification of a method nobody handles is dropped unanswered.
      {R"({"jsonrpc":"2.0","method":"nope","params":{}})", ""},
      {R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})", ""},
  };
  for (const Case& c : cases) {
    std::string response = DispatchMessage(c.body, handler).response;
    if (c.response == nullptr) {
      EXPECT_EQ(json::parse(response)["error"]["code"], kInvalidParams) << c.body;
    } else {
      EXPECT_EQ(response, c.response) << c.body;
    }
  }
  // A notification that fails gets no response; its failure comes back in problem, prefixed with
  // the method's name, for the log.
  Dispatched failed = DispatchMessage(R"({"method":"echo","params":{}})", handler);
  EXPECT_EQ(failed.response, "");
  EXPECT_NE(failed.problem.find("echo: invalid parameters"), std::string::npos) << failed.problem;
}

// The first two bodies nest a million brackets in params: with an id the refusal carries it, and
// without one it still gets a response with a null id, since the depth check comes before the
// notification cases. An id that is itself deep is refused earlier, as neither number nor string.
// Brackets inside a string leave the depth at two, and nested(63) inside the message object makes
// 64 levels, equal to the limit, so both are echoed.
TEST(DispatchMessage, RefusesDeepNestingWithoutRecursing) {
  auto echo = [](const std::string&, const json& params, bool) -> std::optional<RpcAnswer> {
    return RpcAnswer(params);
  };
  const auto nested = [](size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // Deep enough to exhaust any stack if copied or handled recursively.
  const std::string deep = nested(1000000);
  const std::string refused =
      R"({"code":-32600,"message":"the message nests arrays and objects deeper than 64 levels"})";
  struct Case {
    std::string body;
    std::string response;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":7,"method":"echo","params":)" + deep + "}",
       R"({"error":)" + refused + R"(,"id":7,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"echo","params":)" + deep + "}",
       R"({"error":)" + refused + R"(,"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":)" + deep + R"(,"method":"echo"})",
       R"({"error":{"code":-32600,"message":"the id is neither a number nor a string"},"id":null,"jsonrpc":"2.0"})"},
      // Brackets in strings are text, and 64 levels are still read.
      {R"({"id":8,"method":"echo","params":[")" + deep + R"("]})",
       R"({"id":8,"jsonrpc":"2.0","result":[")" + deep + R"("]})"},
      {R"({"id":9,"method":"echo","params":)" + nested(63) + "}",
       R"({"id":9,"jsonrpc":"2.0","result":)" + nested(63) + "}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DispatchMessage(c.body, echo).response, c.response) << c.body.substr(0, 60);
  }
}

}  // namespace
}  // namespace sc
