#pragma once

#include <cstddef>
#include <string_view>

namespace detail {

// The name of a class as written in the program, without its namespaces:
// "TForm1" for TForm1. Known at compile time, so that no class can forget
// to say it.
template <class T>
constexpr std::string_view ClassNameOf() {
#if defined(__GNUC__) || defined(__clang__)
  // "... [with T = TForm1; ...]" (g++) or "... [T = TForm1]" (clang).
  constexpr std::string_view signature = __PRETTY_FUNCTION__;
  constexpr std::size_t start = signature.find("T = ") + 4;
  constexpr std::string_view rest = signature.substr(start);
  constexpr std::string_view full = rest.substr(0, rest.find_first_of(";]"));
  constexpr std::size_t scope = full.rfind("::");
  return scope == std::string_view::npos ? full : full.substr(scope + 2);
#else
#error "ClassNameOf needs the compiler's __PRETTY_FUNCTION__"
#endif
}

}  // namespace detail
