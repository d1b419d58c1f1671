/*
 * Checks that only A to Z fold to lower case, at compile time and at run time, and how
 * FindIgnoringCase treats a start offset, an empty needle and a needle longer than the text left.
 */
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace sc {
namespace {

// Only A to Z fold; accented Windows-1252 letters and other bytes stand.
static_assert(LowerAscii('Q') == 'q' && LowerAscii('@') == '@' && LowerAscii('[') == '[');
static_assert(EqualsIgnoringCase("LocalHost", "localhost"));
static_assert(!EqualsIgnoringCase("\xC8", "\xE8"));  // E grave, upper and lower
static_assert(!EqualsIgnoringCase("ab", "abc"));

TEST(AsciiCase, FindsWhereTheCaseDiffers) {
  struct Case {
    std::string_view text, needle;
    size_t from, at;
  };
  // An empty needle is found at `from` up to the text's end (3 in "abc") and nowhere past it (4);
  // "a[Fine" fails because the text ends before a closing bracket.
  const Case cases[] = {
      {"Content-Length: 12", "content-length:", 0, 0},
      {"x\r\nCONTENT-LENGTH: 1", "content-length:", 1, 3},
      {"abc", "", 0, 0},
      {"abc", "", 3, 3},
      {"abc", "", 4, std::string_view::npos},
      {"ab", "abc", 0, std::string_view::npos},
      {"[FINE] treno", "[fine]", 0, 0},
      {"a[Fine", "[fine]", 0, std::string_view::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindIgnoringCase(c.text, c.needle, c.from), c.at) << c.text << " / " << c.needle;
  }
  EXPECT_TRUE(StartsWithIgnoringCase("CURVA destra", "curva"));
  EXPECT_TRUE(EndsWithIgnoringCase("x/Linea.DAT", "linea.dat"));
  EXPECT_FALSE(EndsWithIgnoringCase("dat", ".dat"));
  EXPECT_TRUE(ContainsIgnoringCase("curvaS", "s"));
}

}  // namespace
}  // namespace sc
