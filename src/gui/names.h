#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

// Component and layout names compare without regard to ASCII letter case.
inline bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}
