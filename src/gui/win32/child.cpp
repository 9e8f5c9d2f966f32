// The controls' child windows, each with an id of its own, and the peers
// behind the program's windows.
#include <unordered_map>

#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {
// The first control's id; the ones below are the dialog manager's (IDOK...).
constexpr int kFirstControlId = 100;
int nextControlId = kFirstControlId;
std::unordered_map<HWND, TWin32Peer*> peers;
}  // namespace

TWin32Peer* FindPeer(HWND hwnd) {
  const auto found = peers.find(hwnd);
  return found != peers.end() ? found->second : nullptr;
}

void KeepPeer(HWND hwnd, TWin32Peer* peer) {
  if (peer != nullptr)
    peers[hwnd] = peer;
  else
    peers.erase(hwnd);
}

HWND NewChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle) {
  HWND hwnd = CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)), Instance(), nullptr);
  if (hwnd == nullptr) throw Exception("The system could not make a control");
  return hwnd;
}

}  // namespace win32
