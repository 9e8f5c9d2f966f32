// Differential fuzzer for text to number: StrToFloat against a model written
// straight from the number rules (a table-driven matcher for the number's
// shape and the C library's strtod, in the "C" locale, for its value).
//
// Input: one format byte (see formats.h), then the text.
// The two must agree on valid or not, on the kind of error and its message,
// and on every bit of the value, the sign of zero included.

#include <locale.h>
#include <cerrno>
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

struct Outcome {
  enum Kind { kValue, kInvalid, kOverflow, kOtherError } kind;
  uint64_t bits = 0;    // kValue
  std::string message;  // the errors

  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
  char buf[96];
  switch (o.kind) {
    case Outcome::kValue: {
      double v;
      std::memcpy(&v, &o.bits, sizeof v);
      std::snprintf(buf, sizeof buf, "value %.17g (bits %016llx)", v,
                    static_cast<unsigned long long>(o.bits));
      return buf;
    }
    case Outcome::kInvalid:
      return "EConvertError \"" + Escaped(o.message) + "\"";
    case Outcome::kOverflow:
      return "EOverflow \"" + Escaped(o.message) + "\"";
    case Outcome::kOtherError:
      return "other exception \"" + Escaped(o.message) + "\"";
  }
  return "?";
}

Outcome ValueOutcome(double v) {
  Outcome o{Outcome::kValue, 0, {}};
  std::memcpy(&o.bits, &v, sizeof v);
  return o;
}

// --- The model -------------------------------------------------------------

// The shape of a number, as a deterministic automaton over character classes:
//   [+|-] digits [. digits] [(E|e) [+|-] digits], a digit before or after the point.
enum Class { kSign, kDigit, kPoint, kExp, kOther, kClassCount };
enum State {
  kStart,       // nothing yet
  kSigned,      // the sign
  kInteger,     // digits before any point          (accepting)
  kBarePoint,   // a point with no digit before it
  kPointAfter,  // digits, then a point             (accepting)
  kFraction,    // digits after the point           (accepting)
  kExpMark,     // E or e
  kExpSign,     // the exponent's sign
  kExpDigits,   // the exponent's digits            (accepting)
  kReject,
  kStateCount
};
// clang-format off
constexpr State kNext[kStateCount][kClassCount] = {
    //             sign       digit       point        exp       other
    /* Start */    {kSigned,  kInteger,   kBarePoint,  kReject,  kReject},
    /* Signed */   {kReject,  kInteger,   kBarePoint,  kReject,  kReject},
    /* Integer */  {kReject,  kInteger,   kPointAfter, kExpMark, kReject},
    /* BarePoint */{kReject,  kFraction,  kReject,     kReject,  kReject},
    /* PointAft */ {kReject,  kFraction,  kReject,     kExpMark, kReject},
    /* Fraction */ {kReject,  kFraction,  kReject,     kExpMark, kReject},
    /* ExpMark */  {kExpSign, kExpDigits, kReject,     kReject,  kReject},
    /* ExpSign */  {kReject,  kExpDigits, kReject,     kReject,  kReject},
    /* ExpDigit */ {kReject,  kExpDigits, kReject,     kReject,  kReject},
    /* Reject */   {kReject,  kReject,    kReject,     kReject,  kReject},
};
constexpr bool kAccepting[kStateCount] = {
    /* Start */ false, /* Signed */ false, /* Integer */ true, /* BarePoint */ false,
    /* PointAfter */ true, /* Fraction */ true, /* ExpMark */ false, /* ExpSign */ false,
    /* ExpDigits */ true, /* Reject */ false};
// clang-format on

Class ClassOf(char c) {
  switch (c) {
    case '+':
    case '-':
      return kSign;
    case '.':
      return kPoint;
    case 'e':
    case 'E':
      return kExp;
    default:
      return c >= '0' && c <= '9' ? kDigit : kOther;
  }
}

