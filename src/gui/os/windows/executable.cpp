// The executable's path on Windows.
#include <windows.h>

#include <string>

#include "os.h"
#include "utf16.h"

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);  // cut short: try a longer buffer
  }
}

const std::string_view kPathSeparators = "\\/";
