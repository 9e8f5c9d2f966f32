#include "format_settings.h"

#include "utf8.h"

namespace {

// The first character of a setting, or the fallback when there is none.
std::string FirstCharacter(std::string_view setting, const char* fallback) {
  const size_t n = Utf8SequenceLength(setting);
  return n == 0 ? std::string(fallback) : std::string(setting.substr(0, n));
}

}  // namespace

TFormatSettings FormatFromSettings(std::string_view decimal, std::string_view thousands) {
  return {FirstCharacter(decimal, "."), FirstCharacter(thousands, ",")};
}

TFormatSettings ReadRegionalFormat() {
  return ReadRegionalFormat("");
}

TFormatSettings FormatSettings = ReadRegionalFormat();
