#pragma once

#include <cstdint>
#include <string>

// Plain values the toolkit's controls, its stored layouts and its backends
// share.

// A rectangle in pixels. For a control: in its window's client area. For a
// window: the frame's place on the screen and the client area's size.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TBounds&) const = default;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased };
enum class TFormBorderStyle { bsSizeable, bsSingle };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// Colours are 0x00BBGGRR; clDefault leaves the toolkit's own colour.
using TColor = std::uint32_t;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clFuchsia = 0x00FF00FF;

constexpr TColor RGBToColor(int r, int g, int b) {
  return static_cast<TColor>(r) | static_cast<TColor>(g) << 8 | static_cast<TColor>(b) << 16;
}

// Character sets, with the system's values (Russian is 204).
enum class TFontCharset : std::uint8_t { Default = 1, Russian = 204 };

// A control's font as the program sets it and reads it back. Height < 0:
// the characters' height in pixels; > 0: the cell's; 0: the default size.
// "default" is the window's own font.
struct TFont {
  std::string Name = "default";
  int Height = 0;
  TFontCharset CharSet = TFontCharset::Default;
  TFontPitch Pitch = TFontPitch::fpDefault;
  TFontQuality Quality = TFontQuality::fqDefault;
  bool operator==(const TFont&) const = default;
};
