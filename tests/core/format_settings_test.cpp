#include "format_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

struct LocaleCase {
  const char* name;
  const char* locale;
  const char* decimal;
  const char* thousands;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) { return os << c.name; }

class RegionalFormatTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(RegionalFormatTest, ReadsTheLocalesNumericSettings) {
  const LocaleCase& c = GetParam();
  const TFormatSettings format = ReadRegionalFormat(c.locale);
  EXPECT_EQ(format.DecimalSeparator, c.decimal);
  EXPECT_EQ(format.ThousandSeparator, c.thousands);
}

const LocaleCase kLocales[] = {
    {"russian_comma_and_narrow_nbsp", "ru_RU.UTF-8", ",", "\u202F"},
    {"german_comma_and_point", "de_DE.UTF-8", ",", "."},
    {"english_point_and_comma", "en_US.UTF-8", ".", ","},
    {"c_locale_empty_thousands_falls_back", "C", ".", ","},
    {"c_utf8_empty_thousands_falls_back", "C.UTF-8", ".", ","},
    {"unknown_locale_falls_back", "xx_NOWHERE.UTF-8", ".", ","},
};

INSTANTIATE_TEST_SUITE_P(Locales, RegionalFormatTest, testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace
