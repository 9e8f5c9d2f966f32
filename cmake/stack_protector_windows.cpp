// The stack protector's run-time for the Windows build, in place of GCC's
// libssp: the guard value the checks compare with, and the end of a program
// whose stack or buffer a check found overrun. libssp draws its guard through
// the CryptoAPI, which loads a cryptographic provider (rsaenh.dll, with
// crypt32 and bcrypt) into every program as it starts, only to unload it
// again; RtlGenRandom draws it from the system's random source directly.
#include <windows.h>
// windows.h first: ntsecapi.h needs its types.
#include <ntsecapi.h>

#include <cstdint>

extern "C" {
// A fixed value until the guard is drawn, as libssp has.
std::uintptr_t __stack_chk_guard = 0xff0a0000;
}

namespace {

[[noreturn]] void Overrun(const char* what, DWORD length) {
  // Nothing of the C run-time: the process's state cannot be trusted.
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), what, length, &written, nullptr);
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_trap();
}

template <DWORD N>
[[noreturn]] void Overrun(const char (&what)[N]) {
  Overrun(what, N - 1);
}

// Drawn before any constructor of the program runs: it is called by the
// run-time's start-up, on a stack with no guarded frame of the program yet
// (a frame set up with the old guard would fail its check on return).
__attribute__((constructor(101), no_stack_protector)) void DrawGuard() {
  std::uintptr_t guard = 0;
  if (RtlGenRandom(&guard, sizeof guard) && guard != 0) __stack_chk_guard = guard;
}

}  // namespace

extern "C" {

[[noreturn]] void __stack_chk_fail() {
  Overrun("*** stack smashing detected ***: terminated\n");
}

[[noreturn]] void __chk_fail() {
  Overrun("*** buffer overflow detected ***: terminated\n");
}

}  // extern "C"
