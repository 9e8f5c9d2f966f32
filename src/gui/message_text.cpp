#include "message_text.h"

#include <algorithm>
#include <vector>

#include "utf8.h"

std::string ErrorBoxText(std::string message) {
  if (!IsValidUtf8(message)) message = Latin1ToUtf8(message);
  if (!message.empty() && message.back() != '.') message += '.';
  return message +
         "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

namespace {

// The lines a shortened text keeps of its start and of its end; the one
// between them says that the middle is left out.
constexpr int kHeadLines = 12;
constexpr int kTailLines = kBoxLines - kHeadLines - 1;

// Character cells: a tab up to a tab stop's, East Asian wide characters
// and emoji two, combining marks none.
int Cells(char32_t c) {
  if (c == U'\t') return kBoxTabCells;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || c >= 0x20000)
    return 2;
  return 1;
}

// A line of the text, without its break, and the break after it.
struct Line {
  std::u32string text;
  std::u32string end;  // "\r", "\n", "\r\n", or empty for the last line
  int cells = 0;
  int Rows() const { return std::max(1, (cells + kBoxLineCells - 1) / kBoxLineCells); }
};

// What ends a line on one system or another: CR, LF, and vertical tab, form
// feed, next line and the Unicode line and paragraph separators.
bool EndsLine(char32_t c) {
  return (c >= U'\n' && c <= U'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::vector<Line> SplitLines(const std::u32string& text) {
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (EndsLine(c)) {
      lines.back().end = c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n'
                             ? (++i, std::u32string(U"\r\n"))
                             : std::u32string(1, c);
      lines.emplace_back();
      continue;
    }
    lines.back().text += c;
    lines.back().cells += Cells(c);
  }
  return lines;
}

// The first (or, from the end, the last) code points of a line that take at
// most so many cells.
std::u32string Prefix(const std::u32string& text, int cells) {
  std::size_t n = 0;
  for (int used = 0; n < text.size() && used + Cells(text[n]) <= cells; ++n) used += Cells(text[n]);
  return text.substr(0, n);
}
std::u32string Suffix(const std::u32string& text, int cells) {
  std::size_t n = text.size();
  for (int used = 0; n > 0 && used + Cells(text[n - 1]) <= cells; --n) used += Cells(text[n - 1]);
  return text.substr(n);
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace

std::string FitMessageText(std::string_view text) {
  const std::u32string points = Utf8ToUtf32(text);
  const std::vector<Line> lines = SplitLines(points);
  int rows = 0;
  for (const Line& line : lines) rows += line.Rows();
  if (rows <= kBoxLines) return IsValidUtf8(text) ? std::string(text) : ToUtf8(points);

  // The break the text itself uses, for the line that says what is left out.
  std::u32string lineBreak = U"\r";
  for (const Line& line : lines)
    if (!line.end.empty()) {
      lineBreak = line.end;
      break;
    }

  std::u32string head;
  int headRows = 0;
  for (const Line& line : lines) {
    if (headRows == kHeadLines) break;
    if (headRows + line.Rows() > kHeadLines) {
      head += Prefix(line.text, (kHeadLines - headRows) * kBoxLineCells);
      break;
    }
    head += line.text + line.end;
    headRows += line.Rows();
  }
  std::u32string tail;
  int tailRows = 0;
  for (auto line = lines.rbegin(); line != lines.rend() && tailRows < kTailLines; ++line) {
    if (tailRows + line->Rows() > kTailLines) {
      tail = Suffix(line->text, (kTailLines - tailRows) * kBoxLineCells) + line->end + tail;
      break;
    }
    tail = line->text + line->end + tail;
    tailRows += line->Rows();
  }
  // The head ends inside a line, or after a break; either way "…" stands on
  // a line of its own.
  if (!head.empty() && !EndsLine(head.back())) head += lineBreak;
  return ToUtf8(head + U"…" + lineBreak + tail);
}

std::string ShownBoxText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  // A control character is one byte, never part of a longer UTF-8 sequence.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n' || byte == '\t' || (byte >= 0x20 && byte != 0x7F))
      shown += c;
    else
      AppendUtf8(shown, byte == 0x7F ? U'\u2421' : static_cast<char32_t>(0x2400 + byte));
  }
  return shown;
}
