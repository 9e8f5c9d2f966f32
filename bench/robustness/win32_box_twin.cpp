// A bare Win32 window with one edit box and a Start button, the yardstick
// for the Windows program's error box on a long entry: Start (or Enter)
// reads the box's text and shows the system's message box with the text the
// program's error box shows for an entry of one line that is not a number,
// shortened in the middle as the program shortens it. Nothing else.
#include <windows.h>

#include <string>

namespace {

constexpr int kEditId = 1001;
constexpr int kStartId = 100;
HWND edit = nullptr;

// The program's error text for an entry of one line whose characters each
// take one cell: past 17 rows of 80 cells the line keeps its first 12 rows
// and its last 4, with a line holding "…" between them.
std::wstring BoxText(const std::wstring& entry) {
  std::wstring first = L"\"" + entry + L"\" is an invalid float.";
  if (first.size() > 17 * 80)
    first = first.substr(0, 960) + L"\r…\r" + first.substr(first.size() - 320);
  return first +
         L"\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

void Start(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  if (MessageBoxW(window, BoxText(text).c_str(), L"project1", MB_OKCANCEL | MB_ICONERROR) != IDOK)
    DestroyWindow(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kStartId && HIWORD(wParam) == BN_CLICKED) Start(window);
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(kStartId, DC_HASDEFID);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"Win32BoxTwin";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, L"Win32BoxTwin", L"Зорбинка", WS_OVERLAPPEDWINDOW, 304, 116, 514,
                                559, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  edit = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 152, 73,
      204, 23, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  CreateWindowExW(0, L"BUTTON", L"Старт", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                  176, 352, 161, 46, window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStartId)), instance, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  SetFocus(edit);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
