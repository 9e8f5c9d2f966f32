// The program's main window written directly against the Win32 API, as the
// yardstick for the Windows program's start-up: the same eight controls,
// texts, fonts, geometry, colours, icon and manifest, the default button and
// the keyboard handling of a dialog. Start does nothing: what happens after
// the window is up is not measured.
//
// Built with TWIN_PER_MONITOR_DPI=1 (win32_twin_dpi) it also does what the
// program's manifest asks of it at start, as the program does: the
// functions that know a window's DPI looked up at run time, the window placed
// and its controls and fonts made at the window's DPI.
#include <windows.h>

#include <commctrl.h>
#include <string>

namespace {

constexpr COLORREF kWindowColour = RGB(181, 249, 243);
constexpr COLORREF kButtonColour = RGB(255, 0, 255);
constexpr int kStartId = 100;
constexpr int kResultId = 101;
constexpr int kClientWidth = 498, kClientHeight = 520;

struct Rect {
  int left, top, width, height;
};

struct Twin {
  HWND window = nullptr;
  HWND start = nullptr;
  HWND focus = nullptr;  // the control that had the focus when the window was left
  HBRUSH background = nullptr;
  HBRUSH buttonFace = nullptr;
  HFONT labelFont = nullptr;
  HFONT messageFont = nullptr;
};

Twin twin;

#if TWIN_PER_MONITOR_DPI
UINT dpi = 96;  // the window's, once it is made

template <class Function>
Function User32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int Scaled(int layout) {
  return MulDiv(layout, static_cast<int>(dpi), 96);
}
#else
int Scaled(int layout) {
  return layout;
}
#endif

HWND NewControl(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle, Rect r,
                int id, HFONT font) {
  HWND control = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style,
                                 Scaled(r.left), Scaled(r.top), Scaled(r.width), Scaled(r.height),
                                 twin.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

void CreateControls() {
  // Times New Roman, a character height of 19 pixels, Cyrillic.
#if TWIN_PER_MONITOR_DPI
  using DpiForWindow = UINT(WINAPI*)(HWND);
  if (const auto forWindow = User32<DpiForWindow>("GetDpiForWindow"))
    if (const UINT its = forWindow(twin.window); its != 0) dpi = its;
#endif
  twin.labelFont = CreateFontW(-Scaled(19), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DRAFT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, L"Times New Roman");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
#if TWIN_PER_MONITOR_DPI
  using MetricsForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  if (const auto forDpi = User32<MetricsForDpi>("SystemParametersInfoForDpi"))
    forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
#else
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
#endif
  twin.messageFont = CreateFontIndirectW(&metrics.lfMessageFont);

  // Creation order is the layout's, and with it the Tab order.
  constexpr DWORD kLabel = SS_CENTER | SS_NOPREFIX;
  NewControl(L"STATIC", L"От суммы дня рождения и номера месяца отнимите ваш возраст.", kLabel, 0,
             {46, 18, 434, 48}, -1, twin.labelFont);
  NewControl(L"STATIC", L"От суммы дня рождения и возраста отнимите номер месяца рождения.", kLabel,
             0, {49, 111, 431, 73}, -1, twin.labelFont);
  NewControl(L"STATIC", L"От суммы вашего возраста и номера месяца отнимите число дня рождения.",
             kLabel, 0, {46, 248, 434, 48}, -1, twin.labelFont);
  constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
  HWND edit1 =
      NewControl(L"EDIT", L"", kEdit, WS_EX_CLIENTEDGE, {152, 73, 204, 23}, 1001, twin.messageFont);
  NewControl(L"EDIT", L"", kEdit, WS_EX_CLIENTEDGE, {156, 207, 204, 23}, 1002, twin.messageFont);
  NewControl(L"EDIT", L"", kEdit, WS_EX_CLIENTEDGE, {156, 315, 204, 23}, 1003, twin.messageFont);
  twin.start = NewControl(L"BUTTON", L"Старт", WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                          {176, 352, 161, 46}, kStartId, twin.messageFont);
  // One line, centred, cut off at the label's edges: a static control of its
  // own drawing, since a centred static wraps.
  NewControl(L"STATIC", L"", SS_OWNERDRAW | SS_NOPREFIX, 0, {46, 416, 434, 112}, kResultId,
             twin.labelFont);
  twin.focus = edit1;
}

// The Start button's face in fuchsia. A themed button ignores the colour of
// WM_CTLCOLORBTN, but lets its parent draw it through NM_CUSTOMDRAW and keeps
// being the default button.
LRESULT DrawStartButton(const NMCUSTOMDRAW& draw) {
  if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  HDC dc = draw.hdc;
  RECT r = draw.rc;
  const bool pressed = draw.uItemState & CDIS_SELECTED;
  const bool focused = draw.uItemState & CDIS_FOCUS;
  const bool isDefault =
      (GetWindowLongW(draw.hdr.hwndFrom, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  if (isDefault) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, twin.buttonFace);
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  wchar_t text[32] = {};
  GetWindowTextW(draw.hdr.hwndFrom, text, static_cast<int>(std::size(text)));
  RECT textRect = r;
  if (pressed) OffsetRect(&textRect, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldFont = SelectObject(dc, twin.messageFont);
  DrawTextW(dc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  const LRESULT uiState = SendMessageW(draw.hdr.hwndFrom, WM_QUERYUISTATE, 0, 0);
  if (focused && !(uiState & UISF_HIDEFOCUS)) {
    InflateRect(&r, -4, -4);
    DrawFocusRect(dc, &r);
  }
  return CDRF_SKIPDEFAULT;
}

void DrawResultLine(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, twin.background);
  const int length = GetWindowTextLengthW(item.hwndItem);
  std::wstring text(length + 1, L'\0');
  GetWindowTextW(item.hwndItem, text.data(), length + 1);
  text.resize(length);
  RECT r = item.rcItem;
  SetBkMode(item.hDC, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(item.hDC, twin.labelFont);
  DrawTextW(item.hDC, text.c_str(), length, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(item.hDC, oldFont);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      twin.window = window;
      CreateControls();
      return 0;
    case WM_CTLCOLORSTATIC:
      // Labels show the window's colour behind their text.
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(twin.background);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == twin.start && header->code == NM_CUSTOMDRAW)
        return DrawStartButton(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
      break;
    }
    case WM_DRAWITEM:
      if (wParam == kResultId) {
        DrawResultLine(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case DM_GETDEFID:
      // Enter in a box (IsDialogMessageW) presses the default button.
      return MAKELRESULT(kStartId, DC_HASDEFID);
    case WM_ACTIVATE:
      // The focus comes back to where it was when the window is left and
      // entered again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) twin.focus = focus;
      } else if (twin.focus != nullptr) {
        SetFocus(twin.focus);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// IsDialogMessageW takes Enter with Shift, Ctrl or Alt held for a plain
// Enter; the default button answers a plain Enter only, so these go to the
// focused control as ordinary keys.
bool IsModifiedEnter(const MSG& message) {
  return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
         message.wParam == VK_RETURN &&
         (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  twin.background = CreateSolidBrush(kWindowColour);
  twin.buttonFace = CreateSolidBrush(kButtonColour);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = twin.background;
  windowClass.lpszClassName = L"Win32Twin";
  RegisterClassExW(&windowClass);

  // The frame opens at 304,116 around a client area of 498 x 520.
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  HWND window =
      CreateWindowExW(0, L"Win32Twin", L"Зорбинка", kStyle, 304, 116, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
#if TWIN_PER_MONITOR_DPI
  // The same place and client area at the window's DPI (96: where it is).
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  RECT scaled{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  if (const auto adjust = User32<AdjustForDpi>("AdjustWindowRectExForDpi"))
    adjust(&scaled, kStyle, FALSE, 0, dpi);
  else
    AdjustWindowRectEx(&scaled, kStyle, FALSE, 0);
  SetWindowPos(window, nullptr, Scaled(304), Scaled(116), scaled.right - scaled.left,
               scaled.bottom - scaled.top, SWP_NOZORDER | SWP_NOACTIVATE);
#endif
  ShowWindow(window, show);
  UpdateWindow(window);
  SetFocus(twin.focus);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsModifiedEnter(message) && IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
