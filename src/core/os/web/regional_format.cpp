// The regional number format in the browser: the decimal and group parts of
// a number as the browser's Intl formats it for the user's language
// (navigator.language), or for a named language tag ("ru", "de-CH").
#include <emscripten.h>

#include <array>

#include "format_settings.h"

namespace {

// Writes the decimal and group parts of 1234567.5 formatted for the language
// tag (the user's language when it is empty) into the two buffers, as UTF-8.
// A part that cannot be read is left empty: where there is no navigator (node)
// or no language, or the tag is not one Intl takes. The user's language is
// passed by name: Intl.NumberFormat() without one may format for en-US
// whatever the language (Chromium's does). The parts are those that go with
// the Latin digits the program reads and writes: a language whose own digits
// are others (Arabic-Indic under ar-EG, fa-IR) has separators of its own for
// them, which nobody types between ASCII digits. The body is JavaScript,
// which clang-format would break.
// clang-format off
EM_JS(void, ReadNumberParts, (const char* tag, char* decimal, char* group, int size), {
  let language = UTF8ToString(tag);
  if (language === "") {
    if (typeof navigator === "undefined" || !navigator.language) return;
    language = navigator.language;
  }
  let parts;
  try {
    parts = new Intl.NumberFormat(language, {numberingSystem: "latn"}).formatToParts(1234567.5);
  } catch (e) {
    return;
  }
  const part = (type) => {
    const found = parts.find((p) => p.type === type);
    return found ? found.value : "";
  };
  stringToUTF8(part("decimal"), decimal, size);
  stringToUTF8(part("group"), group, size);
});
// clang-format on

}  // namespace

TFormatSettings ReadRegionalFormat(const char* localeName) {
  std::array<char, 16> decimal{};
  std::array<char, 16> group{};
  ReadNumberParts(localeName == nullptr ? "" : localeName, decimal.data(), group.data(),
                  static_cast<int>(decimal.size()));
  return FormatFromSettings(decimal.data(), group.data());
}
