#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "message_text.h"
#include "values.h"

// What a window toolkit backend provides: a native object (a peer) for each
// window and control, the message box and the event loop. The toolkit's
// portable half decides every rule and hands the peers plain values; a
// backend translates them into its system's terms and nothing more. Each
// backend lives in a folder of its own (headless/, qt/, win32/, web/) and defines
// NewToolkitPeer below; the build picks one.
//
// A backend reaches program code only through the events the portable half
// hands it (TPeerEvent, TPeerKeyEvent): calling one never throws. Code of its
// own that the system calls (a window procedure, a signal handler) hands any
// error to the toolkit's ReportError instead of letting it go further.

// A colour, 8 bits a channel.
struct TRgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  bool operator==(const TRgb&) const = default;
};

// The colours a window or control is drawn in. Where one is left out the
// system's own is used; a label with no face is transparent, its window's
// colour showing behind its text.
struct TPeerColors {
  std::optional<TRgb> Face;
  std::optional<TRgb> Text;
  bool operator==(const TPeerColors&) const = default;
};

enum class TFontScript { Default, Cyrillic };

// A font to show text in. The default font is the system's GUI font.
struct TPeerFont {
  std::string Family;  // empty: the system's GUI font's family
  // The height in pixels: of the characters alone, or, with IncludesLeading,
  // of the whole line cell; 0 keeps the system font's size.
  int Pixels = 0;
  bool IncludesLeading = false;
  // The script the font must cover; it steers the choice of font where
  // fonts are stored per script.
  TFontScript Script = TFontScript::Default;
  TFontPitch Pitch = TFontPitch::fpDefault;
  TFontQuality Quality = TFontQuality::fqDefault;
  bool operator==(const TPeerFont&) const = default;
};

// The window's frame: a sizeable border or a fixed one, and which buttons
// its title bar has.
struct TPeerFrame {
  bool Sizeable = true;
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = true;
  bool operator==(const TPeerFrame&) const = default;
};

using TPeerEvent = std::function<void()>;

// A key the portable half decides on, and the modifiers held with it. Enter
// is the main key or the keypad's; the Meta key is the one Windows names
// after itself (Super, Command).
enum class TPeerKey { Enter, Tab };
enum TPeerModifier : unsigned { pmShift = 1, pmCtrl = 2, pmAlt = 4, pmMeta = 8 };
struct TPeerKeyPress {
  TPeerKey Key = TPeerKey::Enter;
  unsigned Modifiers = 0;  // TPeerModifier bits
  bool operator==(const TPeerKeyPress&) const = default;
};
// True when the portable half took the key: it must then go no further, and
// do nothing else in the window or in a control.
using TPeerKeyEvent = std::function<bool(const TPeerKeyPress& key)>;

// What every control's native object does: its place and its font. Places,
// sizes and font heights are in layout units, 96 to a logical inch; the
// backend shows them at its screen's scale and reads them back in them.
class TControlPeer {
 public:
  virtual ~TControlPeer() = default;
  virtual void SetBounds(const TBounds& bounds) = 0;
  // Where the control is now; the system may have moved it.
  virtual TBounds Bounds() const = 0;
  virtual void SetFont(const TPeerFont& font) = 0;
};

// A control that can take the keyboard focus.
class TFocusPeer : public TControlPeer {
 public:
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The control got the keyboard focus, from the user or the program.
  virtual void SetOnFocus(TPeerEvent onFocus) = 0;
};

// A fixed text; it never takes the focus.
class TLabelPeer : public TControlPeer {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetAlignment(TAlignment alignment) = 0;
  // Lines break at blanks to fit the width; without, one line, clipped.
  virtual void SetWordWrap(bool wordWrap) = 0;
  virtual void SetColors(const TPeerColors& colors) = 0;
  // The control the label names for screen readers; nullptr for none.
  virtual void SetFocusControl(TFocusPeer* control) = 0;
  // Screen readers are told of each caption set from now on, and read it
  // out wherever the focus is: the system's live region. An empty caption
  // is not read out.
  virtual void SetAnnounceChanges(bool announce) = 0;
  // Resizes the label to its caption, keeping its width where it wraps.
  virtual void FitToCaption() = 0;
};

// A single-line box for any text, with no limit on its length.
class TEditPeer : public TFocusPeer {
 public:
  virtual void SetText(const std::string& text) = 0;
  // The text as the user left it.
  virtual std::string Text() const = 0;
};

