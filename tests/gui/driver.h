#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms.h"

// What the window tests need of a backend beyond the toolkit's public
// interface: real keys and clicks, waiting for the window system, and a look
// at the message box while it is up. Each backend's tests have one
// (qt/driver.cpp, win32/driver.cpp); the tests themselves are the same for
// every backend.
namespace driver {

enum class Key { Return, KeypadEnter, Tab, Escape };
enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Shows the window and waits until it is up and active.
bool ShowAndWait(TForm& form);
// A key press and release, sent where the keyboard focus is after giving it
// to target (a window: to the window itself, with no control focused).
void PressKey(TControl& target, Key key, unsigned modifiers = kNone);
// A left click in the middle of the button.
void Click(TButton& button);
// Handles what the window system has queued.
void ProcessEvents();

// What a message box showed. The text has "\n" line breaks.
struct ShownBox {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // as labelled, "&OK" with its access key
  std::string defaultButton;
  bool errorIcon = false;
  bool modal = false;  // the program's other windows take no input
};

enum class Answer { OkButton, ReturnKey, CancelButton, EscapeKey, CloseButton };

// Once the next message box is up: records it in seen, runs whileUp, then
// answers it. seen->caption stays empty if no box came.
void OnNextMessageBox(Answer answer, ShownBox* seen, std::function<void()> whileUp = {});

}  // namespace driver
