#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "forms.h"

// What a window toolkit backend provides: a native object (a peer) for each
// window and control, the message box and the event loop. The portable half
// of the toolkit (forms.h) drives these; a backend lives in a folder of its
// own (qt/, win32/) and is picked when the program is configured.
//
// A backend reaches program code only through the events the portable half
// hands it (TPeerEvent), each of which runs through
// TApplication::CallFromToolkit: calling one never throws.

// A rectangle in pixels. For a control: in its window's client area. For a
// window: the frame's place on the screen and the client area's size.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TBounds&) const = default;
};

using TPeerEvent = std::function<void()>;

// A control's native object. It shows what it is told and reports nothing
// back but through its events.
class TControlPeer {
 public:
  virtual ~TControlPeer() = default;
  virtual void SetBounds(const TBounds& bounds) = 0;
  virtual TBounds Bounds() const = 0;
  // The font as applied; TFontResource{} when the control uses its window's.
  virtual void SetFont(const TFontResource& font) = 0;
  virtual TFontResource Font() const = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
};

class TLabelPeer : public TControlPeer {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetAlignment(TAlignment alignment) = 0;
  virtual TAlignment Alignment() const = 0;
  virtual void SetWordWrap(bool wordWrap) = 0;
  virtual bool WordWrap() const = 0;
  // clDefault: transparent, the window's colour shows behind the text.
  virtual void SetColor(TColor color) = 0;
  virtual TColor Color() const = 0;
  // The control the label names for screen readers; nullptr for none.
  virtual void SetFocusControl(TControlPeer* control) = 0;
  // Resizes the label to its caption.
  virtual void FitToCaption() = 0;
};

class TEditPeer : public TControlPeer {
 public:
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  // 0: no limit at all, not even the system's default one.
  virtual void SetMaxLength(int maxLength) = 0;
  virtual int MaxLength() const = 0;
};

class TButtonPeer : public TControlPeer {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // clDefault: the system's button face.
  virtual void SetColor(TColor color) = 0;
  virtual TColor Color() const = 0;
  // The hint shown on hovering; empty for none.
  virtual void SetHint(const std::string& hint) = 0;
  virtual std::string Hint() const = 0;
  // Drawn as the window's default button; the window peer presses it.
  virtual void SetDefault(bool isDefault) = 0;
  virtual bool Default() const = 0;
  // Called when the button is pressed: a click, Space, or Enter in its window.
  virtual void SetOnClick(TPeerEvent onClick) = 0;
};

// A top-level window's native object. Its controls are made by it and sit in
// its client area.
class TWindowPeer : public TControlPeer {
 public:
  virtual std::unique_ptr<TLabelPeer> NewLabel() = 0;
  virtual std::unique_ptr<TEditPeer> NewEdit() = 0;
  virtual std::unique_ptr<TButtonPeer> NewButton() = 0;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // The client area's colour; clDefault: the system's window colour.
  virtual void SetColor(TColor color) = 0;
  virtual TColor Color() const = 0;
  virtual void SetBorder(TFormBorderStyle style, unsigned borderIcons) = 0;
  virtual TFormBorderStyle BorderStyle() const = 0;
  virtual unsigned BorderIcons() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  virtual TWindowState WindowState() const = 0;

  virtual void Show() = 0;
  virtual void Close() = 0;
  // Whether the keyboard focus is on one of the window's controls.
  virtual bool ContainsFocus() const = 0;

  // Tab and Shift+Tab move through these, in this order, and round.
  virtual void SetTabOrder(std::span<TControlPeer* const> controls) = 0;
  // Plain Enter (no Shift, Ctrl or Alt; main or keypad key) anywhere in the
  // window presses this button once, and the key goes no further; with a
  // modifier Enter does nothing. nullptr: Enter is the controls' own.
  virtual void SetDefaultButton(TButtonPeer* button) = 0;
  // The user asked the window to close (its close button, Alt+F4, the system
  // menu); the window closes, then this runs.
  virtual void SetOnClose(TPeerEvent onClose) = 0;
};

// The toolkit as a whole, one per program. Functions of the backend.
namespace backend {

// Connects to the windowing system; programPath is the executable's.
void Initialize(const std::string& programPath);
bool Initialized();
// A new hidden window; raises Exception before Initialize.
std::unique_ptr<TWindowPeer> NewWindow();
// Runs the event loop until Quit.
void RunLoop();
// Handles what is queued, as the event loop would, and returns.
void ProcessMessages();
void Quit();
// Disconnects from the windowing system, once every window is gone.
void Finalize();
// Ends any mouse capture, so that a modal box can take the mouse.
void ReleaseMouseCapture();
// A modal message box over the active window. The text's CRs are line
// breaks; the backend shows it as FitMessageText shapes it, so that the box
// fits the screen. Esc and the close button answer Cancel where there is
// one, OK otherwise.
TMessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                 TMessageBoxStyle style);

}  // namespace backend
