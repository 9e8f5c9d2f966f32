// The window class of the program's windows: registered at start, its
// windows made, and told from the system's others.
#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {
constexpr wchar_t kWindowClass[] = L"Project1Window";
ATOM windowClass = 0;
// The class's small icon, which it does not share (UnregisterWindowClass).
HICON classSmallIcon = nullptr;
}  // namespace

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

HWND NewTopLevel(DWORD style) {
  HWND hwnd = CreateWindowExW(0, kWindowClass, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), nullptr);
  if (hwnd == nullptr) throw Exception("The system could not make a window");
  KeepDpi(hwnd, 0);  // the DPI it was made at; WM_DPICHANGED tells the next
  return hwnd;
}

bool IsWindowOfOurs(HWND hwnd) {
  return hwnd != nullptr && windowClass != 0 &&
         GetClassLongPtrW(hwnd, GCW_ATOM) == static_cast<ULONG_PTR>(windowClass);
}

}  // namespace win32
