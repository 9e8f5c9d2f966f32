#pragma once

#include <string>

#include "format_settings.h"

// The birthday reckoning: adding two of the three entries in pairs cancels one
// unknown, and half the sum is the other. Raises EOverflow when the sum leaves
// the double range.
double HalfSum(double x, double y);

// The result line for day, month and age, under the given format.
std::string ResultLine(double day, double month, double age, const TFormatSettings& format);
std::string ResultLine(double day, double month, double age);
