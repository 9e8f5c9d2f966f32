#pragma once

#include <windows.h>
// windows.h first: the common controls need its types.
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>

#include "native.h"
#include "peers.h"
#include "utf16.h"

// What the Win32 backend's files share: the instance, fonts, colours and
// texts in the system's terms, and the peers behind window handles.
namespace win32 {

HINSTANCE Instance();
// The toolkit's setup: where errors raised in a window procedure go.
const TToolkitSetup& Setup();

// The layout's sizes are for 96 dots per inch; a window shows them at its
// own DPI.
constexpr UINT kLayoutDpi = 96;
inline int ToPixels(int layout, UINT dpi) {
  return MulDiv(layout, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}
inline int ToLayout(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(kLayoutDpi), static_cast<int>(dpi));
}
// The DPI of a window of ours or of one of its controls: the one its
// top-level window keeps (KeepDpi), else the system's for it.
UINT DpiOf(HWND hwnd);
// A top-level window's DPI, as the system last told it (0: ask the system).
void KeepDpi(HWND topLevel, UINT dpi);
void ForgetDpi(HWND topLevel);
// The system's metrics, its fonts, frames and icons at a DPI.
int MetricForDpi(int index, UINT dpi);
bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi);
void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
// The caller destroys it; nullptr where the program has no such icon.
HICON LoadIconForDpi(const wchar_t* name, int widthMetric, int heightMetric, UINT dpi);

// The system's GUI font at a DPI, made when first asked for; the toolkit
// deletes it.
HFONT MessageFont(UINT dpi);
// A font as the seam describes it, its size in layout units shown at dpi;
// the caller deletes it.
HFONT NewFont(const TPeerFont& font, UINT dpi);
// Whether the common controls are there (the button's hint needs them).
bool CommonControls();

inline COLORREF ToColorRef(const TRgb& rgb) {
  return RGB(rgb.Red, rgb.Green, rgb.Blue);
}

// A colour and the brush that paints it; none has no brush.
class ColorBrush {
 public:
  ColorBrush() = default;
  ~ColorBrush() { Set(std::nullopt); }
  ColorBrush(const ColorBrush&) = delete;
  ColorBrush& operator=(const ColorBrush&) = delete;

  void Set(const std::optional<TRgb>& color) {
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = color ? CreateSolidBrush(ToColorRef(*color)) : nullptr;
  }
  HBRUSH Brush() const { return brush_; }

 private:
  HBRUSH brush_ = nullptr;
};

void SetText(HWND hwnd, const std::string& text);

// Its whole rectangle painted again. A window not on the screen is left
// alone, as the window server would leave it, without being asked: it is
// painted whole once it is shown.
inline void Repaint(HWND hwnd) {
  if (IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
}

// The peer behind a window handle of ours, or nullptr. Kept in the
// process, not in the window's user data, which the window server holds:
// a request to it for each control made and each destroyed.
TWin32Peer* FindPeer(HWND hwnd);
// nullptr: the window has no peer any more.
void KeepPeer(HWND hwnd, TWin32Peer* peer);
template <class Peer>
Peer* PeerOf(HWND hwnd) {
  return dynamic_cast<Peer*>(FindPeer(hwnd));
}

// A control of a window, with an id of its own.
HWND NewChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle = 0);

// A control of ours, shown anew at its window's new DPI: its place and font
// are in layout units, which stay.
class DpiFollower {
 public:
  virtual ~DpiFollower() = default;
  // Where it is, in the layout units of the DPI it is shown at now.
  virtual TBounds LayoutBounds() const = 0;
  // Its font and its place again, at the DPI its window has now.
  virtual void FollowDpi(const TBounds& layout) = 0;
};

// A control of ours that takes the focus, told when it got it.
class FocusNotified {
 public:
  virtual ~FocusNotified() = default;
  virtual void GotFocus() = 0;
};

// What a window's controls need of it.
class Surface {
 public:
  virtual ~Surface() = default;
  // The client area's brush, behind transparent controls.
  virtual HBRUSH Background() const = 0;
  // The label named control for screen readers; control nullptr: none.
  virtual void Name(HWND label, HWND control) = 0;
  // Whether a button of its is shown as a default one; the first of them
  // (the first made) is the one the dialog manager presses and draws so.
  virtual void ShowAsDefault(HWND button, bool isDefault) = 0;
};

std::unique_ptr<TLabelPeer> NewLabel(Surface& window, HWND parent);
// A label's colours, for the system's own drawing of it (WM_CTLCOLORSTATIC);
// nullptr for a window that is not a label of ours.
HBRUSH LabelColors(HWND label, HDC dc);
std::unique_ptr<TEditPeer> NewEdit(HWND parent);
std::unique_ptr<TButtonPeer> NewButton(Surface& window, HWND parent);
std::unique_ptr<TWindowPeer> NewWindow();
// A button of ours: pressed, its default look kept, its face drawn (false:
// not ours, the system draws it).
void ButtonClicked(HWND button);
void KeepDefaultLook(HWND button);
bool DrawButton(const NMCUSTOMDRAW& draw, LRESULT& result);

// The window class of the program's windows, registered at start; its
// keyboard goes through PreTranslate. A new window of it is hidden, at the
// system's place, with that style.
ATOM RegisterWindowClass();
void UnregisterWindowClass();
HWND NewTopLevel(DWORD style);
bool IsWindowOfOurs(HWND hwnd);
// The procedure of the program's windows (window.cpp).
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The program's icon on a window at its DPI; the window owns the icons.
// Where the class's are the sizes asked for (at the system's DPI, where the
// program starts) it has none of its own: the class's are shown, with no
// images to make and hand to the window server again, and the window
// answers WM_GETICON with them.
class WindowIcons {
 public:
  explicit WindowIcons(HWND window) : window_(window) {}
  ~WindowIcons();
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  void Load(UINT dpi);

 private:
  void Destroy();

  const HWND window_;
  HICON big_ = nullptr;
  HICON small_ = nullptr;
};
// A key of a window of ours: true when the window took it.
bool KeyOfWindow(HWND window, const TPeerKeyPress& key);
// After the dialog manager moved the focus: the default button looks it.
void RestoreDefaultLook(HWND window);
// Keys of our windows that the dialog manager or the window take before
// the control does; true when the message was handled.
bool PreTranslate(MSG& msg);

std::size_t ShowMessageBox(const TBoxRequest& box);

}  // namespace win32
