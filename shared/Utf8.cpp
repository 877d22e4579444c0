// SPDX-License-Identifier: MIT
#include "shared/Utf8.h"

#include <utf8proc.h>

namespace pippet::Utf8 {

namespace {

// Converts UTF-8 text to code points and back, and splits code points into grapheme clusters.
// Decoding never fails, because ill-formed bytes turn into U+FFFD; running text through decode and
// then encode therefore yields well-formed UTF-8, which is how valid repairs its input. Clusters
// are found by feeding code points in text order to one GraphemeBreaks, whose state carries over
// from each to the next. Categories and cluster rules come from utf8proc.
constexpr char32_t replacement = 0xFFFD;

// The defaults accept any continuation byte; decode narrows the range for the second byte of a
// sequence only.
bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

}  // namespace

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound and the vector
    // never regrows.
    out.reserve(text.size());
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are left out because they could only encode values below 0x80 in two bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            // After E0, a second byte below A0 would spell a value under 0x800, which has a
            // shorter form.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            // F0 needs 90 or more to reach 0x10000, and F4 needs 8F or less to stay within
            // 0x10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Stray continuation bytes and impossible leads are replaced one byte at a time.
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Consume the longest valid prefix; a broken sequence counts once, as the Unicode standard advises.
        std::size_t j = i + 1;
        bool complete = true;
        // E2 82 41 stops at 41 and gives one U+FFFD, then 'A'. ED A0 80 already fails at A0, so
        // all three bytes are replaced separately.
        for (int k = 1; k < length; ++k, ++j) {
            const bool ok = k == 1 ? (j < size && continuation(bytes[j], low, high))
                                   : (j < size && continuation(bytes[j]));
            if (!ok) {
                complete = false;
                break;
            }
            // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (bytes[j] & 0x3F);
        }
        out.push_back(complete ? value : replacement);
        // Points at the first byte not consumed, which is decoded afresh; j is at least i + 1, so
        // the loop always advances.
        i = j;
    }
    return out;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) append(out, c);
    return out;
}

std::string valid(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Pure ASCII is already well-formed, so it is copied without a round trip through code points.
    if (ascii) return std::string(text);
    return encode(decode(text));
}

bool isLetterOrNumber(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

bool GraphemeBreaks::startsCluster(char32_t c) {
    // The first code point skips the utf8proc call and leaves m_state untouched, as there is no
    // previous one to compare with.
    const bool starts =
        !m_started || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(m_previous),
                                                       static_cast<utf8proc_int32_t>(c), &m_state);
    m_started = true;
    m_previous = c;
    return starts;
}

std::vector<std::pair<std::size_t, std::size_t>> graphemes(const std::vector<char32_t>& codePoints) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (codePoints.empty()) return out;
    GraphemeBreaks breaks;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        // The call must stand before the index test: it records the code point, and
        // short-circuiting at index 0 would leave the first one unseen.
        if (breaks.startsCluster(codePoints[i]) && i > 0) {
            out.emplace_back(begin, i);
            begin = i;
        }
    }
    // No later start closes the last cluster, so it is added here.
    out.emplace_back(begin, codePoints.size());
    return out;
}

std::size_t graphemeCount(std::string_view text) {
    return graphemes(decode(text)).size();
}

}  // namespace pippet::Utf8
