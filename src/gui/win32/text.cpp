// Window texts: UTF-16 as the system holds them, UTF-8 at the seam.
#include "win32.h"

namespace win32 {

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string TextOf(HWND hwnd) {
  return Narrow(WindowText(hwnd));
}

void SetText(HWND hwnd, const std::string& text) {
  // No text where there is none (a new control's): nothing for the window
  // server to store.
  if (text.empty() && GetWindowTextLengthW(hwnd) == 0) return;
  SetWindowTextW(hwnd, Widen(text).c_str());
}

}  // namespace win32
