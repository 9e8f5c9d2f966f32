// The regional number format on Windows: the decimal and thousands separators
// of a locale, the user's own (with the changes made in the regional
// settings) when no name is given.
#include <windows.h>

#include <string>

#include "format_settings.h"
#include "utf16.h"

namespace {

// One setting of the locale as UTF-8; empty when it cannot be read.
std::string LocaleSetting(const wchar_t* locale, LCTYPE type) {
  // The size first: the user's own setting need not be as short as the system's.
  const int n = GetLocaleInfoEx(locale, type, nullptr, 0);
  if (n <= 0) return {};
  std::wstring setting(n, L'\0');
  const int written = GetLocaleInfoEx(locale, type, setting.data(), n);
  if (written <= 0) return {};
  setting.resize(static_cast<size_t>(written - 1));  // without its NUL
  return Narrow(setting);
}

}  // namespace

TFormatSettings ReadRegionalFormat(const char* localeName) {
  std::wstring name;
  const wchar_t* locale = LOCALE_NAME_USER_DEFAULT;
  if (localeName != nullptr && *localeName != '\0') {
    name = Widen(localeName);
    locale = name.c_str();
  }
  return FormatFromSettings(LocaleSetting(locale, LOCALE_SDECIMAL),
                            LocaleSetting(locale, LOCALE_STHOUSAND));
}
