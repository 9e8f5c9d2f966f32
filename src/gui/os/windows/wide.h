#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's UTF-8 and the system's UTF-16, converted at the seam. A
// malformed sequence either way becomes U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// A window's text, as the system holds it and as UTF-8.
std::wstring WindowText(HWND hwnd);
std::string TextOf(HWND hwnd);
