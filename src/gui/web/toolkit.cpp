// The web system: the page's events handed to the peers, the loop left to
// the browser, and the message box, an HTML <dialog> the program waits on.
#include <emscripten.h>

#include <map>
#include <string>
#include <utility>

#include "control.h"
#include "errors.h"

namespace web {

std::unique_ptr<TWindowPeer> NewWindow();

namespace {

TToolkitSetup setup;
std::map<int, EventTarget*> targets;
bool loopLeftToBrowser = false;
bool quitting = false;

// Set by the test driver, maybe before this file's objects are made.
std::function<void()>& OnBoxUp() {
  static std::function<void()> onBoxUp;
  return onBoxUp;
}

class Toolkit final : public TToolkitPeer {
 public:
  explicit Toolkit(const TToolkitSetup& s) { setup = s; }
  ~Toolkit() override { quitting = false; }

  std::unique_ptr<TWindowPeer> NewWindow() override { return web::NewWindow(); }
  // The browser runs the loop: the program's start returns to it, and the
  // runtime stays for the page's events. The program ends (Quit) through
  // exit, which the page sees (Module.quit).
  void RunLoop() override {
    if (quitting) return;
    loopLeftToBrowser = true;
    emscripten_exit_with_live_runtime();
  }
  // The page's events are handled as they come: none waits in a queue.
  void ProcessMessages() override {}
  void Quit() override { quitting = true; }
  // The page captures no pointer of its own.
  void ReleaseMouseCapture() override {}

  std::size_t ShowMessageBox(const TBoxRequest& box) override {
    web_box_open(box.Caption.data(), box.Caption.size(), box.Text.data(), box.Text.size(),
                 box.Shown.data(), box.Shown.size(), box.Icon == TBoxIcon::Error, box.LineCells,
                 box.TabCells);
    for (const TBoxButton& button : box.Buttons)
      web_box_button(button.Caption.data(), button.Caption.size(),
                     button.Role == TBoxButtonRole::Cancel ? 1 : 0);
    web_box_show(static_cast<int>(box.DefaultButton), static_cast<int>(box.EscapeButton));
    if (OnBoxUp()) RunGuarded(setup, OnBoxUp());
    int answer = web_box_answer();
    if (answer < 0) answer = web_box_wait();
    web_box_close();
    if (answer < 0 || static_cast<std::size_t>(answer) >= box.Buttons.size())
      return box.EscapeButton;
    return static_cast<std::size_t>(answer);
  }
};

}  // namespace

const TToolkitSetup& Setup() {
  return setup;
}

void Register(EventTarget& target) {
  targets[target.handle] = &target;
}
void Unregister(EventTarget& target) {
  targets.erase(target.handle);
}

int ToCss(const std::optional<TRgb>& rgb) {
  if (!rgb) return -1;
  return rgb->Red << 16 | rgb->Green << 8 | rgb->Blue;
}

int NewControlElement(int window, WebControlKind kind) {
  const int element = web_new_control(window, kind);
  if (element == 0)
    throw Exception("The page cannot make a control of kind " + std::to_string(kind));
  return element;
}

int HandleOf(const TControlPeer& peer) {
  return dynamic_cast<const EventTarget&>(peer).handle;
}

void OnMessageBoxUp(std::function<void()> whileUp) {
  OnBoxUp() = std::move(whileUp);
}

}  // namespace web

// The page's events, from dom.js: an element's handle, what happened and
// its detail (EventKind). Returns 1 where the event was taken.
extern "C" EMSCRIPTEN_KEEPALIVE int project1_web_event(int handle, int kind, int detail) {
  int taken = 0;
  RunGuarded(web::setup, [&] {
    const auto found = web::targets.find(handle);
    if (found != web::targets.end() &&
        found->second->OnEvent(static_cast<web::EventKind>(kind), detail))
      taken = 1;
  });
  // The program ended while the browser runs its loop: the runtime goes.
  if (web::quitting && web::loopLeftToBrowser) emscripten_force_exit(0);
  return taken;
}

std::unique_ptr<TToolkitPeer> NewToolkitPeer(const TToolkitSetup& setup) {
  return std::make_unique<web::Toolkit>(setup);
}
