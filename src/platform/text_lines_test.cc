#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sc {
namespace {

// Each line end ("\r\n", "\r", "\n") ends one line; a line end at the very
// end starts none, and lines past the last are empty.
TEST(TextLines, EndsLinesAsTheFieldReaderDoes) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\r\nb\r\r", {"a", "", "b", ""}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLines lines(c.text);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(lines.Line(static_cast<int64_t>(i)), c.lines[i]);
    EXPECT_EQ(lines.Line(static_cast<int64_t>(c.lines.size())), "");
    EXPECT_EQ(lines.Line(-1), "");
  }
}

// The rules the readers share: where a line ends, whether a byte ends one
// (of "\r\n" only the "\n" does) and how many lines a text ends, as a
// quoted field spanning lines counts them.
TEST(TextLines, LineEndsFoundAndCounted) {
  const struct {
    const char* text;
    size_t end_from_0;  // LineEndFrom(text, 0)
    int ends;           // CountLineEnds
    const char* ending;  // for each byte, 1 where EndsLine
  } cases[] = {
      {"", 0, 0, ""},
      {"ab", 2, 0, "00"},
      {"a\r\nb", 1, 1, "0010"},
      {"a\rb\n", 1, 2, "0101"},
      {"\r\r\n\n", 0, 3, "1011"},
      {"a\r", 1, 1, "01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view text(c.text);
    EXPECT_EQ(LineEndFrom(text, 0), c.end_from_0);
    EXPECT_EQ(CountLineEnds(text), c.ends);
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(EndsLine(text, i), c.ending[i] == '1') << i;
    // The lines found once agree with the line ends counted.
    const bool open_last = !text.empty() && !EndsLine(text, text.size() - 1);
    EXPECT_EQ(TextLines(text).size(), static_cast<size_t>(c.ends) + (open_last ? 1 : 0));
  }
}

}  // namespace
}  // namespace sc
