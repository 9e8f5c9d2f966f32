#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t Utf8SequenceLength(std::string_view s);

bool IsValidUtf8(std::string_view s);

// Text in a single-byte character set (Latin-1) as UTF-8.
std::string Latin1ToUtf8(std::string_view s);

// The code points of UTF-8 text; each malformed sequence is one U+FFFD.
std::u32string Utf8ToUtf32(std::string_view s);

// Code points as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
