// A push button: its face, and its presses.
#include "control.h"

namespace headless {
namespace {

class ButtonPeer final : public FocusPeer<TButtonPeer, Button> {
 public:
  void SetCaption(const std::string& caption) override { this->caption = caption; }
  void SetColors(const TPeerColors& colors) override { this->colors = colors; }
  void SetHint(const std::string& hint) override { this->hint = hint; }
  void ShowAsDefault(bool isDefault) override { shownAsDefault = isDefault; }
  void SetOnClick(TPeerEvent onClick) override { this->onClick = std::move(onClick); }
};

}  // namespace

std::unique_ptr<TButtonPeer> NewButton(Window& window) {
  auto peer = std::make_unique<ButtonPeer>();
  peer->window = &window;
  window.controls.push_back(peer.get());
  return peer;
}

}  // namespace headless
