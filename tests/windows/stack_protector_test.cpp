// The stack protector's run-time of the Windows build: its guard is drawn at
// random as the program starts, and an overrun stack or a buffer overrun
// that _FORTIFY_SOURCE checks ends the program at once, with the system's
// code for it and a line on standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

// Writes n bytes into an 8-byte array on its own stack, through a pointer
// the compiler cannot follow: only the guard on the stack notices.
__attribute__((noinline)) int OverrunStack(std::size_t n) {
  char buffer[8] = {};
  volatile char* end = buffer;
  for (std::size_t i = 0; i < n; ++i) end[i] = 'x';
  return buffer[0];
}

// A copy larger than its destination, which the compiler knows the size of.
__attribute__((noinline)) int OverrunBuffer(const char* text, std::size_t n) {
  char buffer[8] = {};
  std::memcpy(buffer, text, n);
  return buffer[0];
}

// The guard of a new process of this program (--print-guard), as text.
std::string GuardOfAnotherProcess() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --print-guard";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return {};
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(write);
  std::string out;
  if (started) {
    char chunk[64];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) out.append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(read);
  return out;
}

std::string Hex(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx\n", static_cast<unsigned long long>(value));
  return text;
}

TEST(StackProtector, TheGuardIsDrawnAtRandomForEachProcess) {
  EXPECT_NE(__stack_chk_guard, 0u);
  EXPECT_NE(__stack_chk_guard, 0xff0a0000u) << "the fixed value it has before it is drawn";
  const std::string other = GuardOfAnotherProcess();
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other, Hex(__stack_chk_guard)) << "two processes with the same guard";
  EXPECT_NE(other, GuardOfAnotherProcess());
}

TEST(StackProtectorDeathTest, AnOverrunStackEndsTheProgram) {
  EXPECT_EQ(OverrunStack(8), 'x') << "within the array: no overrun";
  EXPECT_EXIT(OverrunStack(64),
              testing::ExitedWithCode(static_cast<int>(STATUS_STACK_BUFFER_OVERRUN)),
              "stack smashing detected");
}

TEST(StackProtectorDeathTest, AnOverrunBufferEndsTheProgram) {
  const char text[64] = "a text longer than eight characters";
  EXPECT_EQ(OverrunBuffer(text, 8), 'a') << "within the array: no overrun";
  EXPECT_EXIT(OverrunBuffer(text, sizeof text),
              testing::ExitedWithCode(static_cast<int>(STATUS_STACK_BUFFER_OVERRUN)),
              "buffer overflow detected");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--print-guard") == 0) {
    std::fputs(Hex(__stack_chk_guard).c_str(), stdout);
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
