// What the hardening flags must protect at run time, for the packaging tests
// to find (tests/packaging/hardening.py): a copy whose length is known only
// at run time into a buffer of known size (_FORTIFY_SOURCE checks it), and a
// stack allocation of run-time size (-fstack-clash-protection probes it).
#include <alloca.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  char name[16];
  const size_t length = std::strlen(argv[0]) % sizeof name;
  std::memcpy(name, argv[0], length);
  name[length < sizeof name ? length : sizeof name - 1] = '\0';
  auto* scratch = static_cast<char*>(alloca(static_cast<size_t>(argc) * 8192));
  std::memset(scratch, 0, static_cast<size_t>(argc) * 8192);
  std::printf("%s %d\n", name, scratch[argc]);
  return 0;
}
