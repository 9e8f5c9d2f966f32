// A top-level window of the program's window class: its frame, its colour
// behind the controls, and what its controls tell it.
#include <algorithm>
#include <utility>
#include <vector>

#include "control.h"
#include "errors.h"

namespace win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"Project1Window";
ATOM windowClass = 0;
// The class's small icon, which it does not share (UnregisterWindowClass).
HICON classSmallIcon = nullptr;

// Whether the class's icons, made at the system's DPI, are the sizes a
// window's icons are at this DPI.
bool ClassIconsFit(UINT dpi) {
  return MetricForDpi(SM_CXICON, dpi) == GetSystemMetrics(SM_CXICON) &&
         MetricForDpi(SM_CYICON, dpi) == GetSystemMetrics(SM_CYICON) &&
         MetricForDpi(SM_CXSMICON, dpi) == GetSystemMetrics(SM_CXSMICON) &&
         MetricForDpi(SM_CYSMICON, dpi) == GetSystemMetrics(SM_CYSMICON);
}

DWORD StyleFor(const TPeerFrame& frame) {
  DWORD s = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (frame.Sizeable) s |= WS_THICKFRAME;
  if (frame.SystemMenu) s |= WS_SYSMENU;
  if (frame.Minimize) s |= WS_MINIMIZEBOX;
  if (frame.Maximize) s |= WS_MAXIMIZEBOX;
  return s;
}

HWND NewTopLevel() {
  HWND hwnd = CreateWindowExW(0, kWindowClass, L"", StyleFor({}), CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), nullptr);
  if (hwnd == nullptr) throw Exception("The system could not make a window");
  KeepDpi(hwnd, 0);  // the DPI it was made at; WM_DPICHANGED tells the next
  return hwnd;
}

// The window's icons at its DPI, which it owns. Where the class's are the
// sizes asked for (at the system's DPI, where the program starts) it has
// none of its own: the class's are shown, with no images to make and hand
// to the window server again, and WM_GETICON answers with them.
class WindowIcons {
 public:
  explicit WindowIcons(HWND window) : window_(window) {}
  ~WindowIcons() {
    if (big_ == nullptr && small_ == nullptr) return;
    SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
    SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
    Destroy();
  }
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;

  // An icon that cannot be loaded leaves the window class's, made at the
  // system's DPI, or where there is none the system's default icon: the
  // window is only less sharp in its title bar.
  void Load(UINT dpi) {
    const bool classFits = ClassIconsFit(dpi);
    if (classFits && big_ == nullptr && small_ == nullptr) return;
    HICON big = classFits ? nullptr : LoadIconForDpi(L"MAINICON", SM_CXICON, SM_CYICON, dpi);
    HICON small = classFits ? nullptr : LoadIconForDpi(L"MAINICON", SM_CXSMICON, SM_CYSMICON, dpi);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    Destroy();
    big_ = big;
    small_ = small;
  }

 private:
  void Destroy() {
    if (big_ != nullptr) DestroyIcon(big_);
    if (small_ != nullptr) DestroyIcon(small_);
    big_ = small_ = nullptr;
  }

  const HWND window_;
  HICON big_ = nullptr;
  HICON small_ = nullptr;
};

class WindowPeer final : public ControlPeer<TWindowPeer>, public Surface {
 public:
  WindowPeer() : ControlPeer(NewTopLevel()) { icons_.Load(DpiOf(hwnd_)); }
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
  void SetOnEnter(TPeerKeyEvent onEnter) override { onEnter_ = std::move(onEnter); }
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
  void SetDefaultButton(HWND button) override { defaultButton_ = button; }

  // --- the keyboard ---
  bool Enter() { return onEnter_ && onEnter_(); }
  void KeepDefaultLook() {
    if (defaultButton_ != nullptr) win32::KeepDefaultLook(defaultButton_);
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
  HWND defaultButton_ = nullptr;
  TPeerKeyEvent onEnter_;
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
      result =
          defaultButton_ != nullptr ? MAKELRESULT(GetDlgCtrlID(defaultButton_), DC_HASDEFID) : 0;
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

// The system calls this; no error may leave it.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  if (WindowPeer* peer = PeerOf<WindowPeer>(hwnd))
    RunGuarded(Setup(), [&] { handled = peer->HandleMessage(message, wParam, lParam, result); });
  return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

ATOM RegisterWindowClass() {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = WindowProc;
  window.hInstance = Instance();
  // The class's icons, at the system's DPI, are a window's there, and those
  // of a window whose own cannot be loaded (WindowIcons). Without them too
  // the window shows the system's default icon; nothing else is lost. The
  // small one is not shared: a shared icon is the first size loaded.
  window.hIcon = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_SHARED));
  classSmallIcon = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  window.hIconSm = classSmallIcon;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.lpszClassName = kWindowClass;
  windowClass = RegisterClassExW(&window);
  return windowClass;
}

void UnregisterWindowClass() {
  UnregisterClassW(kWindowClass, Instance());
  windowClass = 0;
  if (classSmallIcon != nullptr) DestroyIcon(classSmallIcon);
  classSmallIcon = nullptr;
}

bool IsWindowOfOurs(HWND hwnd) {
  return hwnd != nullptr && windowClass != 0 &&
         GetClassLongPtrW(hwnd, GCW_ATOM) == static_cast<ULONG_PTR>(windowClass);
}

bool PressEnter(HWND window) {
  WindowPeer* peer = PeerOf<WindowPeer>(window);
  return peer != nullptr && peer->Enter();
}

void RestoreDefaultLook(HWND window) {
  if (WindowPeer* peer = PeerOf<WindowPeer>(window)) peer->KeepDefaultLook();
}

}  // namespace win32
