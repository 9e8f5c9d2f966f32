#pragma once

#include "form_resource.h"
#include "peers.h"

// The stored layout's values as the peers take them: colours from 0x00BBGGRR,
// fonts from their height sign rule and character set numbers. Converted
// here once, for every backend.

TRgb ToRgb(TColor color);
// clDefault: none, the system's own.
std::optional<TRgb> ToPeerColor(TColor color);
TPeerFont ToPeerFont(const TFontResource& font);
TPeerFrame ToPeerFrame(TFormBorderStyle style, unsigned borderIcons);
