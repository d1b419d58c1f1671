// Comparing bytes with the letters A to Z taken as a to z, and no other byte
// changed: how keywords, section markers, file-name endings, HTTP and
// JSON-RPC header names and host names are matched. A Windows-1252 letter
// with an accent is compared as it stands.
#ifndef SC_PLATFORM_ASCII_CASE_H_
#define SC_PLATFORM_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

namespace sc {

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` begins with `prefix`.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         StartsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// Where `needle` first begins in `text` at or after `from`; npos if nowhere.
// An empty needle is found at `from` when `from` is within the text. Each
// place is tried only where its first byte matches (a reader scans whole
// buffers with it).
constexpr size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0) {
  if (from > text.size() || text.size() - from < needle.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  const char first = LowerAscii(needle[0]);
  const size_t last = text.size() - needle.size();
  for (size_t i = from; i <= last; ++i) {
    if (LowerAscii(text[i]) == first && StartsWithIgnoringCase(text.substr(i), needle)) return i;
  }
  return std::string_view::npos;
}

constexpr bool ContainsIgnoringCase(std::string_view text, std::string_view needle) {
  return FindIgnoringCase(text, needle) != std::string_view::npos;
}

}  // namespace sc

#endif  // SC_PLATFORM_ASCII_CASE_H_
