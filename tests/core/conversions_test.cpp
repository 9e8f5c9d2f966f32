/*
 * Tests the two conversions between text and double, StrToFloat and FloatToStr, under several
 * format settings. Two tables hold hand-picked cases, and each row becomes a test of its own
 * through a parameterised fixture. A further test sends pseudo-random doubles to text and back,
 * checking the digit count, the choice of exponent form and the value read. The last test calls
 * the overloads that take no format; these follow the global FormatSettings, which it therefore
 * saves, changes and puts back.
 */
#include "conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "errors.h"
#include "test_formats.h"

namespace {

// The bits of a double, and a double from bits (std::bit_cast is missing from
// some standard libraries, emscripten's among them).
uint64_t Bits(double x) {
  uint64_t bits = 0;
  // Copying the bytes is the well-defined way to see a double's representation; reading it through
  // a uint64_t pointer would break the aliasing rules.
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double FromBits(uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Picks the branch of the parsing test: a result compared bit for bit, an EConvertError, or an
// EOverflow, the last two with their exact messages.
enum class Outcome { Value, Invalid, Overflow };

// One row of the parsing table. The text is a std::string rather than a plain pointer so that a
// row can hold a NUL inside it: "5\0" "5" with length 3 reaches the parser whole, not cut to "5".
struct ParseCase {
  // Also the suffix of the test's name, so it must be unique in its table and made of letters,
  // digits and underscores, as GoogleTest demands.
  const char* name;
  const TFormatSettings* format;
  std::string text;
  Outcome outcome;
  // Read only for Outcome::Value; the rows that expect an error leave it out.
  double value = 0;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

class StrToFloatTest : public testing::TestWithParam<ParseCase> {};

TEST_P(StrToFloatTest, FollowsTheRules) {
  const ParseCase& c = GetParam();
  switch (c.outcome) {
    case Outcome::Value: {
      const double got = StrToFloat(c.text, *c.format);
      // Bits are compared because == holds 0.0 and -0.0 equal: the rows "-0" and "-1e-400" expect
      // the sign to survive. It also leaves no tolerance for a result one unit off in the last
      // place.
      EXPECT_EQ(Bits(got), Bits(c.value)) << "got " << got << " for \"" << c.text << "\"";
      break;
    }
    case Outcome::Invalid:
      try {
        StrToFloat(c.text, *c.format);
        // Reached only if the call above did not throw. An exception of an unrelated type passes
        // the handler and GoogleTest reports it as a failure.
        ADD_FAILURE() << "accepted \"" << c.text << "\"";
      } catch (const EConvertError& e) {
        // The message quotes the text as it was passed in, before trimming: for "  x\t" the blanks
        // and the tab stand between the quotes.
        EXPECT_EQ(e.Message(), "\"" + c.text + "\" is an invalid float");
      }
      break;
    case Outcome::Overflow:
      try {
        StrToFloat(c.text, *c.format);
        ADD_FAILURE() << "accepted \"" << c.text << "\"";
      } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
      }
      break;
  }
}

using O = Outcome;
// Rows come in groups: separators, exponents, signs, trimming, length, range. The length limit is
// 255 characters after trimming: 254 zeros and a 7 pass, even with two blanks on either side,
// while one more zero is invalid. So a 1 with 309 zeros is invalid, not an overflow.
// 9007199254740993 is 2^53 + 1, midway between two doubles, and goes to the even one,
// 9007199254740992. The literal "\x01\x1f" "7\r\n" is split because the 7 would otherwise be taken
// into the hex escape.
const ParseCase kParseCases[] = {
    {"plain_integer", &kEnglish, "39", O::Value, 39},
    {"ascii_minus", &kRussian, "-9", O::Value, -9},
    {"russian_comma_is_decimal", &kRussian, "12,5", O::Value, 12.5},
    {"russian_point_invalid", &kRussian, "12.5", O::Invalid},
    {"russian_point_anywhere_invalid", &kRussian, "12,5.", O::Invalid},
    {"russian_thousands_separator_invalid", &kRussian, "1\u202F000", O::Invalid},
    {"english_point_is_decimal", &kEnglish, "12.5", O::Value, 12.5},
    {"english_comma_invalid", &kEnglish, "12,5", O::Invalid},
    {"german_comma_is_decimal", &kGerman, "12,5", O::Value, 12.5},
    {"german_point_is_thousands_invalid", &kGerman, "1.000", O::Invalid},
    {"c_point_is_decimal", &kC, "0.25", O::Value, 0.25},
    {"c_comma_invalid", &kC, "1,5", O::Invalid},
    {"same_separators_comma_is_decimal", &kSameSeparators, "1,5", O::Value, 1.5},
    {"same_separators_second_comma_invalid", &kSameSeparators, "1,5,", O::Invalid},
    {"multibyte_decimal_separator", &kArabic, "3\u066B25", O::Value,
     3.25},
    {"only_first_separator_replaced", &kRussian, "1,2,3", O::Invalid},
    {"exponent_lower", &kEnglish, "1e2", O::Value, 100},
    {"exponent_upper_signed", &kRussian, "2,5E-1", O::Value, 0.25},
    {"exponent_plus", &kEnglish, "1E+2", O::Value, 100},
    {"leading_point", &kEnglish, ".5", O::Value, 0.5},
    {"leading_comma_russian", &kRussian, ",5", O::Value, 0.5},
    {"trailing_separator", &kRussian, "5,", O::Value, 5},
    {"trailing_point_then_exponent", &kEnglish, "5.e1", O::Value, 50},
    {"plus_sign", &kEnglish, "+5", O::Value, 5},
    {"negative_zero_keeps_sign", &kEnglish, "-0", O::Value, -0.0},
    {"blanks_and_tabs_trimmed", &kEnglish, " \t 42\t ", O::Value, 42},
    {"control_characters_trimmed", &kEnglish, "\x01\x1f" "7\r\n", O::Value, 7},
    {"inner_blank_invalid", &kEnglish, "4 2", O::Invalid},
    {"blank_after_sign_invalid", &kEnglish, "- 5", O::Invalid},
    {"empty_invalid", &kEnglish, "", O::Invalid},
    {"only_blanks_invalid", &kEnglish, "   ", O::Invalid},
    {"only_sign_invalid", &kEnglish, "-", O::Invalid},
    {"only_point_invalid", &kEnglish, ".", O::Invalid},
    {"exponent_without_digits_invalid", &kEnglish, "1e", O::Invalid},
    {"exponent_sign_without_digits_invalid", &kEnglish, "1e+", O::Invalid},
    {"exponent_without_mantissa_invalid", &kEnglish, "e5", O::Invalid},
    {"two_minus_signs_invalid", &kEnglish, "--5", O::Invalid},
    {"two_separators_invalid", &kEnglish, "1.2.3", O::Invalid},
    {"hex_invalid", &kEnglish, "0x10", O::Invalid},
    {"typographic_minus_invalid", &kEnglish, "\u22125", O::Invalid},
    {"letters_invalid", &kEnglish, "abc", O::Invalid},
    {"inf_invalid", &kEnglish, "inf", O::Invalid},
    {"nan_invalid", &kEnglish, "nan", O::Invalid},
    {"arabic_indic_digits_invalid", &kEnglish, "\u0661\u0662", O::Invalid},
    {"fullwidth_digits_invalid", &kEnglish, "\uFF11", O::Invalid},
    {"nbsp_not_trimmed", &kEnglish, "\u00A05", O::Invalid},
    {"embedded_nul_invalid", &kEnglish, std::string("5\0" "5", 3), O::Invalid},
    {"message_keeps_blanks_as_typed", &kEnglish, "  x\t", O::Invalid},
    {"length_255_accepted", &kEnglish, std::string(254, '0') + "7", O::Value, 7},
    {"length_256_invalid", &kEnglish, std::string(255, '0') + "7", O::Invalid},
    {"length_counted_after_trim", &kEnglish, "  " + std::string(254, '0') + "7  ", O::Value, 7},
    {"beyond_largest_double_overflows", &kEnglish, "1e400", O::Overflow},
    {"negative_beyond_largest_overflows", &kEnglish, "-1e400", O::Overflow},
    {"overlong_huge_number_invalid_not_overflow", &kEnglish, "1" + std::string(309, '0'), O::Invalid},
    {"huge_exponent_overflows", &kEnglish, "1e99999999999999999999", O::Overflow},
    {"largest_double_accepted", &kEnglish, "1.7976931348623157e308", O::Value,
     std::numeric_limits<double>::max()},
    {"just_above_largest_rounds_down", &kEnglish, "1.7976931348623158e308", O::Value,
     std::numeric_limits<double>::max()},
    {"halfway_to_infinity_overflows", &kEnglish, "1.7976931348623159e308", O::Overflow},
    {"below_smallest_is_zero", &kEnglish, "1e-400", O::Value, 0},
    {"negative_below_smallest_is_negative_zero", &kEnglish, "-1e-400", O::Value, -0.0},
    {"tiny_with_long_fraction_is_zero", &kEnglish, "0.000000000001e-330", O::Value, 0},
    {"huge_negative_exponent_is_zero", &kEnglish, "5e-99999999999999999999", O::Value, 0},
    {"zero_with_huge_exponent_is_zero", &kEnglish, "0e99999999999999999999", O::Value, 0},
    {"smallest_subnormal", &kEnglish, "4.9406564584124654e-324", O::Value,
     std::numeric_limits<double>::denorm_min()},
    {"correctly_rounded_tenth", &kEnglish, "0.1", O::Value, 0.1},
    {"correctly_rounded_halfway", &kEnglish, "9007199254740993", O::Value, 9007199254740992.0},
    {"invalid_before_overflow", &kRussian, "1.0e400", O::Invalid},
};

// The third argument names each test after its row instead of its index, so a single case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Rules, StrToFloatTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the formatting table. A plain pointer is enough for the expected text here, since no
// row has a NUL in it.
struct FormatCase {
  const char* name;
  const TFormatSettings* format;
  double value;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.name; }

class FloatToStrTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrTest, FollowsTheRules) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FloatToStr(c.value, *c.format), c.text);
}

