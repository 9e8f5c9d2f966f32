// A label: its caption and how it would be drawn.
#include "control.h"

namespace headless {
namespace {

class LabelPeer final : public ControlPeer<TLabelPeer, Label> {
 public:
  void SetCaption(const std::string& caption) override { this->caption = caption; }
  void SetAlignment(TAlignment alignment) override { this->alignment = alignment; }
  void SetWordWrap(bool wordWrap) override { this->wordWrap = wordWrap; }
  void SetColors(const TPeerColors& colors) override { this->colors = colors; }
  void SetFocusControl(TFocusPeer* control) override { names = dynamic_cast<Focusable*>(control); }
  void SetAnnounceChanges(bool announce) override { announceChanges = announce; }
  // Without glyphs a caption has no size of its own: one 8 by 16 cell a byte.
  void FitToCaption() override {
    if (!wordWrap) bounds.Width = static_cast<int>(caption.size()) * 8;
    bounds.Height = 16;
  }
};

}  // namespace

std::unique_ptr<TLabelPeer> NewLabel(Window& window) {
  auto peer = std::make_unique<LabelPeer>();
  peer->window = &window;
  window.controls.push_back(peer.get());
  return peer;
}

}  // namespace headless
