#pragma once

#include "format_settings.h"

// Regional formats pinned for the tests, as the real locales give them.
inline const TFormatSettings kRussian{",", "\u202F"};
inline const TFormatSettings kEnglish{".", ","};
inline const TFormatSettings kGerman{",", "."};
inline const TFormatSettings kC{".", ","};
inline const TFormatSettings kSameSeparators{",", ","};
inline const TFormatSettings kArabic{"\u066B", "\u066C"};
