#pragma once

#include <string>
#include <string_view>

#include "expected_texts_data.h"

// The program's texts as a user reads them, written out once for every test
// in texts.json (expected_texts_data.h is made from it), independently of
// the program's own code.

inline constexpr const char* kInstruction1 = expected_texts::kInstructions[0];
inline constexpr const char* kInstruction2 = expected_texts::kInstructions[1];
inline constexpr const char* kInstruction3 = expected_texts::kInstructions[2];

// The result line for the day, month and age as shown.
inline std::string ExpectedLine(std::string_view day, std::string_view month,
                                std::string_view age) {
  return expected_texts::kDayLabel + std::string(day) + expected_texts::kMonthLabel +
         std::string(month) + expected_texts::kAgeLabel + std::string(age);
}

// The error box's text after the message, with its carriage returns.
inline constexpr std::string_view kErrorBoxTail = expected_texts::kErrorBoxTail;

// The error box's text for a message (with its full stop), as the box holds
// it.
inline std::string ExpectedErrorBoxText(std::string_view message) {
  return std::string(message) + std::string(kErrorBoxTail);
}
