// A push button: a BUTTON control whose face is drawn in its colour, with
// its hint as a tooltip.
#include "control.h"

namespace win32 {
namespace {

class ButtonPeer final : public FocusPeer<TButtonPeer> {
 public:
  ButtonPeer(Surface& window, HWND parent)
      : FocusPeer(NewChild(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY)),
        window_(window) {}
  ~ButtonPeer() override {
    if (default_) window_.ShowAsDefault(hwnd_, false);
    if (tooltip_ != nullptr) DestroyWindow(tooltip_);
  }

  void SetCaption(const std::string& caption) override { SetText(hwnd_, caption); }
  void SetColors(const TPeerColors& colors) override {
    face_.Set(colors.Face);
    text_ = colors.Text;
    Repaint(hwnd_);
  }
  void SetHint(const std::string& hint) override {
    // Without the common controls there is no tooltip: the hint is not
    // shown, the button works.
    if (tooltip_ == nullptr && (hint.empty() || !CommonControls())) return;
    if (tooltip_ == nullptr)
      tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 GetParent(hwnd_), nullptr, Instance(), nullptr);
    if (tooltip_ == nullptr) return;  // the hint is not shown, the button works
    std::wstring text = Widen(hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(hwnd_);
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!hint.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  void ShowAsDefault(bool isDefault) override {
    default_ = isDefault;
    window_.ShowAsDefault(hwnd_, isDefault);
    KeepDefaultLook();
  }
  void SetOnClick(TPeerEvent onClick) override { onClick_ = std::move(onClick); }

  // The dialog manager takes the default look off a button when the focus
  // moves; a default button keeps it.
  void KeepDefaultLook() {
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    const DWORD type = default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // The other styles stay: BS_NOTIFY among them.
    if ((style & BS_TYPEMASK) != type)
      SendMessageW(hwnd_, BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | type, TRUE);
  }
  void Clicked() {
    if (onClick_) onClick_();
  }
  // Paints the face in the button's colour; the system's face otherwise. A
  // themed button takes no colour from WM_CTLCOLORBTN, so it is drawn here.
  LRESULT CustomDraw(const NMCUSTOMDRAW& draw) const {
    if (face_.Brush() == nullptr || draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    HDC dc = draw.hdc;
    RECT r = draw.rc;
    const bool pressed = draw.uItemState & CDIS_SELECTED;
    const bool focused = draw.uItemState & CDIS_FOCUS;
    const bool disabled = draw.uItemState & CDIS_DISABLED;
    if (default_ || focused) {
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      InflateRect(&r, -1, -1);
    }
    FillRect(dc, &r, face_.Brush());
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const std::wstring caption = WindowText(hwnd_);
    RECT text = r;
    if (pressed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT)
                              : (text_ ? ToColorRef(*text_) : GetSysColor(COLOR_BTNTEXT)));
    HGDIOBJ old = SelectObject(dc, CurrentFont());
    UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (!(draw.uItemState & CDIS_SHOWKEYBOARDCUES)) flags |= DT_HIDEPREFIX;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, flags);
    SelectObject(dc, old);
    if (focused) {
      RECT frame = r;
      InflateRect(&frame, -3, -3);
      DrawFocusRect(dc, &frame);
    }
    return CDRF_SKIPDEFAULT;
  }

 private:
  Surface& window_;
  bool default_ = false;
  ColorBrush face_;
  std::optional<TRgb> text_;
  HWND tooltip_ = nullptr;
  TPeerEvent onClick_;
};

}  // namespace

std::unique_ptr<TButtonPeer> NewButton(Surface& window, HWND parent) {
  return std::make_unique<ButtonPeer>(window, parent);
}

void ButtonClicked(HWND button) {
  if (auto* peer = PeerOf<ButtonPeer>(button)) peer->Clicked();
}

void KeepDefaultLook(HWND button) {
  if (auto* peer = PeerOf<ButtonPeer>(button)) peer->KeepDefaultLook();
}

bool DrawButton(const NMCUSTOMDRAW& draw, LRESULT& result) {
  const auto* peer = PeerOf<ButtonPeer>(draw.hdr.hwndFrom);
  if (peer == nullptr) return false;
  result = peer->CustomDraw(draw);
  return true;
}

}  // namespace win32
