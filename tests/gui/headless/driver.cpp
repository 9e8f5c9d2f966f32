// The window tests' driver on the headless backend: what the user does is
// queued as the system's input and handled by the event loop; the message
// box is answered from the backend's own hook, while it is up.
#include "driver.h"

#include "application.h"
#include "native.h"

namespace driver {

namespace {

// Turns what a user does, and what a test wants to see, into calls on the headless backend.
// Actions queue input there and then run the application's message loop, so the input is handled
// by the time they return. Queries cast a control's peer to its headless type and read the state
// straight from it. Message boxes work the other way round: a hook is registered beforehand, and
// when a box comes up it records the box in the caller's structure and picks the answer.
template <class State>
State& NativeOf(const TControl& control) {
  // The reference cast throws std::bad_cast when the peer is of another type, so a wrong State
  // cannot yield a reference.
  return dynamic_cast<State&>(control.Peer());
}

headless::Key ToHeadless(Key key) {
  switch (key) {
    case Key::Return:
      return headless::Key::Return;
    case Key::KeypadEnter:
      return headless::Key::KeypadEnter;
    case Key::Tab:
      return headless::Key::Tab;
    case Key::Escape:
      return headless::Key::Escape;
  }
  return headless::Key::Escape;
}

}  // namespace

bool ShowAndWait(TForm& form) {
  form.Show();
  Application->ProcessMessages();
  auto& window = NativeOf<headless::Window>(form);
  return window.visible && headless::ActiveWindow() == &window;
}

void PressKey(TControl& target, Key key, unsigned modifiers) {
  // The focus is set anew for each key, so the key goes to target wherever the previous one left
  // the focus.
  if (auto* focusable = dynamic_cast<headless::Focusable*>(&target.Peer()))
    headless::Focus(focusable);
  else
    headless::Focus(nullptr);  // the window itself, no control focused
  headless::PostKey(ToHeadless(key), modifiers);
  Application->ProcessMessages();
}

void Click(TButton& button) {
  headless::PostClick(NativeOf<headless::Button>(button));
  Application->ProcessMessages();
}

void ProcessEvents() {
  Application->ProcessMessages();
}

void MinimizeAndRestore(TForm& form) {
  auto& window = NativeOf<headless::Window>(form);
  // Both are queued before the loop runs, the minimize first.
  headless::PostMinimize(window);
  headless::PostRestore(window);
  Application->ProcessMessages();
}

ShownFont FontOf(const TControl& control) {
  const TPeerFont& font = NativeOf<headless::Control>(control).font;
  return {.family = font.Family,
          .characterHeight = font.IncludesLeading ? 0 : font.Pixels,
          .cyrillic = font.Script == TFontScript::Cyrillic,
          .fixedPitch = font.Pitch == TFontPitch::fpFixed,
          .quality = font.Quality};
}

bool AnnouncesChanges(const TLabel& label) {
  return NativeOf<headless::Label>(label).announceChanges;
}

bool ShownAsDefault(const TButton& button) {
  return NativeOf<headless::Button>(button).shownAsDefault;
}

ShownFrame FrameOf(const TForm& form) {
  const TPeerFrame& frame = NativeOf<headless::Window>(form).frame;
  return {frame.Sizeable, frame.SystemMenu, frame.Minimize, frame.Maximize};
}

void OnNextMessageBox(Answer answer, ShownBox* seen, std::function<void()> whileUp) {
  // Runs later, when a box comes up: the pointer seen is copied, not what it points to, so that
  // structure must still exist then.
  headless::OnNextMessageBox([=](const headless::ShownBox& box) -> std::size_t {
    const TBoxRequest& request = box.request;
    seen->caption = request.Caption;
    seen->text = request.Text;
    for (const TBoxButton& button : request.Buttons) seen->buttons.push_back(button.Caption);
    if (request.DefaultButton < request.Buttons.size())
      seen->defaultButton = request.Buttons[request.DefaultButton].Caption;
    seen->errorIcon = request.Icon == TBoxIcon::Error;
    seen->modal = box.ownerBlocked;
    // Comes after seen is filled and before the answer is chosen, so the callback can already read
    // the record.
    if (whileUp) whileUp();
    auto withRole = [&](TBoxButtonRole role) {
      // The first match wins; with one button and no match the result is 1, past the last index 0.
      for (std::size_t i = 0; i < request.Buttons.size(); ++i)
        if (request.Buttons[i].Role == role) return i;
      return request.Buttons.size();  // none: not an answer
    };
    switch (answer) {
      case Answer::OkButton:
        return withRole(TBoxButtonRole::Ok);
      case Answer::ReturnKey:
        return request.DefaultButton;
      case Answer::CancelButton:
        return withRole(TBoxButtonRole::Cancel);
      case Answer::EscapeKey:
      case Answer::CloseButton:
        return request.EscapeButton;
    }
    return request.EscapeButton;
  });
}

}  // namespace driver
