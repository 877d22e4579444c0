// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shared/Utf8.h"

// Text helpers for pipctl. "Characters" are extended grapheme clusters; every function accepts
// invalid UTF-8 (each bad byte counts as one character) and never reads past the view.
namespace pippet::Text {

// The code point at `at`, moving `at` past it; an invalid sequence reads as U+FFFD one byte long.
char32_t next(std::string_view text, std::size_t& at);

// White space and line breaks: Unicode Z* and U+0009...U+000D, U+0085.
bool isWhitespaceOrNewline(char32_t c);
// Unicode categories L* and N*.
using Utf8::isLetterOrNumber;

// `text` without leading and trailing white space and line breaks.
std::string_view trimmed(std::string_view text);
// The same, also dropping * _ ` ) » and " at both ends: the decoration around a reply's last words.
std::string_view trimmedReply(std::string_view text);
// Whether the last character is "?" or the full-width "？".
bool endsWithQuestion(std::string_view text);
// The first `count` characters of `text`; never splits a character or a UTF-8 sequence.
std::string_view prefix(std::string_view text, std::size_t count);

// A value D-Bus accepts as a string: invalid UTF-8, NUL, surrogates and noncharacters
// (which sd-bus refuses, losing the whole message) become U+FFFD.
std::string forBus(std::string_view text);

// Whether JSON text nests arrays and objects no deeper than `limit` (strings are skipped).
bool depthWithin(std::string_view json, std::size_t limit);

// A regular file of at most `limit` bytes, read without blocking on a FIFO or device;
// nothing for anything else.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace pippet::Text
