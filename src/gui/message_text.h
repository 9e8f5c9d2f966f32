#pragma once

#include <string>
#include <string_view>

// The texts of the error box.

// The error box's text for an error's message: the message (read as Latin-1
// if it is not UTF-8) with a full stop, then the two lines about OK and
// Cancel, with CRs between.
std::string ErrorBoxText(std::string message);

// A message box's text as the box is given it: the text itself wherever the
// box can fit on a screen, so that what the user copies from it and what a
// screen reader reads is what was written. A box fits when its text lays out
// in at most kBoxLines lines of kBoxLineCells character cells (a line that
// is longer wraps and counts as the lines it wraps into; CR, LF, CR LF and
// the other characters some system breaks a line at each end one; a tab
// takes kBoxTabCells cells, a wide character two). The backends lay the box
// out with the same numbers (TBoxRequest). A longer text is shortened in the middle: its first
// lines and its last ones are kept, joined by a line holding "…", so that the box and its buttons
// stay on the screen. Malformed UTF-8 shows as U+FFFD.
inline constexpr int kBoxLines = 20;
inline constexpr int kBoxLineCells = 80;
inline constexpr int kBoxTabCells = 8;
std::string FitMessageText(std::string_view text);

// The box's text as drawn: line breaks and tabs as they are, and each other
// control character as its picture (U+2400 to U+241F, U+2421 for DEL), so
// that none shows as nothing. Every backend draws this; where its system
// lets the two differ, what is copied and read is the text itself.
std::string ShownBoxText(std::string_view text);
