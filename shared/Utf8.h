// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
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

// Unicode categories L* and N*.
bool isLetterOrNumber(char32_t c);

// Finds where extended grapheme clusters start in code points fed one at a time, so a caller can walk
// text in its own decoding without building a vector.
class GraphemeBreaks {
public:
    // Whether `c`, the next code point, starts a cluster; the first one always does.
    bool startsCluster(char32_t c);

private:
    std::int32_t m_state = 0;
    char32_t m_previous = 0;
    bool m_started = false;
};

// Extended grapheme clusters, as [begin, end) index pairs into `codePoints`.
std::vector<std::pair<std::size_t, std::size_t>> graphemes(const std::vector<char32_t>& codePoints);
std::size_t graphemeCount(std::string_view text);

}  // namespace pippet::Utf8
