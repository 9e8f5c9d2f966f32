// An edit box: an EDIT control with no limit on its text.
#include "control.h"

namespace win32 {
namespace {

class EditPeer final : public FocusPeer<TEditPeer> {
 public:
  explicit EditPeer(HWND parent)
      : FocusPeer(NewChild(parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)) {
    // 0: as much as the system allows, not its default of 32767.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  }
  void SetText(const std::string& text) override { win32::SetText(hwnd_, text); }
  std::string Text() const override { return TextOf(hwnd_); }
};

}  // namespace

std::unique_ptr<TEditPeer> NewEdit(HWND parent) {
  return std::make_unique<EditPeer>(parent);
}

}  // namespace win32