// The 0 before the separator counts as one of 15 digits, so 1.0 / 3 shows 14 decimals. The form is
// chosen after rounding: 999999999999999.9 becomes 1E15, though the value itself is below that
// limit. The halfway rows use values a double holds exactly, so they are real ties:
// 12345678901234.25 goes to the even .2 and 12345678901234.75 to .8.
const FormatCase kFormatCases[] = {
    {"integer_has_no_separator", &kRussian, 15, "15"},
    {"zero", &kRussian, 0, "0"},
    {"negative_zero_shows_as_zero", &kRussian, -0.0, "0"},
    {"negative_has_leading_minus", &kRussian, -30, "-30"},
    {"russian_decimal_comma", &kRussian, 1.5, "1,5"},
    {"english_decimal_point", &kEnglish, 2.5, "2.5"},
    {"german_decimal_comma", &kGerman, 2.5, "2,5"},
    {"c_decimal_point", &kC, 0.125, "0.125"},
    {"no_digit_grouping", &kEnglish, 1234567, "1234567"},
    {"fifteen_digit_integer", &kEnglish, 100000000000000, "100000000000000"},
    {"largest_fixed_integer", &kEnglish, 999999999999999, "999999999999999"},
    {"fifteen_significant_digits", &kEnglish, 0.1 + 0.2, "0.3"},
    {"rounded_to_fifteen_digits", &kEnglish, 1.0 / 3, "0.33333333333333"},
    {"integer_part_counts_digits", &kEnglish, 123456.789012345678, "123456.789012346"},
    {"zero_integer_part_counts_one_digit", &kEnglish, 0.000123456789012345678, "0.00012345678901"},
    {"rounding_carries_into_integer", &kEnglish, 9.9999999999999982, "10"},
    {"smallest_fixed", &kEnglish, 0.00001, "0.00001"},
    {"below_smallest_fixed_uses_exponent", &kEnglish, 0.0000099, "9.9E-6"},
    {"one_e15_uses_exponent", &kEnglish, 1e15, "1E15"},
    {"rounds_up_to_e15_uses_exponent", &kEnglish, 999999999999999.9, "1E15"},
    {"exponent_form_russian", &kRussian, 1.5e-7, "1,5E-7"},
    {"exponent_form_negative", &kRussian, -2.5e15, "-2,5E15"},
    {"exponent_form_twenty", &kRussian, 1e20, "1E20"},
    {"exponent_form_fifteen_digits", &kRussian, 1234567890123456, "1,23456789012346E15"},
    {"exponent_three_digits", &kEnglish, 1e300, "1E300"},
    {"largest_double", &kEnglish, std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {"smallest_subnormal", &kEnglish, std::numeric_limits<double>::denorm_min(),
     "4.94065645841247E-324"},
    {"multibyte_separator", &kArabic, 3.25, "3\u066B25"},
    {"fixed_halfway_rounds_to_even_down", &kEnglish, 12345678901234.25, "12345678901234.2"},
    {"fixed_halfway_rounds_to_even_up", &kEnglish, 12345678901234.75, "12345678901234.8"},
    {"exponent_halfway_rounds_to_even_down", &kEnglish, 1000000000000005, "1E15"},
    {"exponent_halfway_rounds_to_even_up", &kEnglish, 1000000000000015, "1.00000000000002E15"},
};

INSTANTIATE_TEST_SUITE_P(Rules, FloatToStrTest, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// x rounded to 15 significant digits.
std::string Significant15(double x) {
  char buf[64];
  // One digit before the point and 14 after it make 15. The longest result, such as
  // -1.79769313486232e+308, has 22 characters, well within the buffer.
  std::snprintf(buf, sizeof buf, "%.14e", x);
  return buf;
}

// The decimal exponent of x rounded to 15 significant digits.
int RoundedExponent(double x) {
  const std::string digits = Significant15(x);
  // Taken from the rounded text so that a carry counts: 999999999999999.9 gives
  // "1.00000000000000e+15" and so 15, where the unrounded value would give 14. The number must be
  // finite, as the text of an infinity or a NaN has no exponent.
  return std::atoi(digits.c_str() + digits.find('e') + 1);
}

// Takes a finite number. The ASSERT macros need a function returning void and leave only this one,
// so the caller has to ask whether one of them failed.
void ExpectRoundTrip(double x, const TFormatSettings& format) {
  const std::string text = FloatToStr(x, format);
  // At most 15 digits, an integer part of 0 being one of them; the exponent
  // form exactly below 0.00001 and from 1E15 up, counted after rounding.
  const size_t e = text.find('E');
  // Counting stops at the E, so the exponent's own digits are left out: "1,23456789012346E15"
  // counts 15, not 17. The sign and the separator are not digits and do not count either.
  const auto digits =
      std::count_if(text.begin(), e == std::string::npos ? text.end() : text.begin() + e,
                    [](char c) { return c >= '0' && c <= '9'; });
  ASSERT_LE(digits, 15) << text;
  // Zero is excepted because it lies below 0.00001 and yet is written as a plain "0".
  const bool exponentDue =
      x != 0 && (std::fabs(x) < 0.00001 || RoundedExponent(std::fabs(x)) >= 15);
  // Checks both directions: an exponent where none is due fails just as a missing one does.
  ASSERT_EQ(e != std::string::npos, exponentDue) << text;
  const double back = StrToFloat(text, format);
  // The doubles themselves may differ, as 15 digits do not always identify one. For instance
  // 1234567890123456 is written as 1,23456789012346E15 and reads back as 1234567890123460; both
  // agree once rounded to 15 digits. Zero takes this branch too.
  if (std::fabs(x) >= 1 || std::fabs(x) < 0.00001) {
    ASSERT_EQ(Significant15(back), Significant15(x)) << text;
  } else {
    // Below 1 the integer part's 0 takes one of the 15 digits: 14 decimals.
    ASSERT_LE(std::fabs(back - x), 0.5e-14 * (1 + 1e-9)) << text;
  }
  // The text is the shortest form of its digits, so it reads back the same.
  ASSERT_EQ(FloatToStr(back, format), text);
}

TEST(RoundTrip, FloatToStrThenStrToFloatKeepsFifteenDigits) {
  // The fixed seed makes a run repeatable with the same build. The distributions' results are left
  // to the standard library, so another one may try other values.
  std::mt19937_64 random(20261230);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-22, 22);
  for (const TFormatSettings* format : {&kRussian, &kEnglish, &kGerman, &kC}) {
    for (int i = 0; i < 20000; ++i) {
      // Random bits spread over the whole range of exponents, very large and very small alike.
      // Patterns that are infinities or NaNs are skipped.
      const double anyBits = FromBits(random());
      if (std::isfinite(anyBits)) ExpectRoundTrip(anyBits, *format);
      // Magnitudes from 1e-22 to below 1e23, with alternating signs, so both limits of the fixed
      // form, 0.00001 and 1E15, are crossed often.
      const double everyday = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10, exponent(random));
      ExpectRoundTrip(everyday, *format);
      // Ends the test at the first broken number; otherwise one fault could be reported for many
      // of the 80000 rounds.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(DefaultFormat, ConversionsUseTheFormatReadAtStartUp) {
  // The settings are global to the process, so later tests would see a change left behind. The
  // checks below are EXPECT, not ASSERT, so that a mismatch still lets the last line restore them.
  const TFormatSettings saved = FormatSettings;
  FormatSettings = kRussian;
  EXPECT_EQ(StrToFloat("0,5"), 0.5);
  EXPECT_EQ(FloatToStr(0.5), "0,5");
  // The second switch shows that the format is looked up at each call and not kept from the first
  // one.
  FormatSettings = kEnglish;
  EXPECT_EQ(StrToFloat("0.5"), 0.5);
  EXPECT_EQ(FloatToStr(0.5), "0.5");
  FormatSettings = saved;
}

}  // namespace
