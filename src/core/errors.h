#pragma once

#include <exception>
#include <string>
#include <utility>

// Base of every error the program raises: carries the message text that the
// application's error box shows. It does not decide how the error is shown.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Arithmetic that left the double-precision range.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// An error meant to end an action quietly: the error box never shows it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
