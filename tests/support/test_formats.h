#pragma once

#include "format_settings.h"

// Regional formats pinned for the tests, as the real locales give them, and
// odd ones no locale gives but a user's settings may.
inline const TFormatSettings kRussian{",", "\u202F"};
inline const TFormatSettings kEnglish{".", ","};
inline const TFormatSettings kGerman{",", "."};
inline const TFormatSettings kC{".", ","};
inline const TFormatSettings kArabic{"\u066B", "\u066C"};
inline const TFormatSettings kSwiss{".", "\u2019"};
inline const TFormatSettings kSameSeparators{",", ","};
inline const TFormatSettings kSpaceThousands{",", " "};
inline const TFormatSettings kPointForBoth{".", "."};
