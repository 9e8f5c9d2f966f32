// Fuzzer for number to text: FloatToStr's output for any finite double.
//
// Input: one format byte (see formats.h), then the eight bytes of a double
// (little-endian IEEE-754); inputs shorter than nine bytes are skipped.
// The text must
//   - have the shape [-]digits[DS digits][E[-]digits]: no digit grouping, DS as
//     the only separator, no trailing zero after DS and no bare DS, no leading
//     zero, an exponent without "+" or leading zeros, one digit 1..9 before DS
//     in the exponent form; "0" for both zeros;
//   - have at most 15 significant digits;
//   - use the exponent form exactly when x is not zero and below 0.00001 in
//     magnitude, or when x rounded to 15 significant digits is 1E15 or more;
//   - be x rounded to 15 significant digits (to 14 decimals when the fixed
//     form has an integer part of 0), as the C library's printf rounds it; at
//     an exact tie either neighbour is accepted;
//   - read back, through StrToFloat, as the double nearest to that rounded
//     value (an overflow when that lies beyond the largest double), and give
//     the same text again through FloatToStr (but for 1E-5 from just below
//     0.00001, which reads back as 0.00001 in the fixed form).

#include <locale.h>
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "conversions.h"
#include "errors.h"
#include "formats.h"

namespace {

struct Case {
  double x;
  const FuzzFormat* format;
  std::string text;
};

[[noreturn]] void Fail(const Case& c, const std::string& what, const std::string& expected = {}) {
  uint64_t bits;
  std::memcpy(&bits, &c.x, sizeof bits);
  std::fprintf(stderr,
               "FloatToStr: %s\n"
               "  format:   %s (DS \"%s\")\n"
               "  x:        %.17g (%a, bits %016" PRIx64
               ")\n"
               "  got:      \"%s\"\n",
               what.c_str(), c.format->name, Escaped(c.format->settings.DecimalSeparator).c_str(),
               c.x, c.x, bits, Escaped(c.text).c_str());
  if (!expected.empty()) std::fprintf(stderr, "  expected: \"%s\"\n", Escaped(expected).c_str());
  __builtin_trap();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of a text of the shape [-]digits[DS digits][E[-]digits].
struct Shape {
  bool negative = false;
  bool exponentForm = false;
  std::string digits;  // before and after DS, without DS
};

// Checks the text's shape; returns what is wrong with it, or nothing.
std::string ShapeError(const std::string& t, const std::string& ds, Shape& shape) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') shape.negative = true, ++i;
  const size_t integerStart = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  const size_t integerLength = i - integerStart;
  if (integerLength == 0) return "no digit before the separator";
  if (integerLength > 1 && t[integerStart] == '0') return "a leading zero";
  shape.digits.assign(t, integerStart, integerLength);
  if (t.compare(i, ds.size(), ds) == 0) {
    i += ds.size();
    const size_t fractionStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i == fractionStart) return "a separator with no digit after it";
    if (t[i - 1] == '0') return "a trailing zero after the separator";
    shape.digits.append(t, fractionStart, i - fractionStart);
  }
  if (i < t.size() && t[i] == 'E') {
    shape.exponentForm = true;
    if (integerLength != 1 || t[integerStart] == '0')
      return "exponent form without one digit 1..9 before the separator";
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    const size_t exponentStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i == exponentStart) return "an exponent without digits";
    if (t[exponentStart] == '0') return "an exponent with a leading zero";
  }
  if (i != t.size()) return "characters that do not belong to a number";
  return {};
}

size_t SignificantDigits(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? 0 : digits.size() - first;
}

// Drops trailing zeros after the point, then a bare point.
void TrimFraction(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
}

// x as the rules write it, with "." as the separator, rounded by printf in the
// current rounding mode.
std::string Expected(double x) {
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.14e", x);  // [-]d.(14 digits)e(+|-)dd
  char* const e = std::strchr(scientific, 'e');
  const int exponent = std::atoi(e + 1);
  if (std::fabs(x) < 0.00001 || exponent >= 15) {
    std::string mantissa(scientific, e);
    TrimFraction(mantissa);
    return mantissa + "E" + (exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
  }
  // 15 digits in all; an integer part of 0 counts as one digit.
  const int decimals = exponent >= 0 ? 14 - exponent : 14;
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals, x);
  std::string text(fixed);
  TrimFraction(text);
  return text;
}

std::string WithSeparator(std::string plain, const std::string& ds) {
  if (const size_t at = plain.find('.'); at != std::string::npos) plain.replace(at, 1, ds);
  return plain;
}

