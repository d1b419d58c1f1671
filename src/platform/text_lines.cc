/*
 * Finds each line's start once in the constructor, counting "\r\n" as one line end, so Line only
 * slices from a stored start to the next "\r" or "\n".
 */
#include "platform/text_lines.h"

#include <algorithm>

namespace sc {

size_t LineEndFrom(std::string_view text, size_t at) {
  // find_first_of gives npos when no end follows; min turns it into the text's size.
  return std::min(text.find_first_of("\r\n", at), text.size());
}

bool EndsLine(std::string_view text, size_t at) {
  // `at` must be below text.size(); in "a\r\nb" only position 2 ends a line.
  return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

int CountLineEnds(std::string_view text) {
  int ends = 0;
  for (size_t i = 0; i < text.size(); ++i) ends += EndsLine(text, i);
  return ends;
}

TextLines::TextLines(std::string_view text) : text_(text) {
  size_t pos = 0;
  while (pos < text.size()) {
    starts_.push_back(pos);
    size_t stop = LineEndFrom(text, pos);
    // An unended last line; a line end at the very end leaves pos at size, so no empty line is
    // added.
    if (stop == text.size()) break;
    if (!EndsLine(text, stop)) ++stop;  // the "\n" of "\r\n"
    pos = stop + 1;
  }
}

std::string_view TextLines::Line(int64_t line) const {
  if (line < 0 || static_cast<size_t>(line) >= starts_.size()) return {};
  const size_t start = starts_[static_cast<size_t>(line)];
  return text_.substr(start, LineEndFrom(text_, start) - start);
}

}  // namespace sc
