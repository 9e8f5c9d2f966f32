#pragma once

#include <string>
#include <string_view>

// What the toolkit needs of the operating system; each system has a file of
// its own under os/.

// The running executable's full path, as the system names it now.
std::string ExecutablePath();

// The characters that end a folder's name in a path.
extern const std::string_view kPathSeparators;
