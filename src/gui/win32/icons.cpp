// The program's icon on a window, at the window's DPI.
#include "win32.h"

namespace win32 {

namespace {

// Whether the class's icons, made at the system's DPI, are the sizes a
// window's icons are at this DPI.
bool ClassIconsFit(UINT dpi) {
  return MetricForDpi(SM_CXICON, dpi) == GetSystemMetrics(SM_CXICON) &&
         MetricForDpi(SM_CYICON, dpi) == GetSystemMetrics(SM_CYICON) &&
         MetricForDpi(SM_CXSMICON, dpi) == GetSystemMetrics(SM_CXSMICON) &&
         MetricForDpi(SM_CYSMICON, dpi) == GetSystemMetrics(SM_CYSMICON);
}

}  // namespace

WindowIcons::~WindowIcons() {
  if (big_ == nullptr && small_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
  SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
  Destroy();
}

// An icon that cannot be loaded leaves the window class's, made at the
// system's DPI, or where there is none the system's default icon: the window
// is only less sharp in its title bar.
void WindowIcons::Load(UINT dpi) {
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

void WindowIcons::Destroy() {
  if (big_ != nullptr) DestroyIcon(big_);
  if (small_ != nullptr) DestroyIcon(small_);
  big_ = small_ = nullptr;
}

}  // namespace win32
