#pragma once

#include <string>
#include <string_view>

#include "format_settings.h"

// Text to number under the user's regional format. Raises EConvertError
// ("\"<text>\" is an invalid float") for text that is not a number and
// EOverflow for a magnitude beyond the largest double; a magnitude below the
// smallest double becomes zero. The result is correctly rounded.
double StrToFloat(std::string_view s, const TFormatSettings& format);
double StrToFloat(std::string_view s);

// Number to text: at most 15 significant digits, the decimal separator of the
// format, no digit grouping; exponent form below 0.00001 and from 1E15 up.
std::string FloatToStr(double x, const TFormatSettings& format);
std::string FloatToStr(double x);
