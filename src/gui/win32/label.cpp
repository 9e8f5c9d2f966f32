// A label: a STATIC control, so that the system and screen readers know it
// as one, that draws itself: centred or not, wrapped or on one line and
// clipped at both sides, on its own colour or on its window's.
#include <type_traits>

#include "control.h"
// After windows.h: the accessibility property service's ids, defined here.
#include <initguid.h>
#include <oleacc.h>

namespace win32 {
namespace {

// UI Automation's live setting (Polite: read out once the reader is done
// speaking), which the system's headers of this compiler lack.
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// COM's functions, from ole32 loaded from the system's folder with the
// first live region: the program starts without it.
struct Com {
  decltype(&CoInitializeEx) initialize = nullptr;
  decltype(&CoUninitialize) uninitialize = nullptr;
  decltype(&CoCreateInstance) createInstance = nullptr;
};
const Com* LoadCom() {
  static const Com com = [] {
    Com loaded;
    HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (ole32 == nullptr) return loaded;
    // Through void (*)(), the one function type any other converts from
    // without a warning.
    auto find = [ole32](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void (*)()>(GetProcAddress(ole32, name)));
    };
    find(loaded.initialize, "CoInitializeEx");
    find(loaded.uninitialize, "CoUninitialize");
    find(loaded.createInstance, "CoCreateInstance");
    return loaded;
  }();
  return com.initialize && com.uninitialize && com.createInstance ? &com : nullptr;
}

// A control marked as a live region for screen readers, through the
// property service of the accessibility layer (oleacc); the mark comes off
// with the object. Where the service is missing the control goes unmarked,
// and a reader still hears of its changes.
class LiveRegionMark {
 public:
  explicit LiveRegionMark(HWND control) : control_(control), com_(LoadCom()) {
    if (com_ == nullptr) return;
    comStarted_ = SUCCEEDED(com_->initialize(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(com_->createInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&services_))))
      services_ = nullptr;
    if (services_ == nullptr) return;
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    services_->SetHwndProp(control_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                           kLiveSettingProperty, polite);
  }
  ~LiveRegionMark() {
    if (services_ != nullptr) {
      MSAAPROPID property = kLiveSettingProperty;
      services_->ClearHwndProps(control_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                                1);
      services_->Release();
    }
    if (comStarted_) com_->uninitialize();
  }
  LiveRegionMark(const LiveRegionMark&) = delete;
  LiveRegionMark& operator=(const LiveRegionMark&) = delete;

 private:
  HWND control_ = nullptr;
  const Com* com_ = nullptr;
  IAccPropServices* services_ = nullptr;
  bool comStarted_ = false;
};

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class LabelPeer final : public ControlPeer<TLabelPeer> {
 public:
  LabelPeer(Surface& window, HWND parent)
      : ControlPeer(NewChild(parent, L"STATIC", SS_NOPREFIX | SS_LEFT)), window_(window) {
    // Should the system refuse, the STATIC draws the text itself, in the
    // style kept in step below and on the colours its window answers.
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelProc)));
  }
  ~LabelPeer() override {
    live_.reset();
    if (original_ != nullptr)
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }

  void SetCaption(const std::string& caption) override {
    SetText(hwnd_, caption);
    // The whole rectangle again: no trace of the old text.
    Repaint(hwnd_);
  }
  void SetAlignment(TAlignment alignment) override {
    alignment_ = alignment;
    Restyle();
  }
  void SetWordWrap(bool wordWrap) override {
    wordWrap_ = wordWrap;
    Restyle();
  }
  void SetColors(const TPeerColors& colors) override {
    face_.Set(colors.Face);
    text_ = colors.Text;
    Repaint(hwnd_);
  }
  void SetFocusControl(TFocusPeer* control) override {
    window_.Name(hwnd_,
                 control != nullptr ? dynamic_cast<TWin32Peer&>(*control).Handle() : nullptr);
  }
  void SetAnnounceChanges(bool announce) override {
    announceChanges_ = announce;
    if (!announce) live_.reset();
  }
  // In pixels: the text is measured in the font as shown.
  void FitToCaption() override {
    RECT shown{};
    GetClientRect(hwnd_, &shown);
    RECT r = {0, 0, shown.right, 0};
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, CurrentFont());
    const std::wstring text = WindowText(hwnd_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags() | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // painted with the text
      case WM_SETTEXT: {
        // Kept, not drawn: the STATIC's own procedure would paint the new
        // text at once, in its own way, before the label repaints.
        const LRESULT set = DefWindowProcW(hwnd_, message, wParam, lParam);
        if (set && announceChanges_ && GetWindowTextLengthW(hwnd_) > 0) Announce();
        return set;
      }
      default:
        return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
    }
  }
  WNDPROC Original() const { return original_; }

  // The colours of the system's own drawing, should it draw the label.
  HBRUSH Colors(HDC dc) const {
    SetBkMode(dc, TRANSPARENT);
    if (text_) SetTextColor(dc, ToColorRef(*text_));
    return face_.Brush() != nullptr ? face_.Brush() : window_.Background();
  }

 private:
  UINT DrawFlags() const {
    UINT flags = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    if (alignment_ == TAlignment::taCenter) flags |= DT_CENTER;
    if (alignment_ == TAlignment::taRightJustify) flags |= DT_RIGHT;
    return flags;
  }
  // The STATIC's own style, for the system's drawing; it has no centred
  // single line, so that one wraps.
  void Restyle() {
    DWORD type = SS_LEFT;
    if (alignment_ == TAlignment::taCenter)
      type = SS_CENTER;
    else if (alignment_ == TAlignment::taRightJustify)
      type = SS_RIGHT;
    else if (!wordWrap_)
      type = SS_LEFTNOWORDWRAP;
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    if ((style & SS_TYPEMASK) == type) return;
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>((style & ~SS_TYPEMASK) | type));
    Repaint(hwnd_);
  }
  // Screen readers read a live region's new text when told it changed; the
  // mark is made with the first one, which a reader needs only then.
  void Announce() {
    if (!live_) live_ = std::make_unique<LiveRegionMark>(hwnd_);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, hwnd_, OBJID_CLIENT, CHILDID_SELF);
  }
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT r{};
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, face_.Brush() != nullptr ? face_.Brush() : window_.Background());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_ ? ToColorRef(*text_) : GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, CurrentFont());
    const std::wstring text = WindowText(hwnd_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags());
    SelectObject(dc, old);
    EndPaint(hwnd_, &paint);
  }

  Surface& window_;
  WNDPROC original_ = nullptr;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool wordWrap_ = false;
  ColorBrush face_;
  std::optional<TRgb> text_;
  bool announceChanges_ = false;
  std::unique_ptr<LiveRegionMark> live_;
};

// The system calls this; no error may leave it.
LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelPeer* peer = PeerOf<LabelPeer>(hwnd);
  if (peer == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  RunGuarded(Setup(), [&] {
    result = peer->Handle(message, wParam, lParam);
    handled = true;
  });
  return handled ? result : CallWindowProcW(peer->Original(), hwnd, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TLabelPeer> NewLabel(Surface& window, HWND parent) {
  return std::make_unique<LabelPeer>(window, parent);
}

HBRUSH LabelColors(HWND label, HDC dc) {
  const LabelPeer* peer = PeerOf<LabelPeer>(label);
  return peer != nullptr ? peer->Colors(dc) : nullptr;
}

}  // namespace win32
