#pragma once

#include <functional>
#include <string>
#include <vector>

#include "peers.h"

// The headless backend's native objects: plain state that a window system
// would keep, and the user's side of that system (keys, clicks, a message
// box's answer), for the backend's test driver. It draws nothing and needs
// no display, and has no dialog navigation of its own: Tab goes to the
// window. It is also the model a new backend starts from.
namespace headless {

class Window;

// What the system keeps of every control.
class Control {
 public:
  virtual ~Control() = default;
  Window* window = nullptr;  // the one it sits on; nullptr for a window
  TBounds bounds;
  TPeerFont font;
};

class Focusable : public Control {
 public:
  bool enabled = true;
  TPeerEvent onFocus;
};

class Label : public Control {
 public:
  std::string caption;
  TAlignment alignment = TAlignment::taLeftJustify;
  bool wordWrap = false;
  TPeerColors colors;
  Focusable* names = nullptr;    // the control it names for screen readers
  bool announceChanges = false;  // a live region: new captions are read out
};

class Edit : public Focusable {
 public:
  std::string text;
};

class Button : public Focusable {
 public:
  std::string caption;
  TPeerColors colors;
  std::string hint;
  bool shownAsDefault = false;
  TPeerEvent onClick;
};

class Window : public Control {
 public:
  std::string caption;
  TPeerColors colors;
  TPeerFrame frame;
  TWindowState state = TWindowState::wsNormal;
  bool visible = false;
  // False while a message box is up: the window takes no input.
  bool enabled = true;
  std::vector<Control*> controls;  // in creation order
  TPeerKeyEvent onKey;
  TPeerEvent onCloseRequest;
  TPeerEvent onActivate;
};

// --- the system's state ---

// The window that takes the keyboard, and its control with the focus.
Window* ActiveWindow();
Focusable* FocusedControl();
// Gives the focus as the system would: to a control of a shown window, which
// then becomes the active window.
void Focus(Focusable* control);

// --- what the user does: queued, and handled by the event loop ---

enum class Key { Return, KeypadEnter, Tab, Escape, Space };
enum Modifier : unsigned {
  kNone = 0,
  kShift = pmShift,
  kCtrl = pmCtrl,
  kAlt = pmAlt,
  kMeta = pmMeta
};

// A key pressed where the focus is (or on the active window, with no control
// focused). Dropped while a message box is up.
void PostKey(Key key, unsigned modifiers = kNone);
// A click in the middle of the button.
void PostClick(Button& button);
// The window's close button.
void PostCloseRequest(Window& window);
// The window minimised, and restored.
void PostMinimize(Window& window);
void PostRestore(Window& window);

// --- the message box ---

struct ShownBox {
  TBoxRequest request;
  bool ownerBlocked = false;  // whether the windows took no input meanwhile
};
// Answers the next message box when it comes up: the index of a button of
// the request. While it runs the box is up.
void OnNextMessageBox(std::function<std::size_t(const ShownBox&)> answer);
// With no answer waiting, a box is answered as by Esc.

}  // namespace headless
