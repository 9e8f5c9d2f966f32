#pragma once

#include <string>
#include <string_view>

// The program's texts as a user reads them, written out here once for every
// test, independently of the program's own code.

inline constexpr const char* kInstruction1 =
    "От суммы дня рождения и номера месяца отнимите ваш возраст.";
inline constexpr const char* kInstruction2 =
    "От суммы дня рождения и возраста отнимите номер месяца рождения.";
inline constexpr const char* kInstruction3 =
    "От суммы вашего возраста и номера месяца отнимите число дня рождения.";

// The result line for the day, month and age as shown.
inline std::string ExpectedLine(std::string_view day, std::string_view month,
                                std::string_view age) {
  return "   День рождения   " + std::string(day) + "   Месяц    " + std::string(month) +
         "   Ваш возраст   " + std::string(age);
}

// The error box's text after the message, with its carriage returns.
inline constexpr std::string_view kErrorBoxTail =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

// The error box's text for a message (with its full stop), as the box holds
// it.
inline std::string ExpectedErrorBoxText(std::string_view message) {
  return std::string(message) + std::string(kErrorBoxTail);
}
