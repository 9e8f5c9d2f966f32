#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "format_settings.h"
#include "test_formats.h"

// The regional formats the fuzz targets run under. The first byte of an input
// picks one: its value modulo kFormatCount, so the ASCII digits '0' to '7'
// name them in order, which keeps the seed files readable.
struct FuzzFormat {
  const char* name;
  TFormatSettings settings;
};

inline const FuzzFormat kFormats[] = {
    {"Russian", kRussian},
    {"English (also what the C locale gives)", kEnglish},
    {"German", kGerman},
    {"same separators", kSameSeparators},
    {"Arabic", kArabic},
    {"Swiss", kSwiss},
    {"space as thousands separator", kSpaceThousands},
    {"point for both", kPointForBoth},
};
inline constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];
static_assert(kFormatCount == 8, "'0'..'7' must map to the formats in order");

inline const FuzzFormat& FormatFor(uint8_t selector) {
  return kFormats[selector % kFormatCount];
}

// Text with the backslash and the double quote escaped by a backslash and every
// other byte outside printable ASCII written as \xHH, for the reports.
inline std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
