// The error box's text, and how a box shows any text so that it fits.
#include "message_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "expected_texts.h"

namespace {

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

const std::string kTail(kErrorBoxTail);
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
  std::string lineBreak;
  std::string shown;
};
std::ostream& operator<<(std::ostream& os, const FitRow& r) {
  return os << r.rule;
}

class FitMessageTextTest : public testing::TestWithParam<FitRow> {};

TEST_P(FitMessageTextTest, ShowsTheTextSoThatTheBoxFits) {
  EXPECT_EQ(FitMessageText(GetParam().text, GetParam().lineBreak), GetParam().shown);
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string Lines(int from, int to, const std::string& lineBreak) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (i > from ? lineBreak : "") + std::to_string(i);
  return out;
}

std::vector<FitRow> FitRows() {
  const std::string a80(80, 'a'), b80(80, 'b');
  return {
      {"short_text_as_it_is", "\"x\" is an invalid float." + kTail, "\r",
       "\"x\" is an invalid float." + kTail},
      {"each_cr_and_lf_a_line_break", "a\rb\nc\r\nd", "\n", "a\nb\nc\n\nd"},
      {"tabs_and_line_separators_as_blanks", "a\tb\u2028c\u2029d", "\n", "a b c d"},
      {"controls_as_their_pictures", std::string("\0\x01\x1f\x7f", 4), "\n", "␀␁␟␡"},
      {"malformed_utf8_as_replacement",
       "a\xFF"
       "b",
       "\n", "a\uFFFDb"},
      {"run_of_80_kept", a80, "\n", a80},
      {"run_of_81_broken", a80 + "b", "\n", a80 + "\nb"},
      {"blank_starts_a_new_run", a80 + " " + b80, "\n", a80 + " " + b80},
      {"cyrillic_counted_in_characters", Repeated("ж", 81), "\n", Repeated("ж", 80) + "\nж"},
      {"exactly_1000_characters_not_cut", Repeated("0123456789 ", 90) + "0123456789", "\n",
       Repeated("0123456789 ", 90) + "0123456789"},
      {"over_1000_characters_cut_in_the_middle",
       Repeated("a ", 300) + Repeated("m ", 100) + Repeated("z ", 150) + "!", "\n",
       Repeated("a ", 300) + " … " + " " + Repeated("z ", 149) + "!"},
      {"20_lines_kept", Lines(1, 20, "\n"), "\n", Lines(1, 20, "\n")},
      {"21_lines_middle_left_out", Lines(1, 21, "\n"), "\r",
       Lines(1, 12, "\r") + "\r…\r" + Lines(15, 21, "\r")},
  };
}
INSTANTIATE_TEST_SUITE_P(Texts, FitMessageTextTest, testing::ValuesIn(FitRows()),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
