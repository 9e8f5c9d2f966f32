#pragma once

#include <exception>
#include <utility>

// Where the toolkit calls program code (an event handler): no error may go
// further. It goes to the application's report (TApplication's
// HandleException), which never throws.
void ReportToolkitError(std::exception_ptr error) noexcept;

template <class F>
void CallFromToolkit(F&& code) noexcept {
  try {
    std::forward<F>(code)();
  } catch (...) {
    ReportToolkitError(std::current_exception());
  }
}
