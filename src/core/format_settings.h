#pragma once

#include <string>
#include <string_view>

// The user's regional number format: one decimal separator and one thousands
// separator, each a single character kept as UTF-8. It only holds the two
// characters; the conversions decide what they mean.
struct TFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
};

// Reads the user's regional settings without touching the process's C
// locale. A setting that cannot be read, or is empty, keeps its default. On
// Linux that is the LC_NUMERIC category of the locale the environment names
// (LC_ALL, LC_NUMERIC, LANG).
TFormatSettings ReadRegionalFormat();

// Same, for a named locale ("ru_RU.UTF-8"); an empty name means the user's.
// Each system reads it in a file of its own.
TFormatSettings ReadRegionalFormat(const char* localeName);

// The format for two settings as the system gives them in UTF-8: the first
// character of each, or the default where a setting is empty or malformed.
TFormatSettings FormatFromSettings(std::string_view decimal, std::string_view thousands);

// The format read once at start-up, before main runs; the conversions without
// a format argument use it.
extern TFormatSettings FormatSettings;
