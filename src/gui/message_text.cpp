#include "message_text.h"

#include <vector>

#include "utf8.h"

std::string ErrorBoxText(std::string message) {
  if (!IsValidUtf8(message)) message = Latin1ToUtf8(message);
  if (!message.empty() && message.back() != '.') message += '.';
  return message +
         "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

namespace {

constexpr char32_t kLineBreak = U'\n';

// Unicode's white space.
bool IsBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Line breaks as kLineBreak, tabs and the Unicode line separators as blanks,
// other control characters as their pictures: ␀, ␁, ... and ␡.
char32_t Visible(char32_t c) {
  if (c == U'\r' || c == U'\n') return kLineBreak;
  if (c == U'\t' || c == 0x2028 || c == 0x2029) return U' ';
  if (c < 0x20) return 0x2400 + c;
  if (c == 0x7F) return 0x2421;
  return c;
}

}  // namespace

std::string FitMessageText(std::string_view text, std::string_view lineBreak) {
  constexpr std::size_t kHead = 600, kTail = 300, kRun = 80;
  constexpr std::size_t kHeadLines = 12, kTailLines = 7;

  std::u32string shown = Utf8ToUtf32(text);
  for (char32_t& c : shown) c = Visible(c);
  if (shown.size() > kHead + kTail + 100)
    shown = shown.substr(0, kHead) + U" … " + shown.substr(shown.size() - kTail);

  // Lines, with runs without blanks broken.
  std::vector<std::u32string> lines(1);
  std::size_t run = 0;
  for (const char32_t c : shown) {
    if (c == kLineBreak) {
      lines.emplace_back();
      run = 0;
      continue;
    }
    if (IsBlank(c)) {
      run = 0;
    } else if (++run > kRun) {
      lines.emplace_back();
      run = 1;
    }
    lines.back() += c;
  }
  if (lines.size() > kHeadLines + kTailLines + 1) {
    lines.erase(lines.begin() + kHeadLines, lines.end() - kTailLines);
    lines.insert(lines.begin() + kHeadLines, U"…");
  }

  std::string out;
  out.reserve(text.size() < 4096 ? text.size() + 64 : 4096);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += lineBreak;
    for (const char32_t c : lines[i]) AppendUtf8(out, c);
  }
  return out;
}
