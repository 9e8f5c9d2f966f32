// The window toolkit's backend on the Win32 API: W functions only, texts
// converted between UTF-8 and UTF-16 here.
#include <windows.h>
// windows.h first: the common controls need its types.
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "message_text.h"
#include "native.h"
#include "peers.h"
#include "wide.h"

namespace {

// Runs the program's windows, labels, edit boxes and buttons on Win32: each peer object owns one
// system window, and the window's user data points back to the peer. Messages go from RunLoop or
// ProcessMessages through Dispatch, where PreTranslate offers keys to the dialog manager first,
// then to WindowProc or LabelProc, which find the peer and let it act. Peers share the GUI font,
// the window class, the STATIC procedure and a counter of control ids. Initialize must come before
// the first window, and Finalize after the last one is gone.
constexpr wchar_t kWindowClass[] = L"Project1Window";
// The first control's id; the ones below are the dialog manager's (IDOK...).
constexpr int kFirstControlId = 100;

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

bool initialized = false;
ATOM windowClass = 0;
// The system's own procedure of STATIC controls, which labels subclass.
WNDPROC staticProc = nullptr;
HFONT messageFont = nullptr;  // the system's default GUI font
// Counts on across all windows and never goes back, so a control's id is its own: the first gets
// 100, the next 101. The dialog manager finds the default button by this id.
int nextControlId = kFirstControlId;

// TColor is laid out as COLORREF is: 0x00BBGGRR.
COLORREF ToColorRef(TColor color) {
  // The top byte is cleared because GDI reads it as a palette flag, not as part of the colour:
  // 0x020000FF would become 0x000000FF, plain red.
  return color & 0x00FFFFFF;
}

void SetText(HWND hwnd, const std::string& text) {
  SetWindowTextW(hwnd, Widen(text).c_str());
}

// A colour and the brush that paints it; clDefault has none.
class ColorBrush {
 public:
  ColorBrush() = default;
  // Windows only borrow the brush while they paint, so it can go with its owner.
  ~ColorBrush() {
    if (brush_ != nullptr) DeleteObject(brush_);
  }
  ColorBrush(const ColorBrush&) = delete;
  ColorBrush& operator=(const ColorBrush&) = delete;

  void Set(TColor color) {
    if (brush_ != nullptr) DeleteObject(brush_);
    // The old brush is deleted before the new one is made, so a handle taken from Brush() is good
    // only until the next Set. A null brush is how the painting code knows that no colour of its
    // own was given.
    brush_ = color == clDefault ? nullptr : CreateSolidBrush(ToColorRef(color));
    color_ = color;
  }
  TColor Color() const { return color_; }
  HBRUSH Brush() const { return brush_; }

