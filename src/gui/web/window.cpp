// A top-level window: a panel on the page with a title bar (caption, close
// button) and a client area holding the controls.
#include <vector>

#include "control.h"

namespace web {
namespace {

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
    web_set_window_state(handle, static_cast<int>(state));
  }
  TWindowState WindowState() const override {
    return static_cast<TWindowState>(web_window_state(handle));
  }

  void Show() override {
    web_show(handle, 1);
    if (onActivate_) onActivate_();
  }
  void Hide() override { web_show(handle, 0); }

  void SetTabOrder(std::span<TFocusPeer* const> controls) override {
    std::vector<int> handles;
    for (TFocusPeer* control : controls) handles.push_back(HandleOf(*control));
    web_set_tab_order(handle, handles.data(), static_cast<int>(handles.size()));
  }
  void SetOnEnter(TPeerKeyEvent onEnter) override { onEnter_ = std::move(onEnter); }
  void SetOnCloseRequest(TPeerEvent onCloseRequest) override {
    onCloseRequest_ = std::move(onCloseRequest);
  }
  void SetOnActivate(TPeerEvent onActivate) override { onActivate_ = std::move(onActivate); }

  bool OnEvent(EventKind kind) override {
    switch (kind) {
      case EventKind::Enter:
        return onEnter_ && onEnter_();
      case EventKind::CloseRequest:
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
  TPeerKeyEvent onEnter_;
  TPeerEvent onCloseRequest_;
  TPeerEvent onActivate_;
};

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

}  // namespace web