class TButtonPeer : public TFocusPeer {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetColors(const TPeerColors& colors) = 0;
  // The hint shown on hovering; empty: none is shown.
  virtual void SetHint(const std::string& hint) = 0;
  // Drawn as the window's default button.
  virtual void ShowAsDefault(bool isDefault) = 0;
  // The user pressed the button: a click, or Space while it has the focus.
  virtual void SetOnClick(TPeerEvent onClick) = 0;
};

// A top-level window's native object, which makes its controls; they sit in
// its client area.
class TWindowPeer : public TControlPeer {
 public:
  virtual std::unique_ptr<TLabelPeer> NewLabel() = 0;
  virtual std::unique_ptr<TEditPeer> NewEdit() = 0;
  virtual std::unique_ptr<TButtonPeer> NewButton() = 0;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetColors(const TPeerColors& colors) = 0;
  virtual void SetFrame(const TPeerFrame& frame) = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // Where the user left it: minimised, maximised or neither.
  virtual TWindowState WindowState() const = 0;

  virtual void Show() = 0;
  virtual void Hide() = 0;

  // The controls Tab and Shift+Tab move through, in this order, and round:
  // for a system that moves the focus itself (a dialog manager, a focus
  // chain). A backend whose system has none leaves it be, and hands Tab up.
  virtual void SetTabOrder(std::span<TFocusPeer* const> controls) = 0;
  // Keys of the window, before the control with the focus sees them: Enter
  // with whatever modifiers, anywhere in the window; and Tab, where the
  // backend's system has no dialog navigation of its own. Where the event
  // takes a key, it goes no further; otherwise it goes on as the system
  // would send it.
  virtual void SetOnKey(TPeerKeyEvent onKey) = 0;
  // The user asked the window to close (its close button, Alt+F4, the system
  // menu). The window stays; the portable half decides.
  virtual void SetOnCloseRequest(TPeerEvent onCloseRequest) = 0;
  // The window became the active one again (restored, clicked, switched
  // to); focus is given back in this event.
  virtual void SetOnActivate(TPeerEvent onActivate) = 0;
};

// A modal message box, put together by the portable half: the backend shows
// exactly this. Line breaks in the text are CRs or LFs ("\r\n" is one); the
// backend wraps lines that are too long for the box, at LineCells character
// cells where its system lets it choose, with tab stops every TabCells
// cells, but never changes the text itself.
enum class TBoxIcon { None, Error };
enum class TBoxButtonRole { Ok, Cancel };
struct TBoxButton {
  TBoxButtonRole Role = TBoxButtonRole::Ok;
  std::string Caption;  // "&OK": O is the access key
};
struct TBoxRequest {
  std::string Caption;
  std::string Text;   // what is copied and read
  std::string Shown;  // what is drawn (ShownBoxText)
  TBoxIcon Icon = TBoxIcon::None;
  std::vector<TBoxButton> Buttons;
  std::size_t DefaultButton = 0;
  // The answer of Esc and of the box's close button.
  std::size_t EscapeButton = 0;
  // In average character widths of the box's font.
  int LineCells = kBoxLineCells;
  int TabCells = kBoxTabCells;
};

// The toolkit as a whole, one per program: the connection to the windowing
// system, made by NewToolkitPeer and closed when the peer is destroyed,
// after every window is gone.
class TToolkitPeer {
 public:
  virtual ~TToolkitPeer() = default;
  // A new hidden window.
  virtual std::unique_ptr<TWindowPeer> NewWindow() = 0;
  // Runs the event loop until Quit.
  virtual void RunLoop() = 0;
  // Handles what is queued, as the event loop would, and returns.
  virtual void ProcessMessages() = 0;
  virtual void Quit() = 0;
  // Ends any mouse capture, so that a modal box can take the mouse.
  virtual void ReleaseMouseCapture() = 0;
  // Shows the box over the active window until the user answers; the
  // program's other windows take no input meanwhile. Returns the index of
  // the button chosen.
  virtual std::size_t ShowMessageBox(const TBoxRequest& box) = 0;
};

struct TToolkitSetup {
  std::string ProgramPath;  // the executable's
  // Where an error goes that the system's call into the backend raised.
  std::function<void(std::exception_ptr error)> ReportError;
};

// Defined by the backend the program is built with.
std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup);

// For a backend's code that the system calls: runs it, and hands any error
// to the report instead of letting it go further.
template <class F>
void RunGuarded(const TToolkitSetup& setup, F&& code) noexcept {
  try {
    code();
  } catch (...) {
    setup.ReportError(std::current_exception());
  }
}
