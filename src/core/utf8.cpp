/*
 * Measures, checks and converts UTF-8 through the utf8 library, keeping no state between calls.
 */
#include "utf8.h"

#include <utf8/cpp17.h>

std::size_t Utf8SequenceLength(std::string_view s) {
  // The shortest well-formed start is the first sequence: its shorter
  // starts are incomplete.
  for (std::size_t n = 1; n <= 4 && n <= s.size(); ++n)
    if (utf8::is_valid(s.substr(0, n))) return n;
  return 0;
}

bool IsValidUtf8(std::string_view s) {
  return utf8::is_valid(s);
}

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  // Without the unsigned char step, a signed 0xE9 would be sign-extended to an invalid code point.
  for (const char c : s) utf8::append(static_cast<char32_t>(static_cast<unsigned char>(c)), out);
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  // utf8to32 throws on malformed input, so such text is repaired first.
  return utf8::utf8to32(IsValidUtf8(s) ? std::string(s) : utf8::replace_invalid(s));
}

void AppendUtf8(std::string& out, char32_t c) {
  utf8::append(c, out);
}
