#include "conversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "errors.h"
#include "float_chars.h"

namespace {

constexpr size_t kMaxNumberLength = 255;

[[noreturn]] void RaiseInvalid(std::string_view s) {
  std::string message;
  message.reserve(s.size() + 20);
  message += '"';
  message += s;
  message += "\" is an invalid float";
  throw EConvertError(std::move(message));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal exponent of the first significant digit of a validated number
// (the value lies in [10^e, 10^(e+1))); only used to tell overflow from
// underflow, so a huge exponent saturates.
long LeadingExponent(std::string_view mantissa, std::string_view exponent) {
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const long lead = first < point ? static_cast<long>(point - first) - 1
                                  : -static_cast<long>(first - point);
  bool negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  long exp = 0;
  for (char c : exponent) {
    exp = exp * 10 + (c - '0');
    if (exp > 1000000) break;
  }
  return lead + (negative ? -exp : exp);
}

}  // namespace

double StrToFloat(std::string_view s, const TFormatSettings& format) {
  const std::string& ds = format.DecimalSeparator;
  const std::string& ts = format.ThousandSeparator;
  // 1. A thousands separator anywhere makes the text invalid.
  if (ts != ds && !ts.empty() && s.find(ts) != std::string_view::npos) RaiseInvalid(s);
  // 2. So does a point, where the point is not the decimal separator.
  if (ds != "." && s.find('.') != std::string_view::npos) RaiseInvalid(s);
  // 3. The first decimal separator stands for the point.
  const size_t dsAt = ds != "." && !ds.empty() ? s.find(ds) : std::string_view::npos;
  const size_t dsEnd = dsAt == std::string_view::npos ? dsAt : dsAt + ds.size();
  // 4. Blanks and control characters at either end do not count.
  auto blank = [&](size_t i) {
    return (i < dsAt || i >= dsEnd) && static_cast<unsigned char>(s[i]) <= 32;
  };
  size_t begin = 0, end = s.size();
  while (begin < end && blank(begin)) ++begin;
  while (end > begin && blank(end - 1)) --end;
  // 5. Overlong text is not a number.
  const bool replaced = dsAt != std::string_view::npos && dsAt >= begin && dsAt < end;
  const size_t length = end - begin - (replaced ? ds.size() - 1 : 0);
  if (length > kMaxNumberLength) RaiseInvalid(s);
  std::array<char, kMaxNumberLength> buffer;
  if (replaced) {
    char* out = std::copy(s.data() + begin, s.data() + dsAt, buffer.data());
    *out++ = '.';
    std::copy(s.data() + dsEnd, s.data() + end, out);
  } else {
    std::copy(s.data() + begin, s.data() + end, buffer.data());
  }
  const std::string_view t(buffer.data(), length);
  // 6. [+|-] digits [. digits] [(E|e) [+|-] digits], with a digit in the mantissa.
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const size_t mantissaStart = i;
  size_t mantissaDigits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) RaiseInvalid(s);
  const size_t mantissaEnd = i;
  size_t exponentStart = t.size();
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    exponentStart = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) RaiseInvalid(s);
  }
  if (i != t.size()) RaiseInvalid(s);
  // 7. The decimal value, correctly rounded.
  const std::string_view body = t.substr(mantissaStart);
  double value = 0;
  const auto [parsedTo, ec] = float_chars::from_chars(body.data(), body.data() + body.size(), value,
                                                      std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    const std::string_view mantissa = t.substr(mantissaStart, mantissaEnd - mantissaStart);
    const std::string_view exponent =
        exponentStart < t.size() ? t.substr(exponentStart) : std::string_view();
    if (LeadingExponent(mantissa, exponent) > 0) throw EOverflow();
    value = 0;  // below the smallest double
  } else if (ec != std::errc() || parsedTo != body.data() + body.size()) {
    RaiseInvalid(s);
  }
  if (std::isinf(value)) throw EOverflow();
  return negative ? -value : value;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }

namespace {

// Drops trailing zeros after the point, then the point itself if nothing
// follows it.
std::string_view TrimFraction(std::string_view digits) {
  if (digits.find('.') == std::string_view::npos) return digits;
  while (digits.back() == '0') digits.remove_suffix(1);
  if (digits.back() == '.') digits.remove_suffix(1);
  return digits;
}

void AppendWithSeparator(std::string& out, std::string_view digits, const std::string& ds) {
  const size_t point = digits.find('.');
  if (point == std::string_view::npos) {
    out += digits;
    return;
  }
  out += digits.substr(0, point);
  out += ds;
  out += digits.substr(point + 1);
}

}  // namespace

std::string FloatToStr(double x, const TFormatSettings& format) {
  if (x == 0) return "0";  // negative zero too
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";

  std::array<char, 64> buf{};
  // 15 significant digits: d.dddddddddddddde[+-]xx, with its exponent taken
  // after rounding, so 999999999999999.9 counts as 1E15.
  const auto sci = float_chars::to_chars(buf.data(), buf.data() + buf.size(), x,
                                         std::chars_format::scientific, 14);
  const std::string_view scientific(buf.data(), sci.ptr - buf.data());
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.data() + e + 1);

  std::string out;
  if (std::fabs(x) < 0.00001 || exponent >= 15) {
    AppendWithSeparator(out, TrimFraction(scientific.substr(0, e)), format.DecimalSeparator);
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  // Fixed form: 15 digits in all, an integer part of 0 counting as one.
  const int integerDigits = exponent >= 0 ? exponent + 1 : 1;
  const auto fixed = float_chars::to_chars(buf.data(), buf.data() + buf.size(), x,
                                           std::chars_format::fixed, 15 - integerDigits);
  AppendWithSeparator(out, TrimFraction(std::string_view(buf.data(), fixed.ptr - buf.data())),
                      format.DecimalSeparator);
  return out;
}

std::string FloatToStr(double x) { return FloatToStr(x, FormatSettings); }
