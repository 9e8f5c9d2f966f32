#include "format_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <locale.h>
#endif

namespace {

struct LocaleCase {
  const char* name;
  const char* locale;  // "": the user's
  const char* decimal;
  const char* thousands;
  // For the user's own format: the LC_ALL the row must run under. The
  // user's locale is fixed when the process starts, so ctest starts these
  // rows one by one with it set (tests/core/CMakeLists.txt).
  const char* environment = nullptr;
  // Whether the system has the named locale. Where a row's separators are
  // the defaults, it would pass alike if the locale could not be read; on
  // Linux the row checks first that the locale is there, or is not.
  bool installed = true;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) { return os << c.name; }

class RegionalFormatTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(RegionalFormatTest, ReadsTheLocalesNumericSettings) {
  const LocaleCase& c = GetParam();
  if (c.environment != nullptr) {
    const char* lcAll = std::getenv("LC_ALL");
    ASSERT_STREQ(lcAll == nullptr ? "" : lcAll, c.environment)
        << "this row runs with LC_ALL=" << c.environment << ", as ctest starts it";
  }
#ifndef _WIN32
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

INSTANTIATE_TEST_SUITE_P(UserLocales, RegionalFormatTest, testing::ValuesIn(kUserLocales),
                         [](const auto& info) { return std::string(info.param.name); });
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

#ifndef _WIN32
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
