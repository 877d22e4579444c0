// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pippet::Utf8 {

// Code points of `text`; each maximal invalid sequence becomes one U+FFFD, so no input is rejected.
std::vector<char32_t> decode(std::string_view text);
void append(std::string& out, char32_t codePoint);
std::string encode(const std::vector<char32_t>& codePoints);
// `text` with invalid sequences replaced by U+FFFD.
std::string valid(std::string_view text);

// Extended grapheme clusters, as [begin, end) index pairs into `codePoints`.
std::vector<std::pair<std::size_t, std::size_t>> graphemes(const std::vector<char32_t>& codePoints);
std::size_t graphemeCount(std::string_view text);

}  // namespace pippet::Utf8
