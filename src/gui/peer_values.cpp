/*
 * Turns colours, fonts and frame settings into the plain structs the peers take, leaving a value
 * empty where the system's own applies.
 */
#include "peer_values.h"

#include "form_resource.h"

TRgb ToRgb(TColor color) {
  // Red is the lowest byte: 0x00FF8000 gives Red 0, Green 128, Blue 255.
  return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>(color >> 8 & 0xFF),
          static_cast<std::uint8_t>(color >> 16 & 0xFF)};
}

std::optional<TRgb> ToPeerColor(TColor color) {
  // Tested before ToRgb, which would make an ordinary colour of clDefault's low three bytes.
  if (color == clDefault) return std::nullopt;
  return ToRgb(color);
}

TPeerFont ToPeerFont(const TFont& font) {
  TPeerFont peer;
  if (font.Name != "default") peer.Family = font.Name;
  // Negative: the characters' height; positive: the cell's, with the
  // internal leading.
  peer.Pixels = font.Height < 0 ? -font.Height : font.Height;
  // Height 0 leaves this false and Pixels 0, which keeps the system font's size.
  peer.IncludesLeading = font.Height > 0;
  peer.Script =
      font.CharSet == TFontCharset::Russian ? TFontScript::Cyrillic : TFontScript::Default;
  peer.Pitch = font.Pitch;
  peer.Quality = font.Quality;
  return peer;
}

TPeerFrame ToPeerFrame(TFormBorderStyle style, unsigned borderIcons) {
  return {.Sizeable = style == TFormBorderStyle::bsSizeable,
          .SystemMenu = (borderIcons & biSystemMenu) != 0,
          .Minimize = (borderIcons & biMinimize) != 0,
          .Maximize = (borderIcons & biMaximize) != 0};
}
