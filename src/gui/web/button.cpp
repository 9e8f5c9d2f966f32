// A push button: a <button>, its face, and its presses.
#include "control.h"

namespace web {
namespace {

// Passes caption, colours, hint and default look straight to the button's DOM element and keeps
// only the click handler. A press comes back from the page through OnEvent, which runs that
// handler.
class ButtonPeer final : public FocusPeer<TButtonPeer> {
 public:
  using FocusPeer::FocusPeer;
  void SetCaption(const std::string& caption) override {
    web_set_text(handle, caption.data(), caption.size());
  }
  void SetColors(const TPeerColors& colors) override {
    web_set_colors(handle, ToCss(colors.Face), ToCss(colors.Text));
  }
  void SetHint(const std::string& hint) override { web_set_hint(handle, hint.data(), hint.size()); }
  void ShowAsDefault(bool isDefault) override { web_show_as_default(handle, isDefault); }
  void SetOnClick(TPeerEvent onClick) override { onClick_ = std::move(onClick); }
  bool OnEvent(EventKind kind, int detail) override {
    // With no handler set, a click falls through to FocusPeer, which returns false, so the page
    // hears that it was not taken.
    if (kind == EventKind::Click && onClick_) {
      onClick_();
      return true;
    }
    return FocusPeer::OnEvent(kind, detail);
  }

 private:
  TPeerEvent onClick_;
};

}  // namespace

std::unique_ptr<TButtonPeer> NewButton(int window) {
  return std::make_unique<ButtonPeer>(NewControlElement(window, kWebButton));
}

}  // namespace web
