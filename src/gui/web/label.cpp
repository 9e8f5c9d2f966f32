// A label: a <label> naming its box, or a plain line of text, clipped to its
// rectangle.
#include "control.h"

namespace web {
namespace {

// Shows a caption through one DOM element and can size itself to it. Alignment and word wrap go to
// the page in a single call, so both are kept here and each setter sends the other's last value
// along.
class LabelPeer final : public ControlPeer<TLabelPeer> {
 public:
  using ControlPeer::ControlPeer;
  void SetCaption(const std::string& caption) override {
    web_set_text(handle, caption.data(), caption.size());
  }
  void SetAlignment(TAlignment alignment) override {
    alignment_ = static_cast<int>(alignment);
    web_set_label(handle, alignment_, wordWrap_);
  }
  void SetWordWrap(bool wordWrap) override {
    wordWrap_ = wordWrap;
    web_set_label(handle, alignment_, wordWrap_);
  }
  void SetColors(const TPeerColors& colors) override {
    web_set_colors(handle, ToCss(colors.Face), ToCss(colors.Text));
  }
  void SetFocusControl(TFocusPeer* control) override {
    // 0 stands for no control: NewControlElement raises on a 0 handle, so no control has it.
    web_set_focus_control(handle, control != nullptr ? HandleOf(*control) : 0);
  }
  void SetAnnounceChanges(bool announce) override {
    web_set_announce_changes(handle, announce ? 1 : 0);
  }
  void FitToCaption() override {
    int size[2] = {};
    web_fit_to_caption(handle, wordWrap_, size);
    TBounds bounds = Bounds();
    // A wrapped label keeps its width and only its height follows the text: at 200 wide and
    // measured 80 by 16, it becomes 200 by 16, unwrapped 80 by 16.
    if (!wordWrap_) bounds.Width = size[0];
    bounds.Height = size[1];
    SetBounds(bounds);
  }

 private:
  int alignment_ = 0;
  bool wordWrap_ = false;
};

}  // namespace

std::unique_ptr<TLabelPeer> NewLabel(int window) {
  return std::make_unique<LabelPeer>(NewControlElement(window, kWebLabel));
}

}  // namespace web
