// A top-level window of the program's window class: its frame, its colour
// behind the controls, and what its controls tell it.
#include <algorithm>
#include <utility>
#include <vector>

#include "control.h"

namespace win32 {
namespace {

DWORD StyleFor(const TPeerFrame& frame) {
  DWORD s = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (frame.Sizeable) s |= WS_THICKFRAME;
  if (frame.SystemMenu) s |= WS_SYSMENU;
  if (frame.Minimize) s |= WS_MINIMIZEBOX;
  if (frame.Maximize) s |= WS_MAXIMIZEBOX;
  return s;
}

class WindowPeer final : public ControlPeer<TWindowPeer>, public Surface {
 public:
  WindowPeer() : ControlPeer(NewTopLevel(StyleFor({}))) { icons_.Load(DpiOf(hwnd_)); }
  ~WindowPeer() override { ForgetDpi(hwnd_); }

  std::unique_ptr<TLabelPeer> NewLabel() override { return win32::NewLabel(*this, hwnd_); }
  std::unique_ptr<TEditPeer> NewEdit() override { return win32::NewEdit(hwnd_); }
  std::unique_ptr<TButtonPeer> NewButton() override { return win32::NewButton(*this, hwnd_); }

  // The frame at the place given, around a client area of the size given;
  // both in layout units, as a window of an unaware program would be placed
  // by the system.
  void SetBounds(const TBounds& b) override {
    const UINT dpi = DpiOf(hwnd_);
    RECT r = {0, 0, ToPixels(b.Width, dpi), ToPixels(b.Height, dpi)};
    AdjustFrameForDpi(r, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi);
    SetWindowPos(hwnd_, nullptr, ToPixels(b.Left, dpi), ToPixels(b.Top, dpi), r.right - r.left,
                 r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TBounds Bounds() const override {
    RECT frame{}, client{};
    GetWindowRect(hwnd_, &frame);
    GetClientRect(hwnd_, &client);
    const UINT dpi = DpiOf(hwnd_);
    return {ToLayout(frame.left, dpi), ToLayout(frame.top, dpi), ToLayout(client.right, dpi),
            ToLayout(client.bottom, dpi)};
  }

  void SetCaption(const std::string& caption) override { SetText(hwnd_, caption); }
  void SetColors(const TPeerColors& colors) override {
    face_.Set(colors.Face);
    Repaint(hwnd_);
  }
  void SetFrame(const TPeerFrame& frame) override {
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    // The frame it has already (the system adds styles of its own, such as
    // WS_CLIPSIBLINGS, which a frame does not decide).
    if ((static_cast<DWORD>(style) & StyleFor({})) == StyleFor(frame)) return;
    const LONG visible = style & WS_VISIBLE;
    const TBounds bounds = Bounds();
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(StyleFor(frame)) | visible);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetBounds(bounds);  // the client area keeps its size
  }

  void SetWindowState(TWindowState state) override {
    state_ = state;
    if (IsWindowVisible(hwnd_)) ShowWindow(hwnd_, ShowCommand());
  }
  TWindowState WindowState() const override {
    if (!IsWindowVisible(hwnd_)) return state_;
    if (IsIconic(hwnd_)) return TWindowState::wsMinimized;
    if (IsZoomed(hwnd_)) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
  }

  void Show() override {
    ShowWindow(hwnd_, ShowCommand());
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
  }
  void Hide() override { ShowWindow(hwnd_, SW_HIDE); }

  // The dialog manager's Tab follows the controls' z-order, and a screen
  // reader names a box by the label just before it: each control comes
  // after the labels that name it. The order is read once, and a control
  // already in its place is left there.
  void SetTabOrder(std::span<TFocusPeer* const> controls) override {
    std::pair<HWND, std::vector<HWND>> children{hwnd_, {}};  // top first
    EnumChildWindows(
        hwnd_,
        [](HWND child, LPARAM list) {
          auto& [parent, found] = *reinterpret_cast<decltype(children)*>(list);
          if (GetParent(child) == parent) found.push_back(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::vector<HWND>& order = children.second;
    HWND after = HWND_TOP;
    auto place = [&](HWND hwnd) {
      auto at = std::find(order.begin(), order.end(), hwnd);
      const bool inPlace =
          at != order.end() &&
          (after == HWND_TOP ? at == order.begin() : at != order.begin() && *(at - 1) == after);
      if (!inPlace) {
        SetWindowPos(hwnd, after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        if (at != order.end()) order.erase(at);
        order.insert(
            after == HWND_TOP ? order.begin() : std::find(order.begin(), order.end(), after) + 1,
            hwnd);
      }
      after = hwnd;
    };
    for (TFocusPeer* control : controls) {
      HWND hwnd = dynamic_cast<TWin32Peer&>(*control).Handle();
      for (const auto& [label, named] : names_)
        if (named == hwnd) place(label);
      place(hwnd);
    }
  }
  void SetOnKey(TPeerKeyEvent onKey) override { onKey_ = std::move(onKey); }
  void SetOnCloseRequest(TPeerEvent onCloseRequest) override {
    onCloseRequest_ = std::move(onCloseRequest);
  }
  void SetOnActivate(TPeerEvent onActivate) override { onActivate_ = std::move(onActivate); }

  // --- what its controls need of it ---
  HBRUSH Background() const override {
    return face_.Brush() != nullptr ? face_.Brush() : GetSysColorBrush(COLOR_BTNFACE);
  }
  void Name(HWND label, HWND control) override {
    std::erase_if(names_, [label](const auto& name) { return name.first == label; });
    if (control != nullptr) names_.emplace_back(label, control);
  }
  void ShowAsDefault(HWND button, bool isDefault) override {
    std::erase(defaultButtons_, button);
    if (isDefault) defaultButtons_.push_back(button);
  }

  // --- the keyboard ---
  bool Key(const TPeerKeyPress& key) { return onKey_ && onKey_(key); }
  void KeepDefaultLook() {
    for (HWND button : defaultButtons_) win32::KeepDefaultLook(button);
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  // Moved to a screen of another DPI, or the screen's DPI changed: the
  // controls keep their places and fonts in layout units, shown at the new
  // DPI, and the window takes the place the system suggests.
  void DpiChanged(UINT dpi, const RECT& suggested) {
    std::vector<std::pair<DpiFollower*, TBounds>> controls;
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      if (auto* control = PeerOf<DpiFollower>(child))
        controls.emplace_back(control, control->LayoutBounds());
    KeepDpi(hwnd_, dpi);
    for (const auto& [control, layout] : controls) control->FollowDpi(layout);
    icons_.Load(dpi);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  // Controls' ids follow the order they were made in.
  HWND FirstDefaultButton() const {
    HWND first = nullptr;
    for (HWND button : defaultButtons_)
      if (first == nullptr || GetDlgCtrlID(button) < GetDlgCtrlID(first)) first = button;
    return first;
  }
  int ShowCommand() const {
    if (state_ == TWindowState::wsMaximized) return SW_SHOWMAXIMIZED;
    if (state_ == TWindowState::wsMinimized) return SW_SHOWMINIMIZED;
    return SW_SHOWNORMAL;
  }
  void Activated() {
    if (onActivate_) onActivate_();
  }

  ColorBrush face_;
  TWindowState state_ = TWindowState::wsNormal;
  std::vector<HWND> defaultButtons_;
  TPeerKeyEvent onKey_;
  TPeerEvent onCloseRequest_;
  TPeerEvent onActivate_;
  bool iconic_ = false;
  std::vector<std::pair<HWND, HWND>> names_;  // label, the control it names
  WindowIcons icons_{hwnd_};
};

bool WindowPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, Background());
      result = 1;
      return true;
    }
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush =
              LabelColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
        result = reinterpret_cast<LRESULT>(brush);
        return true;
      }
      return false;
    case WM_COMMAND: {
      auto control = reinterpret_cast<HWND>(lParam);
      if (control == nullptr) return true;
      if (HIWORD(wParam) == BN_CLICKED) ButtonClicked(control);
      // The buttons notify (BS_NOTIFY), as the boxes do: the window learns
      // where the focus is, however it got there.
      if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == BN_SETFOCUS)
        if (auto* focused = PeerOf<FocusNotified>(control)) focused->GotFocus();
      return true;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code != NM_CUSTOMDRAW) return false;
      return DrawButton(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam), result);
    }
    // The dialog manager asks which button plain Enter presses, and draws it
    // as the default one.
    case DM_GETDEFID:
      if (HWND button = FirstDefaultButton())
        result = MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
      else
        result = 0;
      return true;
    // The focus is given back by the portable half, to the control that had
    // it; the system would give it to the window itself.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Where a notification was missed, the control that has the focus
        // as the window loses it is the one to give it back to.
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(hwnd_, focus))
          if (auto* focused = PeerOf<FocusNotified>(focus)) focused->GotFocus();
      } else if (!IsIconic(hwnd_)) {
        Activated();
      }
      result = 0;
      return true;
    case WM_SIZE:
      // Restored from the task bar while active: no WM_ACTIVATE follows.
      if (wParam == SIZE_MINIMIZED) {
        iconic_ = true;
      } else if (iconic_) {
        iconic_ = false;
        if (GetActiveWindow() == hwnd_) Activated();
      }
      return false;
    // The class's icons, where the window has none of its own.
    case WM_GETICON:
      result = DefWindowProcW(hwnd_, message, wParam, lParam);
      if (result == 0)
        result = static_cast<LRESULT>(
            GetClassLongPtrW(hwnd_, wParam == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
      return true;
    case WM_DPICHANGED:
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      result = 0;
      return true;
    case WM_CLOSE:
      if (onCloseRequest_) onCloseRequest_();
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

// The system calls this; no error may leave it.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  if (WindowPeer* peer = PeerOf<WindowPeer>(hwnd))
    RunGuarded(Setup(), [&] { handled = peer->HandleMessage(message, wParam, lParam, result); });
  return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

bool KeyOfWindow(HWND window, const TPeerKeyPress& key) {
  WindowPeer* peer = PeerOf<WindowPeer>(window);
  return peer != nullptr && peer->Key(key);
}

void RestoreDefaultLook(HWND window) {
  if (WindowPeer* peer = PeerOf<WindowPeer>(window)) peer->KeepDefaultLook();
}

}  // namespace win32
