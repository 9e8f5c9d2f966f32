#pragma once

#include <cstddef>

// The page's side of the web backend (dom.js): DOM elements by handle. Strings
// go over as UTF-8 with their length, so that a NUL in them is kept.
extern "C" {
int web_new_window();
enum WebControlKind : int { kWebLabel = 0, kWebEdit = 1, kWebButton = 2 };
// 0 for a kind the page has no element for.
int web_new_control(int window, int kind);
void web_remove(int handle);
void web_set_bounds(int handle, int left, int top, int width, int height);
void web_bounds(int handle, int* leftTopWidthHeight);
void web_set_font(int handle, const char* family, int pixels, int includesLeading, int cyrillic,
                  int fixedPitch);
void web_set_text(int handle, const char* text, std::size_t length);
int web_text_length(int handle);
void web_text(int handle, char* buffer, int size);
// 0xRRGGBB, or -1 for the system's own colour.
void web_set_colors(int handle, int face, int text);
void web_set_label(int handle, int alignment, int wordWrap);
void web_set_focus_control(int handle, int control);
void web_set_announce_changes(int handle, int announce);
void web_fit_to_caption(int handle, int wordWrap, int* widthHeight);
void web_focus(int handle);
int web_focused(int handle);
void web_set_enabled(int handle, int enabled);
void web_set_hint(int handle, const char* hint, std::size_t length);
void web_show_as_default(int handle, int isDefault);
void web_set_frame(int handle, int sizeable, int systemMenu, int minimize, int maximize);
void web_set_window_state(int handle, int state);
int web_window_state(int handle);
void web_show(int handle, int shown);

// text: what is copied and read; shown: what is drawn. lineCells and
// tabCells: the line's and the tab stop's widths in characters.
void web_box_open(const char* caption, std::size_t captionLength, const char* text,
                  std::size_t textLength, const char* shown, std::size_t shownLength, int errorIcon,
                  int lineCells, int tabCells);
// role: 0 OK, 1 Cancel
void web_box_button(const char* caption, std::size_t captionLength, int role);
void web_box_show(int defaultButton, int escapeButton);
// The index of the button chosen, or -1 while none is.
int web_box_answer();
// Waits, with the program's stack put aside (ASYNCIFY), until the box is
// answered, and returns the answer; the page goes on meanwhile.
int web_box_wait();
void web_box_close();
}