// Whether x lies exactly halfway between the two candidates of its rounding:
// at 14 decimals in the fixed form below 1, at 15 significant digits otherwise.
bool IsTie(double x) {
  static char exact[1200];  // a double's exact expansion has at most 767 significant digits
  const double a = std::fabs(x);
  std::string digits;
  size_t kept;
  if (a >= 0.00001 && a < 1) {
    std::snprintf(exact, sizeof exact, "%.1100f", a);
    digits = std::strchr(exact, '.') + 1;
    kept = 14;
  } else {
    std::snprintf(exact, sizeof exact, "%.780e", a);
    digits = std::string(1, exact[0]) + std::string(exact + 2, std::strchr(exact, 'e'));
    kept = 15;
  }
  return digits.size() > kept && digits[kept] == '5' &&
         digits.find_first_not_of('0', kept + 1) == std::string::npos;
}

std::string ExpectedRounding(double x, int mode) {
  std::fesetround(mode);
  std::string text = Expected(x);
  std::fesetround(FE_TONEAREST);
  return text;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void Check(const Case& c) {
  const std::string& ds = c.format->settings.DecimalSeparator;
  if (c.x == 0) {
    if (c.text != "0") Fail(c, "zero is not written as 0", "0");
    return;
  }

  Shape shape;
  if (const std::string error = ShapeError(c.text, ds, shape); !error.empty())
    Fail(c, "the text has " + error);
  if (shape.negative != std::signbit(c.x)) Fail(c, "the sign is wrong");
  if (SignificantDigits(shape.digits) > 15) Fail(c, "more than 15 significant digits");

  // The value rounded, as text; at an exact tie the other neighbour will do too.
  std::string plain = Expected(c.x);
  if (WithSeparator(plain, ds) != c.text && IsTie(c.x)) {
    for (int mode : {FE_TOWARDZERO, c.x > 0 ? FE_UPWARD : FE_DOWNWARD}) {
      const std::string other = ExpectedRounding(c.x, mode);
      if (WithSeparator(other, ds) == c.text) plain = other;
    }
  }
  const std::string expected = WithSeparator(plain, ds);
  const bool exponentExpected = plain.find('E') != std::string::npos;
  if (shape.exponentForm != exponentExpected)
    Fail(c,
         exponentExpected ? "fixed form where the exponent form is due"
                          : "exponent form where the fixed form is due",
         expected);
  if (c.text != expected) Fail(c, "not x rounded as the rules round it", expected);

  // Reading the text back gives the rounded value, and writing that again the
  // same text. Near the largest double the rounded value lies beyond it
  // (1.79769313486232E308), and reading it back is an overflow.
  const double rounded = strtod_l(plain.c_str(), nullptr, CLocale());
  double back;
  try {
    back = StrToFloat(c.text, c.format->settings);
  } catch (const EOverflow&) {
    if (std::isinf(rounded)) return;
    Fail(c, "StrToFloat reads the text back as an overflow", expected);
  } catch (const std::exception& e) {
    Fail(c, std::string("StrToFloat rejects the text: ") + e.what(), expected);
  }
  if (std::isinf(rounded)) Fail(c, "StrToFloat reads a text beyond the largest double", expected);
  if (Bits(back) != Bits(rounded)) {
    char msg[128];
    std::snprintf(msg, sizeof msg, "StrToFloat reads the text back as %.17g, not %.17g", back,
                  rounded);
    Fail(c, msg, expected);
  }
  std::string again;
  try {
    again = FloatToStr(back, c.format->settings);
  } catch (const std::exception& e) {
    Fail(c, std::string("FloatToStr of the value read back raises: ") + e.what(), expected);
  }
  // The one exception: x just below 0.00001 that rounds up to 1E-5 reads back
  // as 0.00001 or more, which the fixed form then writes; it must still be the
  // same number.
  const bool crossesFormBoundary = std::fabs(c.x) < 0.00001 && std::fabs(back) >= 0.00001;
  if (crossesFormBoundary) {
    const std::string fixed = WithSeparator(c.x < 0 ? "-0.00001" : "0.00001", ds);
    if (again != fixed)
      Fail(c, "FloatToStr of the value read back gives \"" + Escaped(again) + "\"", fixed);
  } else if (again != c.text) {
    Fail(c, "FloatToStr of the value read back gives \"" + Escaped(again) + "\"", expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  Case c{0, &FormatFor(data[0]), {}};
  std::memcpy(&c.x, data + 1, sizeof c.x);
  try {
    c.text = FloatToStr(c.x, c.format->settings);
  } catch (const std::exception& e) {
    Fail(c, std::string("raises ") + e.what());
  }
  // Infinities and NaN never reach the conversion in the program (they raise
  // the overflow error first); only that the call returns is checked.
  if (!std::isfinite(c.x)) return 0;
  Check(c);
  return 0;
}
