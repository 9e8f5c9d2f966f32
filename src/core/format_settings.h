#pragma once

#include <string>

// The user's regional number format: one decimal separator and one thousands
// separator, each a single character kept as UTF-8. It only holds the two
// characters; the conversions decide what they mean.
struct TFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
};

// Reads the LC_NUMERIC category of the locale named by the environment
// (LC_ALL, LC_NUMERIC, LANG) without touching the process's C locale. A
// setting that cannot be read, or is empty, keeps its default.
TFormatSettings ReadRegionalFormat();

// Same, for a named locale ("ru_RU.UTF-8"); an empty name means the
// environment's.
TFormatSettings ReadRegionalFormat(const char* localeName);

// The format read once at start-up, before main runs; the conversions without
// a format argument use it.
extern TFormatSettings FormatSettings;
