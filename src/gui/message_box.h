#pragma once

// Message box styles and answers, with the values programs ask for them by:
// style 17 is OK and Cancel with the error icon.
enum class TMessageBoxStyle : unsigned { Ok = 0x00, OkCancel = 0x01, IconError = 0x10 };
constexpr TMessageBoxStyle operator|(TMessageBoxStyle a, TMessageBoxStyle b) {
  return static_cast<TMessageBoxStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(TMessageBoxStyle style, TMessageBoxStyle part) {
  return (static_cast<unsigned>(style) & static_cast<unsigned>(part)) ==
         static_cast<unsigned>(part);
}
enum class TMessageBoxAnswer : int { Ok = 1, Cancel = 2 };
