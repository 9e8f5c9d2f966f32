#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui.h"

// What the window tests need of a backend beyond the toolkit's public
// interface: real keys and clicks, waiting for the window system, a look at
// the message box while it is up, and what the system's own objects show.
// Each backend's tests have one (<backend>/driver.cpp); the tests themselves
// are the same for every backend.
namespace driver {

enum class Key { Return, KeypadEnter, Tab, Escape };
// kMeta: the key Windows names after itself (Super, Command).
enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };

// Shows the window and waits until it is up and active.
bool ShowAndWait(TForm& form);
// A key press and release, sent where the keyboard focus is after giving it
// to target (a window: to the window itself, with no control focused).
void PressKey(TControl& target, Key key, unsigned modifiers = kNone);
// A left click in the middle of the button.
void Click(TButton& button);
// Handles what the window system has queued.
void ProcessEvents();
// The window minimised and restored, as the user does with its title bar's
// button and the task bar; returns once it is active again.
void MinimizeAndRestore(TForm& form);

// A control's font as the system resolved it.
struct ShownFont {
  std::string family;
  int characterHeight = 0;  // pixels, without the internal leading
  bool cyrillic = false;    // chosen to cover the Cyrillic script
  bool fixedPitch = false;
  std::optional<TFontQuality> quality;  // where the system has the notion
};
ShownFont FontOf(const TControl& control);

// Whether the system draws the button as its window's default one, the one
// the system's own Enter presses.
bool ShownAsDefault(const TButton& button);

// A window's frame as the system has it.
struct ShownFrame {
  bool sizeable = false;
  bool systemMenu = false;
  bool minimize = false;
  bool maximize = false;
  bool operator==(const ShownFrame&) const = default;
};
ShownFrame FrameOf(const TForm& form);

// Whether the system tells screen readers of each new caption of the label,
// for them to read out wherever the focus is (a live region), as far as the
// system shows it: its marking, or the notice it sends of a new caption.
bool AnnouncesChanges(const TLabel& label);

// What a message box showed, as the system holds it: its text is what the
// user copies from it and a screen reader reads.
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
