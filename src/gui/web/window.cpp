// A top-level window: a panel on the page with a title bar (caption, close
// button) and a client area holding the controls.
#include "control.h"

namespace web {
namespace {

// Ties a window element on the page to the program's handlers. Setters pass their values to the
// page by handle, and new controls are made under that same handle. Events come back through
// OnEvent, whose result tells the page whether the event was taken; activation is also reported
// directly by Show.
class WindowPeer final : public ControlPeer<TWindowPeer> {
 public:
  WindowPeer() : ControlPeer(web_new_window()) {}

  std::unique_ptr<TLabelPeer> NewLabel() override { return web::NewLabel(handle); }
  std::unique_ptr<TEditPeer> NewEdit() override { return web::NewEdit(handle); }
  std::unique_ptr<TButtonPeer> NewButton() override { return web::NewButton(handle); }

  void SetCaption(const std::string& caption) override {
    web_set_text(handle, caption.data(), caption.size());
  }
  void SetColors(const TPeerColors& colors) override {
    web_set_colors(handle, ToCss(colors.Face), ToCss(colors.Text));
  }
  void SetFrame(const TPeerFrame& frame) override {
    web_set_frame(handle, frame.Sizeable, frame.SystemMenu, frame.Minimize, frame.Maximize);
  }
  void SetWindowState(TWindowState state) override {
    // The enum's order is the page's numbering: 0 normal, 1 minimized, 2 maximized. WindowState
    // casts the same numbers back, so reordering TWindowState would break both.
    web_set_window_state(handle, static_cast<int>(state));
  }
  TWindowState WindowState() const override {
    return static_cast<TWindowState>(web_window_state(handle));
  }

  void Show() override {
    web_show(handle, 1);
    // Runs after the element is shown, and before Show returns to its caller.
    if (onActivate_) onActivate_();
  }
  void Hide() override { web_show(handle, 0); }

  // The page's own Tab order is not the window's: Tab goes to the window.
  void SetTabOrder(std::span<TFocusPeer* const>) override {}
  void SetOnKey(TPeerKeyEvent onKey) override { onKey_ = std::move(onKey); }
  void SetOnCloseRequest(TPeerEvent onCloseRequest) override {
    onCloseRequest_ = std::move(onCloseRequest);
  }
  void SetOnActivate(TPeerEvent onActivate) override { onActivate_ = std::move(onActivate); }

  bool OnEvent(EventKind kind, int detail) override {
    switch (kind) {
      case EventKind::Key:
        // The low bit picks the key and the rest are modifiers: detail 5 is Tab with modifiers 2.
        // With no handler the key is not taken.
        return onKey_ && onKey_({(detail & 1) != 0 ? TPeerKey::Tab : TPeerKey::Enter,
                                 static_cast<unsigned>(detail >> 1)});
      case EventKind::CloseRequest:
        // Only asks the program; the window stays up unless the handler hides or destroys it.
        if (onCloseRequest_) onCloseRequest_();
        return true;
      case EventKind::Activate:
        if (onActivate_) onActivate_();
        return true;
      default:
        return false;
    }
  }

 private:
  TPeerKeyEvent onKey_;
  TPeerEvent onCloseRequest_;
  TPeerEvent onActivate_;
};

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

}  // namespace web
