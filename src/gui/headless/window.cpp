// A top-level window: its frame, its state and the controls on it.
#include "control.h"

namespace headless {
namespace {

class WindowPeer final : public ControlPeer<TWindowPeer, Window> {
 public:
  WindowPeer() { RegisterWindow(*this); }
  ~WindowPeer() override { UnregisterWindow(*this); }

  std::unique_ptr<TLabelPeer> NewLabel() override { return headless::NewLabel(*this); }
  std::unique_ptr<TEditPeer> NewEdit() override { return headless::NewEdit(*this); }
  std::unique_ptr<TButtonPeer> NewButton() override { return headless::NewButton(*this); }

  void SetCaption(const std::string& caption) override { this->caption = caption; }
  void SetColors(const TPeerColors& colors) override { this->colors = colors; }
  void SetFrame(const TPeerFrame& frame) override { this->frame = frame; }
  void SetWindowState(TWindowState state) override { this->state = state; }
  TWindowState WindowState() const override { return state; }

  void Show() override {
    visible = true;
    WindowShown(*this);
  }
  void Hide() override {
    visible = false;
    WindowHidden(*this);
  }

  // The system has no dialog navigation: Tab goes to the window (onKey).
  void SetTabOrder(std::span<TFocusPeer* const>) override {}
  void SetOnKey(TPeerKeyEvent onKey) override { this->onKey = std::move(onKey); }
  void SetOnCloseRequest(TPeerEvent onCloseRequest) override {
    this->onCloseRequest = std::move(onCloseRequest);
  }
  void SetOnActivate(TPeerEvent onActivate) override { this->onActivate = std::move(onActivate); }
};

}  // namespace

std::unique_ptr<TWindowPeer> NewWindow() {
  return std::make_unique<WindowPeer>();
}

}  // namespace headless
