// Fonts: the system's GUI font, and fonts as the seam describes them.
#include "win32.h"

#include <string_view>

namespace win32 {

namespace {

BYTE Quality(TFontQuality quality) {
  switch (quality) {
    case TFontQuality::fqDefault:
      return DEFAULT_QUALITY;
    case TFontQuality::fqDraft:
      return DRAFT_QUALITY;
    case TFontQuality::fqProof:
      return PROOF_QUALITY;
    case TFontQuality::fqNonAntialiased:
      return NONANTIALIASED_QUALITY;
    case TFontQuality::fqAntialiased:
      return ANTIALIASED_QUALITY;
  }
  // Reached only by a value outside the enumerators, which a cast can produce.
  return DEFAULT_QUALITY;
}

BYTE Pitch(TFontPitch pitch) {
  switch (pitch) {
    case TFontPitch::fpDefault:
      return DEFAULT_PITCH;
    case TFontPitch::fpVariable:
      return VARIABLE_PITCH;
    case TFontPitch::fpFixed:
      return FIXED_PITCH;
  }
  return DEFAULT_PITCH;
}

}  // namespace

HFONT NewFont(const TPeerFont& font, UINT dpi) {
  LOGFONTW logFont{};
  // The message font at this DPI is the base: an empty Family keeps its face, a Pixels of zero or
  // less its height, and weight and italics are always its own.
  GetObjectW(MessageFont(dpi), sizeof logFont, &logFont);
  if (!font.Family.empty()) {
    const std::wstring face = Widen(font.Family);
    // Cuts a longer name to 31 characters and the terminating null, so the fixed array cannot
    // overflow.
    lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
  }
  // The system's sign rule: negative for the characters' height, positive
  // for the cell's.
  if (font.Pixels > 0) {
    const int pixels = ToPixels(font.Pixels, dpi);
    // A size of 24 device pixels becomes 24 with leading included, -24 without.
    logFont.lfHeight = font.IncludesLeading ? pixels : -pixels;
  }
  // Zero lets the system pick the width that suits the height.
  logFont.lfWidth = 0;
  logFont.lfCharSet =
      font.Script == TFontScript::Cyrillic ? RUSSIAN_CHARSET : static_cast<BYTE>(DEFAULT_CHARSET);
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = Quality(font.Quality);
  logFont.lfPitchAndFamily = Pitch(font.Pitch) | FF_DONTCARE;
  // The caller owns the result and frees it with DeleteObject; on null, ControlPeer shows the
  // message font instead.
  return CreateFontIndirectW(&logFont);
}

}  // namespace win32
