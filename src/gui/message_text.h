#pragma once

#include <string>
#include <string_view>

// The texts of the error box.

// The error box's text for an error's message: the message (read as Latin-1
// if it is not UTF-8) with a full stop, then the two lines about OK and
// Cancel, with CRs between.
std::string ErrorBoxText(std::string message);

// A message box's text as the box shows it, so that the box fits on any
// screen: each CR or LF a line break (written as lineBreak); tabs as blanks
// and other control characters as their pictures (an entry may hold any); an
// overlong text cut in the middle; runs without blanks broken every 80
// characters; and at most 20 lines, the middle ones left out. Malformed UTF-8
// shows as U+FFFD.
std::string FitMessageText(std::string_view text, std::string_view lineBreak);
