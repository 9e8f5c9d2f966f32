// The regional number format on Linux: the LC_NUMERIC category of a locale,
// read with the C library's thread-safe locale objects.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "format_settings.h"
#include "utf8.h"

namespace {

// Converts text in the locale's own character set to UTF-8; empty on failure.
std::string ToUtf8(const char* text, const char* codeset) {
  iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char out[32] = {};
  char* in = const_cast<char*>(text);
  size_t inLeft = std::strlen(text);
  char* outPtr = out;
  size_t outLeft = sizeof out - 1;
  const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, outPtr) : std::string();
}

// The character set the numeric locale's texts are written in: that of the
// same locale's LC_CTYPE, which may differ from the process's own.
std::string NumericCodeset(locale_t numeric) {
  const char* name = nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), numeric);
  locale_t ctype = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (ctype == static_cast<locale_t>(0)) return "UTF-8";
  std::string codeset = nl_langinfo_l(CODESET, ctype);
  freelocale(ctype);
  return codeset;
}

// A setting as UTF-8: kept as it is when it already is UTF-8, otherwise
// converted from the locale's character set.
std::string SettingText(const char* raw, locale_t numeric) {
  if (IsValidUtf8(raw)) return raw;
  return ToUtf8(raw, NumericCodeset(numeric).c_str());
}

}  // namespace

TFormatSettings ReadRegionalFormat(const char* localeName) {
  locale_t loc = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return {};
  TFormatSettings result = FormatFromSettings(SettingText(nl_langinfo_l(RADIXCHAR, loc), loc),
                                              SettingText(nl_langinfo_l(THOUSEP, loc), loc));
  freelocale(loc);
  return result;
}