bool IsNumberShape(const std::string& t) {
  State state = kStart;
  for (char c : t) state = kNext[state][ClassOf(c)];
  return kAccepting[state];
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

[[noreturn]] void ModelFault(const char* what, const std::string& t) {
  std::fprintf(stderr, "model fault: %s for \"%s\"\n", what, Escaped(t).c_str());
  __builtin_trap();
}

Outcome Model(std::string_view s, const TFormatSettings& format) {
  const std::string& ds = format.DecimalSeparator;
  const std::string& ts = format.ThousandSeparator;
  const Outcome invalid{Outcome::kInvalid, 0, "\"" + std::string(s) + "\" is an invalid float"};

  // 1. A thousands separator (other than the decimal one) anywhere.
  if (ts != ds && s.find(ts) != std::string_view::npos) return invalid;
  // 2. A point anywhere, where the point is not the decimal separator.
  if (ds != "." && s.find('.') != std::string_view::npos) return invalid;
  // 3. The first decimal separator becomes a point.
  std::string t(s);
  if (const size_t at = t.find(ds); at != std::string::npos) t.replace(at, ds.size(), ".");
  // 4. Bytes 0 to 32 off both ends.
  size_t first = 0, last = t.size();
  while (first < last && static_cast<unsigned char>(t[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(t[last - 1]) <= 32) --last;
  t = t.substr(first, last - first);
  // 5. At most 255 bytes.
  if (t.size() > 255) return invalid;
  // 6. The shape of a number.
  if (!IsNumberShape(t)) return invalid;
  // 7. The correctly rounded value: glibc's strtod rounds correctly, and
  //    reports ERANGE with an infinity beyond the largest double. A result
  //    below the smallest normal double also comes with ERANGE, but is still
  //    the correctly rounded (subnormal, or signed zero) value.
  errno = 0;
  char* end = nullptr;
  const double v = strtod_l(t.c_str(), &end, CLocale());
  const int error = errno;
  if (end != t.c_str() + t.size()) ModelFault("strtod stopped early", t);
  if (std::isinf(v)) {
    if (error != ERANGE) ModelFault("infinity without ERANGE", t);
    return Outcome{Outcome::kOverflow, 0, "Floating point overflow"};
  }
  if (error == ERANGE && std::fabs(v) > 0x1p-1022) ModelFault("ERANGE on a normal value", t);
  if (error != 0 && error != ERANGE) ModelFault("unexpected errno", t);
  return ValueOutcome(v);
}

// --- The product -----------------------------------------------------------

Outcome Product(std::string_view s, const TFormatSettings& format) {
  try {
    return ValueOutcome(StrToFloat(s, format));
  } catch (const EOverflow& e) {
    return Outcome{Outcome::kOverflow, 0, e.Message()};
  } catch (const EConvertError& e) {
    return Outcome{Outcome::kInvalid, 0, e.Message()};
  } catch (const std::exception& e) {
    return Outcome{Outcome::kOtherError, 0, e.what()};
  } catch (...) {
    return Outcome{Outcome::kOtherError, 0, "(not a std::exception)"};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FuzzFormat& format = FormatFor(data[0]);
  const std::string_view s(reinterpret_cast<const char*>(data + 1), size - 1);

  const Outcome expected = Model(s, format.settings);
  const Outcome got = Product(s, format.settings);
  if (!(expected == got)) {
    std::fprintf(stderr,
                 "StrToFloat disagrees with the model\n"
                 "  format:   %s (DS \"%s\", TS \"%s\")\n"
                 "  text:     \"%s\" (%zu bytes)\n"
                 "  expected: %s\n"
                 "  got:      %s\n",
                 format.name, Escaped(format.settings.DecimalSeparator).c_str(),
                 Escaped(format.settings.ThousandSeparator).c_str(), Escaped(s).c_str(), s.size(),
                 Describe(expected).c_str(), Describe(got).c_str());
    __builtin_trap();
  }
  return 0;
}
