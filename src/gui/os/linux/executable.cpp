// The executable's path on Linux.
#include <unistd.h>

#include <cerrno>

#include "os.h"

std::string ExecutablePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
  // counts as incomplete.
  if (length > 0 && static_cast<size_t>(length) < sizeof path) return std::string(path, length);
  return program_invocation_name;
}

const std::string_view kPathSeparators = "/";
