// The program's path in the browser: the page's. A page is the program file
// it names (project1.html); a folder's own page (index.html, or the folder's
// address itself) is the program as installed, under its installed name.
// Under node, with no page, it is the script's path.
#include <emscripten.h>

#include <string>

#include "os.h"

namespace {

// The page's path, decoded, as UTF-8 into buffer; its length, which may
// exceed size. The body is JavaScript, which clang-format would break.
// clang-format off
EM_JS(int, ReadPagePath, (char* buffer, int size), {
  let path = "";
  if (typeof location === "undefined") {
    if (typeof process !== "undefined" && process.argv.length > 1) path = process.argv[1];
  } else {
    try {
      path = decodeURIComponent(location.pathname);
    } catch (e) {
      path = location.pathname;
    }
  }
  stringToUTF8(path, buffer, size);
  return lengthBytesUTF8(path);
});
// clang-format on

}  // namespace

std::string ExecutablePath() {
  std::string path(256, '\0');
  int length = ReadPagePath(path.data(), static_cast<int>(path.size()));
  if (length >= static_cast<int>(path.size())) {
    path.assign(static_cast<std::size_t>(length) + 1, '\0');
    length = ReadPagePath(path.data(), static_cast<int>(path.size()));
  }
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  const std::string page = slash == std::string::npos ? path : path.substr(slash + 1);
  if (page.empty() || page == "index.html")
    path = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + PROJECT1_INSTALLED_NAME;
  return path;
}

const std::string_view kPathSeparators = "/";
