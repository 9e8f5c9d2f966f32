// Dots per inch: a window's, and the system's metrics, fonts and icons at a
// DPI. The functions that know a window's own DPI came with Windows 10
// (1607); they are looked up when first needed, so that the program starts
// where they are missing and is drawn at the screen's one DPI there.
#include <utility>
#include <vector>

#include "win32.h"

namespace win32 {

namespace {

// The DPI of each top-level window of ours, as KeepDpi was last told it.
// Every control's place and font asks for it: kept in the process, as
// the windows' parents are, where a window property or the root ancestor
// would each be a request to the window server.
std::vector<std::pair<HWND, UINT>> keptDpis;

// The top-level window a window is part of, from what the process knows
// of its own windows.
HWND TopLevelOf(HWND hwnd) {
  while (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) break;
    hwnd = parent;
  }
  return hwnd;
}

template <class Function>
Function User32(const char* name) {
  static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
  // Through void (*)(), the one function type any other converts from
  // without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The screen's DPI, which the system's metrics without a DPI are for.
UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

UINT SystemDpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr)
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
  return ScreenDpi();
}

}  // namespace

UINT DpiOf(HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  for (const auto& [window, dpi] : keptDpis)
    if (window == top) return dpi;
  return SystemDpiOf(top);
}

void KeepDpi(HWND topLevel, UINT dpi) {
  if (dpi == 0) dpi = SystemDpiOf(topLevel);
  for (auto& [window, kept] : keptDpis)
    if (window == topLevel) {
      kept = dpi;
      return;
    }
  keptDpis.emplace_back(topLevel, dpi);
}

void ForgetDpi(HWND topLevel) {
  std::erase_if(keptDpis, [topLevel](const auto& kept) { return kept.first == topLevel; });
}

int MetricForDpi(int index, UINT dpi) {
  using Function = int(WINAPI*)(int, UINT);
  static const auto forDpi = User32<Function>("GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(ScreenDpi()));
}

bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi) {
  using Function = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = User32<Function>("SystemParametersInfoForDpi");
  metrics.cbSize = sizeof metrics;
  if (forDpi != nullptr)
    return forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  metrics.lfMessageFont.lfHeight =
      MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(ScreenDpi()));
  return true;
}

void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  using Function = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = User32<Function>("AdjustWindowRectExForDpi");
  if (forDpi != nullptr && forDpi(&rect, style, FALSE, exStyle, dpi)) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

HICON LoadIconForDpi(const wchar_t* name, int widthMetric, int heightMetric, UINT dpi) {
  // Not shared: a shared icon is the first size loaded, whatever size is
  // asked for later. The system picks the image nearest in size and scales it.
  return static_cast<HICON>(LoadImageW(Instance(), name, IMAGE_ICON, MetricForDpi(widthMetric, dpi),
                                       MetricForDpi(heightMetric, dpi), LR_DEFAULTCOLOR));
}

}  // namespace win32
