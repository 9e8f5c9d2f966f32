#pragma once

#include <span>

#include "values.h"

// The stored description of a window: its properties and its controls, in
// creation order. It is plain data compiled into the program; TForm reads it
// when the window is created. A property left out keeps the default below.

// A font as a layout stores it, compiled in; TFont is what it stands for.
struct TFontResource {
  const char* Name = "default";
  int Height = 0;
  TFontCharset CharSet = TFontCharset::Default;
  TFontPitch Pitch = TFontPitch::fpDefault;
  TFontQuality Quality = TFontQuality::fqDefault;
};
inline TFont FontOf(const TFontResource& font) {
  return {font.Name, font.Height, font.CharSet, font.Pitch, font.Quality};
}

enum class TControlKind { Label, Edit, Button };

struct TControlResource {
  TControlKind Kind = TControlKind::Label;
  const char* Name = "";
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int TabOrder = -1;         // edits and buttons
  const char* Caption = "";  // a label's or button's caption, an edit's text
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AutoSize = true;  // labels: the size follows the caption
  bool WordWrap = false;
  bool ParentFont = true;
  TFontResource Font{};
  bool ParentColor = true;
  TColor Color = clDefault;
  bool Default = false;  // buttons: pressed by Enter anywhere in the window
  bool ShowHint = false;
  bool ParentShowHint = true;
  const char* Hint = "";
  const char* OnClick = nullptr;  // the form's published method to call
  // Labels: the control the label names, for screen readers as well.
  const char* FocusControl = nullptr;
  // Labels: screen readers read out each new caption, wherever the focus is.
  bool AnnounceChanges = false;
};

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

struct TFormResource {
  const char* Name = "";  // the form's class name in capitals
  const char* Caption = "";
  int Left = 0;
  int Top = 0;
  int Width = 0;  // outer size; the client size wins where both are given
  int Height = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TColor Color = clDefault;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TWindowState WindowState = TWindowState::wsNormal;
  std::span<const TControlResource> Controls;
};
