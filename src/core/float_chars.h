#pragma once

// Floating-point from_chars and to_chars for the conversions: the standard
// library's where it has them. Where it lacks them (libc++ before 14, as in
// emscripten's), PROJECT1_FLOAT_CHARS_FALLBACK is defined (src/core's
// CMakeLists.txt) and the same results come from fast_float, which parses
// correctly rounded, and from the C library's printf, which prints exactly.
#include <charconv>
#include <system_error>

#ifndef PROJECT1_FLOAT_CHARS_FALLBACK

namespace float_chars {
using std::from_chars;
using std::to_chars;
}  // namespace float_chars

#else

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace float_chars {

// Only the general form. Unlike the standard's, it gives infinity for a
// magnitude beyond the largest double and zero for one below the smallest,
// not result_out_of_range; the conversions take either.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                         std::chars_format format = std::chars_format::general) {
  if (format != std::chars_format::general) return {first, std::errc::invalid_argument};
  const auto [ptr, ec] = fast_float::from_chars(first, last, value);
  return {ptr, ec};
}

// Only the fixed and scientific forms with a precision: printf's %.*f and
// %.*e, which is how the standard defines them.
inline std::to_chars_result to_chars(char* first, char* last, double value,
                                     std::chars_format format, int precision) {
  const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                           : format == std::chars_format::scientific ? "%.*e"
                                                                     : nullptr;
  if (conversion == nullptr) return {first, std::errc::invalid_argument};
  const int length = std::snprintf(nullptr, 0, conversion, precision, value);
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  // printf ends its text with a NUL, which the range need not have room for.
  std::string text(length, '\0');
  std::snprintf(text.data(), text.size() + 1, conversion, precision, value);
  return {std::copy(text.begin(), text.end(), first), std::errc()};
}

}  // namespace float_chars

#endif
