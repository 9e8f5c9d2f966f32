// The headless system: which window is active and which control has the
// focus, the queue of what the user does, the event loop and the message
// box.
#include <deque>
#include <utility>

#include "control.h"

namespace headless {

std::unique_ptr<TWindowPeer> NewWindow();

namespace {

TToolkitSetup setup;
std::vector<Window*> windows;
Window* active = nullptr;
Focusable* focused = nullptr;
std::deque<TPeerEvent> queue;
bool quitting = false;
std::function<std::size_t(const ShownBox&)> nextAnswer;

void Activate(Window* window) {
  active = window;
  if (window != nullptr && window->onActivate) window->onActivate();
}

void Press(Button& button) {
  if (button.enabled && button.onClick) button.onClick();
}

void HandleKey(Key key, unsigned modifiers) {
  Window* window = active;
  if (window == nullptr || !window->enabled || !window->visible) return;
  // The modifiers have the seam's values.
  switch (key) {
    case Key::Tab:
      if (window->onKey) window->onKey({TPeerKey::Tab, modifiers});
      return;
    case Key::Return:
    case Key::KeypadEnter:
      if (window->onKey && window->onKey({TPeerKey::Enter, modifiers})) return;
      // A key the window leaves presses the focused button, as a dialog
      // would.
      if (auto* button = dynamic_cast<Button*>(focused)) Press(*button);
      return;
    case Key::Space:
      if (auto* button = dynamic_cast<Button*>(focused)) Press(*button);
      return;
    case Key::Escape:
      return;
  }
}

void Post(TPeerEvent event) {
  queue.push_back(std::move(event));
}

// Takes the next event off the queue and handles it; false when there is
// none.
bool DispatchOne() {
  if (queue.empty()) return false;
  TPeerEvent event = std::move(queue.front());
  queue.pop_front();
  RunGuarded(setup, [&] { event(); });
  return true;
}

class Toolkit final : public TToolkitPeer {
 public:
  explicit Toolkit(const TToolkitSetup& s) { setup = s; }
  ~Toolkit() override {
    queue.clear();
    nextAnswer = nullptr;
    active = nullptr;
    focused = nullptr;
  }

  std::unique_ptr<TWindowPeer> NewWindow() override { return headless::NewWindow(); }
  // With no user, nothing can happen once the queue is empty: the loop ends
  // then, or on Quit.
  void RunLoop() override {
    while (!quitting && DispatchOne()) {
    }
    quitting = false;
  }
  void ProcessMessages() override {
    while (DispatchOne()) {
    }
  }
  void Quit() override { quitting = true; }
  void ReleaseMouseCapture() override {}

  std::size_t ShowMessageBox(const TBoxRequest& box) override {
    Window* owner = active;
    Focusable* hadFocus = focused;
    for (Window* window : windows) window->enabled = false;
    ShownBox shown{box, owner == nullptr || !owner->enabled};
    std::size_t answer = box.EscapeButton;
    if (auto answering = std::exchange(nextAnswer, nullptr)) answer = answering(shown);
    for (Window* window : windows) window->enabled = true;
    if (answer >= box.Buttons.size()) answer = box.EscapeButton;
    // Back to the window and the control that had the focus.
    if (owner != nullptr && owner->visible) {
      active = owner;
      if (hadFocus != nullptr) Focus(hadFocus);
    }
    return answer;
  }
};

}  // namespace

const TToolkitSetup& Setup() {
  return setup;
}

Window* ActiveWindow() {
  return active;
}
Focusable* FocusedControl() {
  return focused;
}

void Focus(Focusable* control) {
  if (control == nullptr) {
    focused = nullptr;
    return;
  }
  if (control->window == nullptr || !control->window->visible || !control->enabled) return;
  active = control->window;
  if (focused == control) return;
  focused = control;
  if (control->onFocus) control->onFocus();
}

void RegisterWindow(Window& window) {
  windows.push_back(&window);
}
void UnregisterWindow(Window& window) {
  WindowHidden(window);
  std::erase(windows, &window);
}
void WindowShown(Window& window) {
  Activate(&window);
}
void WindowHidden(Window& window) {
  if (focused != nullptr && focused->window == &window) focused = nullptr;
  if (active == &window) active = nullptr;
}

void PostKey(Key key, unsigned modifiers) {
  Post([key, modifiers] { HandleKey(key, modifiers); });
}

void PostClick(Button& button) {
  Post([&button] {
    if (button.window == nullptr || !button.window->enabled || !button.enabled) return;
    Focus(&button);
    Press(button);
  });
}

void PostCloseRequest(Window& window) {
  Post([&window] {
    if (window.enabled && window.onCloseRequest) window.onCloseRequest();
  });
}

void PostMinimize(Window& window) {
  Post([&window] {
    window.state = TWindowState::wsMinimized;
    if (active == &window) {
      active = nullptr;
      focused = nullptr;
    }
  });
}

void PostRestore(Window& window) {
  Post([&window] {
    window.state = TWindowState::wsNormal;
    if (window.visible) Activate(&window);
  });
}

void OnNextMessageBox(std::function<std::size_t(const ShownBox&)> answer) {
  nextAnswer = std::move(answer);
}

}  // namespace headless

std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup) {
  return std::make_unique<headless::Toolkit>(setup);
}
