// The regional number format on Windows: the decimal and thousands separators
// of a locale, the user's own (with the changes made in the regional
// settings) when no name is given.
#include <windows.h>

#include <string>

#include "format_settings.h"

namespace {

// UTF-8 to UTF-16; empty when the text is not valid UTF-8.
std::wstring ToUtf16(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), n);
  wide.resize(n - 1);
  return wide;
}

// UTF-16 to UTF-8; empty when the text holds a lone surrogate.
std::string ToUtf8(const wchar_t* text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string narrow(n, '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, narrow.data(), n, nullptr, nullptr);
  narrow.resize(n - 1);
  return narrow;
}

// One setting of the locale as UTF-8; empty when it cannot be read.
std::string LocaleSetting(const wchar_t* locale, LCTYPE type) {
  // The size first: the user's own setting need not be as short as the system's.
  const int n = GetLocaleInfoEx(locale, type, nullptr, 0);
  if (n <= 0) return {};
  std::wstring setting(n, L'\0');
  if (GetLocaleInfoEx(locale, type, setting.data(), n) == 0) return {};
  return ToUtf8(setting.c_str());
}

}  // namespace

TFormatSettings ReadRegionalFormat(const char* localeName) {
  std::wstring name;
  const wchar_t* locale = LOCALE_NAME_USER_DEFAULT;
  if (localeName != nullptr && *localeName != '\0') {
    name = ToUtf16(localeName);
    if (name.empty()) return {};
    locale = name.c_str();
  }
  return FormatFromSettings(LocaleSetting(locale, LOCALE_SDECIMAL),
                            LocaleSetting(locale, LOCALE_STHOUSAND));
}
