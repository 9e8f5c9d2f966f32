#pragma once

#include <string>
#include <string_view>

// The program's UTF-8 and the system's UTF-16, for all of the program's
// Windows code. A malformed sequence either way becomes U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
