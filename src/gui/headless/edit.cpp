// An edit box: the text as the user leaves it.
#include "control.h"

namespace headless {
namespace {

class EditPeer final : public FocusPeer<TEditPeer, Edit> {
 public:
  void SetText(const std::string& text) override { this->text = text; }
  std::string Text() const override { return text; }
};

}  // namespace

std::unique_ptr<TEditPeer> NewEdit(Window& window) {
  auto peer = std::make_unique<EditPeer>();
  peer->window = &window;
  window.controls.push_back(peer.get());
  return peer;
}

}  // namespace headless