 private:
  // Kept beside the brush so that the colour can be read back exactly, clDefault included.
  TColor color_ = clDefault;
  HBRUSH brush_ = nullptr;
};

// The layout's font qualities and pitches, and the system's.
template <class T>
struct SystemPair {
  T layout;
  BYTE system;
};
// SystemValue and LayoutValue both read these tables, one in each direction, and fall back to the
// first row; the default row must therefore stay first.
constexpr SystemPair<TFontQuality> kQualities[] = {
    {TFontQuality::fqDefault, DEFAULT_QUALITY},
    {TFontQuality::fqDraft, DRAFT_QUALITY},
    {TFontQuality::fqProof, PROOF_QUALITY},
    {TFontQuality::fqNonAntialiased, NONANTIALIASED_QUALITY},
    {TFontQuality::fqAntialiased, ANTIALIASED_QUALITY},
};
constexpr SystemPair<TFontPitch> kPitches[] = {
    {TFontPitch::fpDefault, DEFAULT_PITCH},
    {TFontPitch::fpVariable, VARIABLE_PITCH},
    {TFontPitch::fpFixed, FIXED_PITCH},
};
// The first pair's where nothing matches: the defaults.
template <class T, size_t N>
BYTE SystemValue(const SystemPair<T> (&pairs)[N], T layout) {
  for (const auto& pair : pairs)
    if (pair.layout == layout) return pair.system;
  return pairs[0].system;
}
template <class T, size_t N>
T LayoutValue(const SystemPair<T> (&pairs)[N], BYTE system) {
  // A system value without a row reads back as the default: CLEARTYPE_QUALITY, for example, gives
  // fqDefault.
  for (const auto& pair : pairs)
    if (pair.system == system) return pair.layout;
  return pairs[0].layout;
}

// A font as the layout gives it; "default" takes the system's GUI font's face.
HFONT NewFont(const TFontResource& font) {
  LOGFONTW logFont{};
  // Starts from the system's GUI font, so whatever the layout leaves open, such as the face for
  // "default", the height for 0 and the weight, stays as the system has it.
  GetObjectW(messageFont, sizeof logFont, &logFont);
  const bool named = std::string_view(font.Name) != "default";
  if (named) {
    const std::wstring face = Widen(font.Name);
    // lfFaceName holds LF_FACESIZE characters with the terminator, so a longer name is cut to 31
    // characters instead of running past the field.
    lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
  }
  if (font.Height != 0) logFont.lfHeight = font.Height;
  // Width 0 lets the system choose the width that suits the height, where the GUI font's own might
  // distort another face.
  logFont.lfWidth = 0;
  logFont.lfCharSet = static_cast<BYTE>(font.CharSet);
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = SystemValue(kQualities, font.Quality);
  logFont.lfPitchAndFamily = SystemValue(kPitches, font.Pitch) | FF_DONTCARE;
  return CreateFontIndirectW(&logFont);
}

class WindowPeer;

// What every control's peer does with its window, which it owns. The font it
// made is its own too.
template <class Interface>
class ControlPeer : public Interface, public TWin32Peer {
 public:
  ControlPeer(WindowPeer* window, HWND hwnd) : window_(window), hwnd_(hwnd) {
    // The pointer is stored as TWin32Peer*, the very type it is read back as. With two base
    // classes the address of the whole object may differ from that of this base, and a cast
    // through LONG_PTR would not correct it. Messages sent while the window was being created came
    // before this line and found no peer.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<TWin32Peer*>(this)));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont), FALSE);
  }
  ~ControlPeer() override {
    // Cleared before DestroyWindow, which sends messages of its own: they then find no peer and
    // get the system's handling instead of reaching an object half destroyed. The font goes last,
    // once no window uses it.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    if (font_ != nullptr) DeleteObject(font_);
  }
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  HWND Handle() const override { return hwnd_; }

