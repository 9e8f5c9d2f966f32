// The error box's text, how a box shows any text so that it fits, and how it
// draws the control characters in it.
#include "message_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "expected_texts.h"

namespace {

// Checks three text functions, each with a table of rows: a rule, an input and the exact string
// expected. ErrorBoxText completes a message and adds the fixed closing lines, FitMessageText
// shortens a text too tall for the box, and ShownBoxText replaces control characters. The rule
// names the test and is printed on failure. Inputs are std::string, so they can hold NUL bytes,
// which need an explicit length.
struct TextRow {
  const char* rule;
  std::string message;
  std::string text;
};
std::ostream& operator<<(std::ostream& os, const TextRow& r) {
  return os << r.rule;
}

class ErrorBoxTextTest : public testing::TestWithParam<TextRow> {};

TEST_P(ErrorBoxTextTest, MessageWithFullStopThenTheTwoLines) {
  EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().text);
}

// Must stay above kTextRows: objects in one file are initialized in order, and the rows copy this
// string.
const std::string kTail(kErrorBoxTail);
// The byte E9 alone is not valid UTF-8, so the whole message is read as Latin-1 and é becomes C3
// A9. The NUL row grows from 3 bytes to 4 by its full stop.
const TextRow kTextRows[] = {
    {"full_stop_added", "\"x\" is an invalid float", "\"x\" is an invalid float." + kTail},
    {"no_second_full_stop", "Done.", "Done." + kTail},
    {"empty_message_only_the_lines", "", kTail},
    {"invalid_utf8_read_as_latin1", "caf\xE9", "caf\xC3\xA9." + kTail},
    {"nul_kept", std::string("a\0b", 3), std::string("a\0b.", 4) + kTail},
};
INSTANTIATE_TEST_SUITE_P(Texts, ErrorBoxTextTest, testing::ValuesIn(kTextRows),
                         [](const auto& info) { return std::string(info.param.rule); });

struct FitRow {
  const char* rule;
  std::string text;
  std::string shown;
};
std::ostream& operator<<(std::ostream& os, const FitRow& r) {
  return os << r.rule;
}

class FitMessageTextTest : public testing::TestWithParam<FitRow> {};

TEST_P(FitMessageTextTest, KeepsTheTextWhereTheBoxFitsAndCutsTheMiddleElse) {
  EXPECT_EQ(FitMessageText(GetParam().text), GetParam().shown);
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The break goes between numbers, not after the last: 1 to 3 with "\n" gives "1\n2\n3".
std::string Lines(int from, int to, const std::string& lineBreak) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (i > from ? lineBreak : "") + std::to_string(i);
  return out;
}

std::vector<FitRow> FitRows() {
  const std::string errorText = "\"x\" is an invalid float." + kTail;
  const std::string row(80, 'a');
  const std::string longLine = Repeated("0123456789", 160) + "!";  // 1601 cells: 21 rows
  // A box holds 20 rows of 80 cells. Beyond that, 12 rows, a line with the ellipsis and 7 rows
  // remain: of 21 lines, 13 and 14 go. In longLine that is 960 cells and 560 cells. An emoji takes
  // two cells, so 480 of them fill the first 12 rows. Literals such as "a\xFF" "b" are split
  // because b is a hex digit and would join the escape.
  return {
      {"error_box_text_as_it_is", errorText, errorText},
      {"tabs_and_line_separators_as_typed", "a\tb\u2028c\u2029d", "a\tb\u2028c\u2029d"},
      {"control_characters_as_typed", std::string("\0\x01\x1f\x7f", 4),
       std::string("\0\x01\x1f\x7f", 4)},
      {"markup_as_typed", "<b>bold</b>", "<b>bold</b>"},
      {"malformed_utf8_as_replacement",
       "a\xFF"
       "b",
       "a\uFFFDb"},
      {"truncated_sequence_is_one_replacement",
       "a\xE2\x82"
       "b",
       "a\uFFFDb"},
      {"one_line_of_20_rows_kept", Repeated(row, 20), Repeated(row, 20)},
      {"20_lines_kept", Lines(1, 20, "\r"), Lines(1, 20, "\r")},
      {"cr_lf_is_one_break", Lines(1, 20, "\r\n"), Lines(1, 20, "\r\n")},
      {"a_long_line_counts_the_rows_it_wraps_into",
       Repeated(row + "\r", 10) + Repeated(row, 10) + "b",
       Repeated(row + "\r", 10) + Repeated(row, 2) + "\r…\r" + Repeated(row, 6) + row.substr(1) +
           "b"},
      {"unicode_line_separators_end_lines", Lines(1, 21, "\u2028"),
       Lines(1, 12, "\u2028") + "\u2028…\u2028" + Lines(15, 21, "\u2028")},
      {"21_lines_middle_left_out", Lines(1, 21, "\n"),
       Lines(1, 12, "\n") + "\n…\n" + Lines(15, 21, "\n")},
      {"21_rows_in_one_line_cut_in_its_middle", longLine,
       longLine.substr(0, 960) + "\r…\r" + longLine.substr(longLine.size() - 560)},
      {"wide_characters_take_two_cells", Repeated("😀", 800) + "\r" + Repeated("😀", 1),
       Repeated("😀", 480) + "\r…\r" + Repeated("😀", 240) + "\r" + "😀"},
      {"cyrillic_takes_one_cell", Repeated("ж", 1600), Repeated("ж", 1600)},
  };
}
INSTANTIATE_TEST_SUITE_P(Texts, FitMessageTextTest, testing::ValuesIn(FitRows()),
                         [](const auto& info) { return std::string(info.param.rule); });

struct ShownRow {
  const char* rule;
  std::string text;
  std::string shown;
};
std::ostream& operator<<(std::ostream& os, const ShownRow& r) {
  return os << r.rule;
}

class ShownBoxTextTest : public testing::TestWithParam<ShownRow> {};

TEST_P(ShownBoxTextTest, DrawsControlCharactersAsTheirPictures) {
  EXPECT_EQ(ShownBoxText(GetParam().text), GetParam().shown);
}

// The picture is U+2400 plus the code, so 1B becomes U+241B; DEL has its own, U+2421. Tab, CR and
// LF are exempt because they lay out the text.
const ShownRow kShownRows[] = {
    {"line_breaks_and_tabs_as_they_are", "a\r\nb\rc\nd\te", "a\r\nb\rc\nd\te"},
    {"nul_and_c0_as_pictures", std::string("\0\x01\x1b\x1f", 4), "␀␁␛␟"},
    {"vertical_tab_and_form_feed_as_pictures", "a\vb\fc", "a␋b␌c"},
    {"del_as_its_picture", "x\x7f", "x␡"},
    {"other_text_untouched", "Жж ✓ \"12\" <b>", "Жж ✓ \"12\" <b>"},
};
INSTANTIATE_TEST_SUITE_P(Texts, ShownBoxTextTest, testing::ValuesIn(kShownRows),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
