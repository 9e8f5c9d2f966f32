#include "format_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif !defined(_WIN32)
#include <locale.h>
#endif

namespace {

struct LocaleCase {
  const char* name;
  const char* locale;  // "": the user's
  const char* decimal;
  const char* thousands;
  // For the user's own format: what names the user's locale, as the row
  // must run under it (UserLocaleSetting). The user's locale is fixed when
  // the process starts, so ctest starts these rows one by one with it set
  // (tests/core/CMakeLists.txt).
  const char* environment = nullptr;
  // Whether the system has the named locale. Where a row's separators are
  // the defaults, it would pass alike if the locale could not be read; on
  // Linux the row checks first that the locale is there, or is not.
  bool installed = true;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) { return os << c.name; }

#ifdef __EMSCRIPTEN__
// The browser's language, "" where there is no navigator (node without the
// stand-in of tests/core/navigator.js).
constexpr const char* kUserLocaleSetting = "navigator.language";
std::string UserLocaleSetting() {
  return emscripten_run_script_string(
      "typeof navigator === 'undefined' ? '' : String(navigator.language)");
}
#else
constexpr const char* kUserLocaleSetting = "LC_ALL";
std::string UserLocaleSetting() {
  const char* lcAll = std::getenv("LC_ALL");
  return lcAll == nullptr ? "" : lcAll;
}
#endif

class RegionalFormatTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(RegionalFormatTest, ReadsTheLocalesNumericSettings) {
  const LocaleCase& c = GetParam();
  if (c.environment != nullptr) {
    ASSERT_EQ(UserLocaleSetting(), c.environment) << "this row runs with " << kUserLocaleSetting
                                                  << "=" << c.environment << ", as ctest starts it";
  }
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  if (*c.locale != '\0') {
    const locale_t named = newlocale(LC_NUMERIC_MASK, c.locale, static_cast<locale_t>(0));
    if (named != static_cast<locale_t>(0)) freelocale(named);
    ASSERT_EQ(named != static_cast<locale_t>(0), c.installed)
        << c.locale << (c.installed ? " is not installed" : " is installed");
  }
#endif
  const TFormatSettings format = ReadRegionalFormat(c.locale);
  EXPECT_EQ(format.DecimalSeparator, c.decimal);
  EXPECT_EQ(format.ThousandSeparator, c.thousands);
}

#ifdef _WIN32
const LocaleCase kLocales[] = {
    {"russian_comma_and_nbsp", "ru-RU", ",", "\u00A0"},
    {"german_comma_and_point", "de-DE", ",", "."},
    {"english_point_and_comma", "en-US", ".", ","},
    {"unknown_locale_falls_back", "xx-NOWHERE", ".", ",", nullptr, false},
    {"malformed_name_falls_back", "ru-\xFF", ".", ",", nullptr, false},
};

// The user's locale as Wine takes it from the environment it starts in.
const LocaleCase kUserLocales[] = {
    {"russian", "", ",", "\u00A0", "ru_RU.UTF-8"},
    {"german", "", ",", ".", "de_DE.UTF-8"},
    {"c_is_english", "", ".", ",", "C"},
};
#elif defined(__EMSCRIPTEN__)
// Language tags, as Intl takes them.
const LocaleCase kLocales[] = {
    {"russian_comma_and_nbsp", "ru", ",", "\u00A0"},
    {"german_comma_and_point", "de", ",", "."},
    {"english_point_and_comma", "en-US", ".", ","},
    {"posix_name_is_no_language_tag", "ru_RU.UTF-8", ".", ","},
    // The separators of the Latin digits, not the Arabic-Indic ones
    // (U+066B, U+066C) of the language's own digits.
    {"egyptian_arabic_latin_point_and_comma", "ar-EG", ".", ","},
    {"persian_latin_point_and_comma", "fa-IR", ".", ","},
};

// The user's language, navigator.language: a stand-in navigator under node.
// Intl's own default language (en-US) must not count.
const LocaleCase kUserLocales[] = {
    {"russian", "", ",", "\u00A0", "ru"},
    {"german", "", ",", ".", "de"},
    {"no_navigator_is_english", "", ".", ",", ""},
};
#else
const LocaleCase kLocales[] = {
    {"russian_comma_and_narrow_nbsp", "ru_RU.UTF-8", ",", "\u202F"},
    {"german_comma_and_point", "de_DE.UTF-8", ",", "."},
    {"english_point_and_comma", "en_US.UTF-8", ".", ","},
    {"c_locale_empty_thousands_falls_back", "C", ".", ","},
    {"c_utf8_empty_thousands_falls_back", "C.UTF-8", ".", ","},
    {"unknown_locale_falls_back", "xx_NOWHERE.UTF-8", ".", ",", nullptr, false},
};
#endif

INSTANTIATE_TEST_SUITE_P(Locales, RegionalFormatTest, testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
INSTANTIATE_TEST_SUITE_P(UserLocales, RegionalFormatTest, testing::ValuesIn(kUserLocales),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST(RegionalFormat, EnvironmentNamesTheLocaleAndTheCLocaleIsUntouched) {
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  const TFormatSettings german = ReadRegionalFormat();
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  const TFormatSettings russian = ReadRegionalFormat();
  ::unsetenv("LC_ALL");
  EXPECT_EQ(german.ThousandSeparator, ".");
  EXPECT_EQ(russian.ThousandSeparator, "\u202F");
  // Reading the format must not switch the process's own locale.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}
#endif

}  // namespace
