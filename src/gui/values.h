#pragma once

// Plain values the toolkit's controls and its backends share: none of them
// is any system's encoding.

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
