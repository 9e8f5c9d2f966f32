/*
 * Halves the sum of two doubles, and joins three numbers behind fixed labels into one line; the
 * shorter overload passes the global FormatSettings to the longer.
 */
#include "reckoning.h"

#include <cmath>

#include "conversions.h"
#include "errors.h"

namespace {

constexpr double kDivisor = 2;
constexpr const char* kDayLabel = "   День рождения   ";
constexpr const char* kMonthLabel = "   Месяц    ";
constexpr const char* kAgeLabel = "   Ваш возраст   ";

}  // namespace

double HalfSum(double x, double y) {
  const double sum = x + y;
  // Tested before halving: 1e308 + 1e308 raises, although half of it would fit. NaN passes
  // through.
  if (std::isinf(sum)) throw EOverflow();
  return sum / kDivisor;
}

std::string ResultLine(double day, double month, double age, const TFormatSettings& format) {
  std::string line = kDayLabel;
  line += FloatToStr(day, format);
  line += kMonthLabel;
  line += FloatToStr(month, format);
  line += kAgeLabel;
  line += FloatToStr(age, format);
  return line;
}

std::string ResultLine(double day, double month, double age) {
  return ResultLine(day, month, age, FormatSettings);
}