  void SetBounds(const TBounds& b) override {
    SetWindowPos(hwnd_, nullptr, b.Left, b.Top, b.Width, b.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  TBounds Bounds() const override {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // GetWindowRect answers in screen coordinates, while SetBounds takes the parent's client
    // coordinates. Mapping the rectangle as two points brings it back to those.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetFont(const TFontResource& font) override {
    HFONT made = NewFont(font);
    // Where the system makes no font, the control keeps the one it has.
    if (made == nullptr) return;
    // The control uses the font without owning it, so it gets the new one before the old one is
    // deleted.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
  }
  TFontResource Font() const override {
    // An empty description stands for the shared GUI font, which the control shows until SetFont
    // succeeds.
    if (font_ == nullptr) return {};
    LOGFONTW logFont{};
    GetObjectW(font_, sizeof logFont, &logFont);
    // The name is kept in the peer so that its characters outlive this call; the next call to Font
    // overwrites them.
    fontName_ = Narrow(logFont.lfFaceName);
    TFontResource font;
    font.Name = fontName_.c_str();
    font.Height = logFont.lfHeight;
    font.CharSet = static_cast<TFontCharset>(logFont.lfCharSet);
    // The two low bits hold the pitch and the high ones the font family, which the layout does not
    // have. FIXED_PITCH with any family thus still reads as fpFixed.
    font.Pitch = LayoutValue(kPitches, static_cast<BYTE>(logFont.lfPitchAndFamily & 0x03));
    font.Quality = LayoutValue(kQualities, logFont.lfQuality);
    return font;
  }
  void SetFocus() override;
  bool Focused() const override { return GetFocus() == hwnd_; }

 protected:
  WindowPeer* const window_;
  const HWND hwnd_;

 private:
  HFONT font_ = nullptr;
  mutable std::string fontName_;
};

HWND NewChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle = 0) {
  // Made with no size at the parent's corner and already visible: nothing shows until SetBounds
  // gives it a place. The parent must exist, as a child window cannot be made without one.
  HWND hwnd = CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)), Instance(), nullptr);
  if (hwnd == nullptr) throw Exception("The system could not make a control");
  return hwnd;
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A fixed text: a STATIC control, so that the system and screen readers
// know it as one, that draws itself: centred or not, wrapped or on one line
// and clipped at both sides, on its own colour or on its window's.
class LabelPeer final : public ControlPeer<TLabelPeer> {
 public:
  LabelPeer(WindowPeer* window, HWND parent)
      : ControlPeer(window, NewChild(parent, L"STATIC", SS_LEFT | SS_NOPREFIX)) {
    // The base class has stored the peer by now, so LabelProc finds it from its first message.
    // Whatever LabelProc does not handle goes on to staticProc, the procedure the STATIC class
    // had.
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelProc));
  }

  void SetCaption(const std::string& caption) override {
    SetText(hwnd_, caption);
    // The whole rectangle again: no trace of the old text.
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  std::string Caption() const override { return TextOf(hwnd_); }
  void SetAlignment(TAlignment alignment) override {
    alignment_ = alignment;
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  TAlignment Alignment() const override { return alignment_; }
  void SetWordWrap(bool wordWrap) override {
    wordWrap_ = wordWrap;
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  bool WordWrap() const override { return wordWrap_; }
  void SetColor(TColor color) override {
    color_.Set(color);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  TColor Color() const override { return color_.Color(); }
  void SetFocusControl(TControlPeer* control) override;
  void FitToCaption() override {
    // The height starts at 0 and the width at the present one. DT_CALCRECT draws nothing: it sizes
    // the rectangle to the text, breaking wrapped text at that width and measuring other text as
    // one line.
    RECT r = {0, 0, Bounds().Width, 0};
    HDC dc = GetDC(hwnd_);
    // A fresh DC has the system's old default font, so the label's must be selected or the measure
    // would not match what Paint draws. The former object goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, CurrentFont());
    const std::wstring text = WindowText(hwnd_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags() | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Labels never take the focus.
  void SetFocus() override {}

  void Paint();

 private:
  UINT DrawFlags() const {
    // Both FitToCaption and Paint take their flags from here, so the size measured is the size
    // drawn. DT_NOPREFIX shows an "&" as itself; DT_SINGLELINE keeps line breaks in the text from
    // starting new lines.
    UINT flags = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    if (alignment_ == TAlignment::taCenter) flags |= DT_CENTER;
    if (alignment_ == TAlignment::taRightJustify) flags |= DT_RIGHT;
    return flags;
  }
  HFONT CurrentFont() const {
    // The answer is null for a control that uses the system font; the GUI font then stands in.
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    return font != nullptr ? font : messageFont;
  }

  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool wordWrap_ = false;
  ColorBrush color_;
};

class EditPeer final : public ControlPeer<TEditPeer> {
 public:
  explicit EditPeer(WindowPeer* window, HWND parent)
      : ControlPeer(window,
                    NewChild(parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)) {}
  // The member hides the function of the same name, so the call needs the leading colons or it
  // would look for a member taking a window.
  void SetText(const std::string& text) override { ::SetText(hwnd_, text); }
  std::string Text() const override { return TextOf(hwnd_); }
  void SetMaxLength(int maxLength) override {
    // 0: as much as the system allows, not its default of 32767.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
  }
  int MaxLength() const override {
    const auto limit = static_cast<LRESULT>(SendMessageW(hwnd_, EM_GETLIMITTEXT, 0, 0));
    // The system turns a limit of 0 into 0x7FFFFFFE for a single-line box. Reading that back as 0
    // keeps the pair consistent: 50 gives 50, 0 gives 0.
    return limit >= 0x7FFFFFFE ? 0 : static_cast<int>(limit);
  }
};

class ButtonPeer final : public ControlPeer<TButtonPeer> {
 public:
  explicit ButtonPeer(WindowPeer* window, HWND parent)
      : ControlPeer(window, NewChild(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON)) {}
  ~ButtonPeer() override {
    // The tooltip belongs to the parent window, not to the button, so destroying the button alone
    // would leave it until the window goes.
    if (tooltip_ != nullptr) DestroyWindow(tooltip_);
  }

  void SetCaption(const std::string& caption) override { SetText(hwnd_, caption); }
  std::string Caption() const override { return TextOf(hwnd_); }
  void SetColor(TColor color) override {
    color_.Set(color);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  TColor Color() const override { return color_.Color(); }
  void SetHint(const std::string& hint) override {
    hint_ = hint;
    // A tooltip window is made at the first hint that has text, so buttons without hints cost
    // nothing. Once made it stays, even when the hint is cleared.
    if (tooltip_ == nullptr && hint.empty()) return;
    if (tooltip_ == nullptr)
      tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 GetParent(hwnd_), nullptr, Instance(), nullptr);
    std::wstring text = Widen(hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch the
    // button's mouse messages itself, so the event loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(hwnd_);
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = text.data();
    // The tool is known by its hwnd and uId together, so the old entry is removed before one with
    // the new text is added. From "Save" to "Open" that is a removal and an addition; from "Save"
    // to "" only the removal.
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!hint.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  std::string Hint() const override { return hint_; }
  void SetDefault(bool isDefault) override {
    default_ = isDefault;
    ShowAsDefault();
  }
  bool Default() const override { return default_; }
  // The dialog manager takes the default look off a button when the focus
  // moves; the window's default button keeps it.
  void ShowAsDefault() {
    // Compares with the look the button has now and sends BM_SETSTYLE only on a difference. This
    // runs after the keys the dialog manager takes, and setting the style each time would redraw
    // the button each time.
    const bool shown = (GetWindowLongW(hwnd_, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (shown != default_)
      SendMessageW(hwnd_, BM_SETSTYLE, default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  void SetOnClick(TPeerEvent onClick) override { onClick_ = std::move(onClick); }

  void Clicked() {
    // Clicks come from the mouse and from the dialog manager's Enter alike; a disabled button or
    // one without a handler ignores both.
    if (IsWindowEnabled(hwnd_) && onClick_) onClick_();
  }
  // Paints the face in the button's colour; the system's face otherwise. A
  // themed button takes no colour from WM_CTLCOLORBTN, so it is drawn here.
  LRESULT CustomDraw(const NMCUSTOMDRAW& draw);

 private:
  bool default_ = false;
  ColorBrush color_;
  std::string hint_;
  HWND tooltip_ = nullptr;
  TPeerEvent onClick_;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class WindowPeer final : public ControlPeer<TWindowPeer> {
 public:
  // The static NewWindow makes the handle before the base class is built. window_ stays nullptr
  // here, so what the base does through window_, such as SetFocus, must be overridden in this
  // class.
  WindowPeer() : ControlPeer(nullptr, NewWindow()) {}

  static HWND NewWindow() {
    HWND hwnd = CreateWindowExW(
        0, kWindowClass, L"", StyleFor(TFormBorderStyle::bsSizeable, kAllIcons), CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), nullptr);
    if (hwnd == nullptr) throw Exception("The system could not make a window");
    return hwnd;
  }

  std::unique_ptr<TLabelPeer> NewLabel() override {
    return std::make_unique<LabelPeer>(this, hwnd_);
  }
  std::unique_ptr<TEditPeer> NewEdit() override { return std::make_unique<EditPeer>(this, hwnd_); }
  std::unique_ptr<TButtonPeer> NewButton() override {
    return std::make_unique<ButtonPeer>(this, hwnd_);
  }

  // The frame at the place given, around a client area of the size given.
  void SetBounds(const TBounds& b) override {
    // AdjustWindowRectEx grows the client rectangle outwards, so left and top turn negative and
    // the sizes are differences. With a frame of 8 pixels and 31 at the top, a client area of 300
    // by 200 gives a window of 316 by 239.
    RECT r = {0, 0, b.Width, b.Height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, b.Left, b.Top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TBounds Bounds() const override {
    RECT frame{}, client{};
    GetWindowRect(hwnd_, &frame);
    GetClientRect(hwnd_, &client);
    // The mirror of SetBounds: the frame's place on the screen, but the client area's size. A
    // client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {frame.left, frame.top, client.right, client.bottom};
  }

  void SetCaption(const std::string& caption) override { SetText(hwnd_, caption); }
  std::string Caption() const override { return TextOf(hwnd_); }
  void SetColor(TColor color) override {
    color_.Set(color);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  TColor Color() const override { return color_.Color(); }
  HBRUSH Brush() const {
    // The system's brush is shared and must not be deleted, which is why it is handed out here and
    // never put into color_.
    return color_.Brush() != nullptr ? color_.Brush() : GetSysColorBrush(COLOR_BTNFACE);
  }
  // Text drawn straight onto a window of its own colour keeps a colour that
  // reads there: the window text colour of a light theme.
  COLORREF TextColor() const {
    return color_.Color() == clDefault ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0, 0, 0);
  }

  void SetBorder(TFormBorderStyle style, unsigned borderIcons) override {
    // Read before the style changes, as the client area's size depends on the frame the window has
    // now.
    const TBounds bounds = Bounds();
    style_ = style;
    icons_ = borderIcons;
    // StyleFor does not know whether the window is shown; without this bit carried over, a visible
    // window would be marked hidden.
    const LONG visible = GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(StyleFor(style, borderIcons)) | visible);
    // The system caches the frame's measures and takes up a new style only with SWP_FRAMECHANGED.
    // The SetBounds that follows works out the outer size from the new style.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetBounds(bounds);  // the client area keeps its size
  }
  TFormBorderStyle BorderStyle() const override { return style_; }
  unsigned BorderIcons() const override { return icons_; }

  void SetWindowState(TWindowState state) override {
    state_ = state;
    // A hidden window only remembers the state, for ShowCommand to use when Show runs; ShowWindow
    // here would make it appear too early.
    if (IsWindowVisible(hwnd_)) ShowWindow(hwnd_, ShowCommand());
  }
  TWindowState WindowState() const override {
    // While hidden, the state asked for is the answer. Once visible, the system is asked, since
    // the user can minimise or maximise the window without state_ being told.
    if (!IsWindowVisible(hwnd_)) return state_;
    if (IsIconic(hwnd_)) return TWindowState::wsMinimized;
    if (IsZoomed(hwnd_)) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
  }

  void Show() override {
    ShowWindow(hwnd_, ShowCommand());
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    TakeFocus();
  }
  void Close() override { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }
  void SetFocus() override { ::SetFocus(hwnd_); }
  bool ContainsFocus() const override {
    HWND focus = GetFocus();
    // A control waiting for the window to be shown counts as having the focus.
    return pendingFocus_ != nullptr || (focus != nullptr && IsChild(hwnd_, focus));
  }

  // The dialog manager's Tab follows the controls' z-order, and a screen
  // reader names a box by the label just before it: each control comes
  // after the labels that name it.
  void SetTabOrder(std::span<TControlPeer* const> controls) override {
    // Each window goes just behind the one placed before it, the first at the top. If label L
    // names box E and the controls are E, B, the order becomes L, E, B. The labels are looked up
    // now, so SetFocusControl must come before this call to count.
    HWND after = HWND_TOP;
    auto place = [&](HWND hwnd) {
      SetWindowPos(hwnd, after, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
      after = hwnd;
    };
    for (TControlPeer* control : controls) {
      HWND hwnd = dynamic_cast<TWin32Peer&>(*control).Handle();
      for (const auto& [label, named] : names_)
        if (named == hwnd) place(label);
      place(hwnd);
    }
  }
  void Name(HWND label, HWND control) {
    // A label names at most one control, so its former entry goes first; nullptr leaves it naming
    // none. Several labels may name the same control.
    std::erase_if(names_, [label](const auto& name) { return name.first == label; });
    if (control != nullptr) names_.emplace_back(label, control);
  }
  void SetDefaultButton(TButtonPeer* button) override {
    // Only a pointer is kept, so the button must be replaced here before it is destroyed. nullptr
    // passes through the cast and leaves the window without a default button.
    defaultButton_ = dynamic_cast<ButtonPeer*>(button);
  }
  void SetOnClose(TPeerEvent onClose) override { onClose_ = std::move(onClose); }

  void ShowDefaultButton() {
    if (defaultButton_ != nullptr) defaultButton_->ShowAsDefault();
  }
  // A control of this window wants the focus before the window is shown.
  void FocusLater(HWND control) { pendingFocus_ = control; }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  static constexpr unsigned kAllIcons = biSystemMenu | biMinimize | biMaximize;

  static DWORD StyleFor(TFormBorderStyle style, unsigned icons) {
    // WS_CLIPCHILDREN keeps the background fill in WM_ERASEBKGND off the controls, which would
    // otherwise flicker.
    DWORD s = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (style == TFormBorderStyle::bsSizeable) s |= WS_THICKFRAME;
    if (icons & biSystemMenu) s |= WS_SYSMENU;
    if (icons & biMinimize) s |= WS_MINIMIZEBOX;
    if (icons & biMaximize) s |= WS_MAXIMIZEBOX;
    return s;
  }
  int ShowCommand() const {
    if (state_ == TWindowState::wsMaximized) return SW_SHOWMAXIMIZED;
    if (state_ == TWindowState::wsMinimized) return SW_SHOWMINIMIZED;
    return SW_SHOWNORMAL;
  }
  // Back to the control that had the focus, or the first in the Tab order.
  void TakeFocus() {
    HWND target = pendingFocus_ != nullptr ? pendingFocus_ : lastFocus_;
    // The remembered control may have been destroyed since, and its handle may even belong to
    // another window now. Such a handle gives way to the first Tab stop.
    if (target == nullptr || !IsWindow(target) || !IsChild(hwnd_, target))
      target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    pendingFocus_ = nullptr;
    if (target != nullptr) ::SetFocus(target);
  }
  void Clicked(HWND control) {
    auto* peer = reinterpret_cast<TWin32Peer*>(GetWindowLongPtrW(control, GWLP_USERDATA));
    if (auto* button = dynamic_cast<ButtonPeer*>(peer)) button->Clicked();
  }

  ColorBrush color_;
  TFormBorderStyle style_ = TFormBorderStyle::bsSizeable;
  unsigned icons_ = kAllIcons;
  TWindowState state_ = TWindowState::wsNormal;
  ButtonPeer* defaultButton_ = nullptr;
  TPeerEvent onClose_;
  HWND pendingFocus_ = nullptr;
  HWND lastFocus_ = nullptr;
  std::vector<std::pair<HWND, HWND>> names_;  // label, the control it names
};

void LabelPeer::SetFocusControl(TControlPeer* control) {
  // The cast to a reference throws for a peer that has no window of this backend, instead of
  // recording a wrong handle.
  window_->Name(hwnd_, control != nullptr ? dynamic_cast<TWin32Peer&>(*control).Handle() : nullptr);
}

// Defined down here because it needs WindowPeer complete. In a window not yet visible the wish is
// only noted, and TakeFocus reads it.
template <class Interface>
void ControlPeer<Interface>::SetFocus() {
  if (IsWindowVisible(GetParent(hwnd_)))
    ::SetFocus(hwnd_);
  else
    window_->FocusLater(hwnd_);
}

// True means that result is the answer to the message; false sends it on to DefWindowProcW. The
// caller starts result at 0, so a case that leaves it alone answers 0.
bool WindowPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, Brush());
      result = 1;
      return true;
    }
    case WM_COMMAND:
      // BN_CLICKED is 0, and so is the high word of a menu command; a non-zero lParam, the
      // control's handle, tells the button apart. The IDCANCEL that the dialog manager sends for
      // Esc carries no handle and does nothing.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) Clicked(reinterpret_cast<HWND>(lParam));
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code != NM_CUSTOMDRAW) return false;
      auto* peer =
          reinterpret_cast<TWin32Peer*>(GetWindowLongPtrW(header->hwndFrom, GWLP_USERDATA));
      auto* button = dynamic_cast<ButtonPeer*>(peer);
      if (button == nullptr) return false;
      // NMCUSTOMDRAW begins with the NMHDR, so the same lParam can be read as the larger structure
      // once the code is NM_CUSTOMDRAW.
      result = button->CustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
      return true;
    }
    // The dialog manager asks which button plain Enter presses.
    case DM_GETDEFID:
      result = defaultButton_ != nullptr
                   ? MAKELRESULT(GetDlgCtrlID(defaultButton_->Handle()), DC_HASDEFID)
                   : 0;
      return true;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The focus is still on the control while the window loses activation, so this is the
        // moment to remember it. Activation brings it back through TakeFocus; returning true there
        // keeps DefWindowProcW from giving the focus to the window itself.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (!IsIconic(hwnd_)) {
        TakeFocus();
      }
      result = 0;
      return true;
    case WM_CLOSE:
      // The window is hidden, not destroyed: the handle belongs to the peer, whose destructor
      // destroys it. DefWindowProcW would destroy it at once, so the message must not reach it.
      ShowWindow(hwnd_, SW_HIDE);
      if (onClose_) onClose_();
      result = 0;
      return true;
    default:
      return false;
  }
}

LRESULT ButtonPeer::CustomDraw(const NMCUSTOMDRAW& draw) {
  // The whole face is drawn in the first stage, or left to the system where the button has no
  // colour of its own.
  if (color_.Brush() == nullptr || draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  HDC dc = draw.hdc;
  RECT r = draw.rc;
  const bool pressed = draw.uItemState & CDIS_SELECTED;
  const bool focused = draw.uItemState & CDIS_FOCUS;
  const bool disabled = draw.uItemState & CDIS_DISABLED;
  if (Default() || focused) {
    // The default or focused button gets a black line outside its edge, and the face shrinks by a
    // pixel on each side: 75 by 25 leaves 73 by 23. The dotted focus rectangle, 3 pixels further
    // in, is then 67 by 17.
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, color_.Brush());
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const std::wstring caption = WindowText(hwnd_);
  RECT text = r;
  if (pressed) OffsetRect(&text, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : messageFont);
  UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The underline of the access key stays hidden until the system says that keyboard cues are to
  // be shown.
  if (!(draw.uItemState & CDIS_SHOWKEYBOARDCUES)) flags |= DT_HIDEPREFIX;
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, flags);
  SelectObject(dc, old);
  if (focused) {
    RECT frame = r;
    InflateRect(&frame, -3, -3);
    DrawFocusRect(dc, &frame);
  }
  // Tells the system to draw nothing more, or its own face would cover this one.
  return CDRF_SKIPDEFAULT;
}

void LabelPeer::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT r{};
  GetClientRect(hwnd_, &r);
  const HBRUSH own = color_.Brush();
  // LabelProc refuses to erase the background, so it is filled here, together with the text. A
  // label without a colour takes its window's brush, which makes it look transparent.
  FillRect(dc, &r, own != nullptr ? own : window_->Brush());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, own != nullptr ? RGB(0, 0, 0) : window_->TextColor());
  HGDIOBJ old = SelectObject(dc, CurrentFont());
  const std::wstring text = WindowText(hwnd_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags());
  SelectObject(dc, old);
  EndPaint(hwnd_, &paint);
}

template <class Peer>
Peer* PeerOf(HWND hwnd) {
  return dynamic_cast<Peer*>(reinterpret_cast<TWin32Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

// The system calls these; no error may leave them.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  // There is no peer while the window is being created or destroyed, and the cast also fails while
  // the peer's base class is still being built. Such messages get the default handling.
  if (WindowPeer* peer = PeerOf<WindowPeer>(hwnd))
    Application->CallFromToolkit(
        [&] { handled = peer->HandleMessage(message, wParam, lParam, result); });
  return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (LabelPeer* peer = PeerOf<LabelPeer>(hwnd)) {
        Application->CallFromToolkit([peer] { peer->Paint(); });
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // painted with the text
    default:
      break;
  }
  return CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
}

// The keyboard of a window of ours: plain Enter, Tab and Shift+Tab are the
// dialog manager's. Enter with Shift, Ctrl or Alt passes it by and goes to
// the control as an ordinary key, which does nothing with it. It is not
// held back: after an Alt+Enter that the window never saw, the system would
// take the release of Alt for Alt pressed alone and open the window menu,
// which would then take the keys meant for the boxes.
bool PreTranslate(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  // Only windows of this program's class get the dialog manager's keys here; a message box, for
  // one, is left to its own handling.
  if (top == nullptr || GetClassLongPtrW(top, GCW_ATOM) != windowClass) return false;
  const bool enter =
      msg.wParam == VK_RETURN && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN ||
                                  msg.message == WM_CHAR || msg.message == WM_SYSCHAR);
  if (enter &&
      (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR || GetKeyState(VK_SHIFT) < 0 ||
       GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0))
    return false;
  // IsDialogMessageW translates and dispatches what it takes, ordinary typing included, so the
  // caller must not dispatch the message again.
  if (!IsDialogMessageW(top, &msg)) return false;
  // Looked up only now, because a handler run by the key may have destroyed the window; its handle
  // then gives no peer.
  if (WindowPeer* window = PeerOf<WindowPeer>(top)) window->ShowDefaultButton();
  return true;
}

void Dispatch(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Names the message box's buttons as the message names them, "&OK" and
// "Cancel", whatever the system's language.
HHOOK boxHook = nullptr;

LRESULT CALLBACK NameBoxButtons(int code, WPARAM wParam, LPARAM lParam) {
  // By the time the box is about to be activated its buttons exist, but it has not been used yet.
  // Other hook codes pass straight on.
  if (code == HCBT_ACTIVATE) {
    auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
      if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"&OK");
      if (HWND cancel = GetDlgItem(box, IDCANCEL)) SetWindowTextW(cancel, L"Cancel");
      // The hook serves one box: it removes itself at the first dialog, and the null tells
      // ShowMessageBox that nothing is left to remove.
      UnhookWindowsHookEx(boxHook);
      boxHook = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

namespace backend {

void Initialize(const std::string& /*programPath*/) {
  if (initialized) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    messageFont = CreateFontIndirectW(&metrics.lfMessageFont);
  // Always leaves a font to show text in: the stock one where the metrics or the font could not be
  // had.
  if (messageFont == nullptr) messageFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = WindowProc;
  window.hInstance = Instance();
  // LR_SHARED leaves both icons to the system, so Finalize has none to destroy. The class gets no
  // background brush either, as the window peers answer WM_ERASEBKGND themselves.
  window.hIcon = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_SHARED));
  window.hIconSm = static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.lpszClassName = kWindowClass;
  windowClass = RegisterClassExW(&window);

  WNDCLASSEXW label{};
  label.cbSize = sizeof label;
  // Read once from the class, as all labels pass their unhandled messages to this same procedure.
  if (GetClassInfoExW(nullptr, L"STATIC", &label)) staticProc = label.lpfnWndProc;
  if (windowClass == 0 || staticProc == nullptr)
    throw Exception("The system could not register the program's windows");
  // Set last, so after a failure NewWindow still refuses to make windows.
  initialized = true;
}

bool Initialized() {
  return initialized;
}

std::unique_ptr<TWindowPeer> NewWindow() {
  if (!initialized)
    throw Exception("Windows can only be created once the application is initialised");
  return std::make_unique<WindowPeer>();
}

void RunLoop() {
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the test for more than 0 ends the loop on
  // both.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {  // for the loop that runs next
      // PeekMessageW has taken WM_QUIT off the queue, so it is posted again or the outer loop
      // would never end. The return matters as much: going on would take the same message again
      // and again.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Quit() {
  PostQuitMessage(0);
}

void Finalize() {
  if (!initialized) return;
  // The system refuses to unregister a class that still has windows, so all window peers must be
  // gone by now. They also use messageFont, deleted next unless it is the system's stock font.
  UnregisterClassW(kWindowClass, Instance());
  if (messageFont != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(messageFont);
  messageFont = nullptr;
  initialized = false;
}

void ReleaseMouseCapture() {
  ReleaseCapture();
}

TMessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                 TMessageBoxStyle style) {
  // The style's values are handed over unchanged, so they must be the system's own MB_ flags.
  UINT flags = static_cast<UINT>(style);
  // The box is modal to the program's windows: owned by the active one, or
  // to every window of the program where none is active.
  HWND owner = GetActiveWindow();
  if (owner == nullptr) flags |= MB_TASKMODAL;
  // Tied to this thread, which is the one that shows the box, so dialogs of other threads keep
  // their names.
  boxHook = SetWindowsHookExW(WH_CBT, NameBoxButtons, nullptr, GetCurrentThreadId());
  const int answer =
      MessageBoxW(owner, Widen(FitMessageText(text, "\r")).c_str(), Widen(caption).c_str(), flags);
  // Still set only if no box was activated, for instance because it could not be made; left in
  // place, the hook would rename the buttons of some later dialog.
  if (boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  // Anything but OK counts as Cancel, including the 0 that MessageBoxW gives when it fails.
  return answer == IDOK ? TMessageBoxAnswer::Ok : TMessageBoxAnswer::Cancel;
}

}  // namespace backend
