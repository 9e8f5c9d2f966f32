#pragma once

#include <memory>
#include <string>

#include "component.h"
#include "values.h"

class TForm;
class TControlPeer;
class TFocusPeer;
class TLabelPeer;
class TEditPeer;
class TButtonPeer;
struct TPeerColors;

// A control on a window: its rectangle in the window's client area, its
// font and whether it takes input. It owns its native object (its peer), not
// the window it sits on.
class TControl : public TComponent {
 public:
  ~TControl() override;
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // The font as it was set; TFont{} for the window's own.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Whether the control can have the keyboard focus at all.
  bool CanFocus() const { return FocusPeer() != nullptr; }
  bool Focused() const;
  // Gives the control the keyboard focus; on a hidden window, once it is
  // shown. Controls that take no focus ignore it.
  void SetFocus();
  // Position in the window's Tab cycle; -1 for controls that take no focus.
  int TabOrder = -1;

  // The native object behind the control, for the backend's tests.
  TControlPeer& Peer() const { return *peer_; }

 protected:
  friend class TForm;
  TControl(TComponent* AOwner, std::unique_ptr<TControlPeer> peer);
  // The window the control sits on; nullptr for a window.
  TForm* Form() const;
  virtual TFocusPeer* FocusPeer() const { return nullptr; }
  // The colours of text on a face of the control's own (clDefault: none).
  static TPeerColors ColorsOn(TColor face);

 private:
  std::unique_ptr<TControlPeer> peer_;
  TFont font_;
  bool enabled_ = true;
};

// A fixed text; it takes no input and never the focus.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm* AOwner);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TColor Color() const { return color_; }  // clDefault: transparent
  void SetColor(TColor color);             // clDefault: transparent
  // The control this label names; a screen reader reads the label for it.
  void SetFocusControl(TControl* control);
  // Screen readers read out each new caption as it is set, wherever the
  // focus is (a live region): for a line that shows what an action did.
  bool AnnounceChanges() const { return announceChanges_; }
  void SetAnnounceChanges(bool announce);
  // The window's colour changed: text on it may need another colour.
  void WindowColorChanged();

 private:
  TLabelPeer& LabelPeer() const;
  void ApplyColors();

  std::string caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool wordWrap_ = false;
  bool autoSize_ = true;
  TColor color_ = clDefault;
  bool announceChanges_ = false;
};

// A single-line box for any text, of any length.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm* AOwner);
  std::string Text() const;
  void SetText(const std::string& text);

 private:
  TEditPeer& EditPeer() const;
  TFocusPeer* FocusPeer() const override;
};

// A push button that calls OnClick when pressed, unless it is disabled.
class TButton : public TControl {
 public:
  explicit TButton(TForm* AOwner);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The hint shown on hovering; empty when none is.
  const std::string& ShownHint() const { return shownHint_; }
  void SetHint(const std::string& hint, bool showHint);
  // Pressed by plain Enter anywhere in its window; the first default
  // button of a window is.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // Runs OnClick; errors go to the caller.
  void Click();

  TNotifyEvent OnClick;

 private:
  TButtonPeer& ButtonPeer() const;
  TFocusPeer* FocusPeer() const override;

  std::string caption_;
  TColor color_ = clDefault;
  std::string shownHint_;
  bool default_ = false;
};
