// An error box that cannot even be put together (the memory runs out while
// its text is built) must not take the program down with it: the program
// ends as on Cancel, with code 0.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "gui.h"

namespace {
// Allocations above this many bytes fail; 0: none do.
std::atomic<std::size_t> failAbove{0};
}  // namespace

void* operator new(std::size_t size) {
  const std::size_t limit = failAbove.load();
  if (limit != 0 && size > limit) throw std::bad_alloc();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined: seen inline, free() on what a new-expression returned looks
// like a mismatched pair to the compiler, though this new is malloc's.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

TEST(ReportFailure, OutOfMemoryWhileReportingEndsTheProgramWithCodeZero) {
  std::vector<int> halts;
  Application->Initialize();
  Application->Halt = [&](int code) { halts.push_back(code); };
  std::string message(64 << 20, 'x');
  failAbove = 16 << 20;
  Application->CallFromToolkit([&] { throw Exception(std::move(message)); });
  failAbove = 0;
  EXPECT_EQ(halts, std::vector<int>{0});
  // Messages are off now, and the report is over: a later error shows
  // nothing and is not taken for one raised while reporting.
  Application->CallFromToolkit([] { throw Exception("later"); });
  EXPECT_EQ(halts, std::vector<int>{0});
  Application->Terminate();
  Application->Run();
}

}  // namespace
