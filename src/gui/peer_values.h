#pragma once

#include "peers.h"
#include "values.h"

// The toolkit's values as the peers take them: colours from 0x00BBGGRR,
// fonts from their height sign rule and character set numbers. Converted
// here once, for every backend.

TRgb ToRgb(TColor color);
// clDefault: none, the system's own.
std::optional<TRgb> ToPeerColor(TColor color);
TPeerFont ToPeerFont(const TFont& font);
TPeerFrame ToPeerFrame(TFormBorderStyle style, unsigned borderIcons);
