// SPDX-License-Identifier: MIT
#include "bridge/Text.h"

#include "shared/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>

#include <cerrno>

namespace pippet::Text {

namespace {

// Walks UTF-8 one code point at a time through next(), which moves on by at least one byte even on
// bad input, so the loops over text end. Trimming and prefix return views into the caller's bytes,
// which must outlive them, while forBus builds a new string. Grapheme breaks depend on what came
// before, so the functions that work in characters feed them from the start of the text.
constexpr char32_t replacement = 0xFFFD;

}  // namespace

char32_t next(std::string_view text, std::size_t& at) {
    utf8proc_int32_t c = 0;
    const auto size = static_cast<utf8proc_ssize_t>(text.size() - at);
    const utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at), size, &c);
    // Only one byte is consumed on failure, so decoding resumes at the very next one: E2 82 41
    // reads as U+FFFD, U+FFFD, A.
    if (n <= 0 || c < 0) {
        ++at;
        return replacement;
    }
    at += static_cast<std::size_t>(n);
    return static_cast<char32_t>(c);
}

namespace {

bool isReplyDecoration(char32_t c) {
    return c == U'*' || c == U'_' || c == U'`' || c == U')' || c == U'\u00BB' || c == U'"' ||
           isWhitespaceOrNewline(c);
}

template <typename Drop>
std::string_view trim(std::string_view text, Drop drop) {
    // A begin equal to the size means nothing has been kept yet.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = next(text, at);
        if (drop(c)) continue;
        if (begin == text.size()) begin = start;
        // Each kept character moves the end, so droppable ones in the middle survive: " a b "
        // gives begin 1, end 4 and the result "a b".
        end = at;
    }
    if (begin == text.size()) return {};
    return text.substr(begin, end - begin);
}

}  // namespace

bool isWhitespaceOrNewline(char32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    if (c == 0x20 || c == 0x85) return true;
    if (c < 0x80) return false;
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP;
}

std::string_view trimmed(std::string_view text) {
    return trim(text, isWhitespaceOrNewline);
}

std::string_view trimmedReply(std::string_view text) {
    return trim(text, isReplyDecoration);
}

bool endsWithQuestion(std::string_view text) {
    std::size_t lastStart = 0;
    Utf8::GraphemeBreaks breaks;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // A combining mark after "?" belongs to the same cluster, so the text then no longer ends
        // with a plain question mark.
        if (breaks.startsCluster(next(text, at))) lastStart = start;
    }
    const std::string_view last = text.substr(lastStart);
    return !text.empty() && (last == "?" || last == "\uFF1F");
}

std::string_view prefix(std::string_view text, std::size_t count) {
    if (count == 0) return {};
    std::size_t clusters = 0;
    Utf8::GraphemeBreaks breaks;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        if (breaks.startsCluster(next(text, at))) {
            // The cut waits for the cluster after the last wanted one, so marks joined to that one
            // stay. With count 2, "abc" is cut when c begins, at byte 2.
            if (clusters == count) return text.substr(0, start);
            ++clusters;
        }
    }
    return text;
}

std::string forBus(std::string_view text) {
    std::string out;
    // Only a first guess: one bad byte becomes the three bytes of U+FFFD, so the result can
    // outgrow the input.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // ASCII other than NUL needs no decoding or replacing.
        if (lead >= 0x01 && lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++at;
            continue;
        }
        char32_t c = next(text, at);
        // utf8proc lets noncharacters through; sd-bus refuses them and NUL would cut the value short.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            c = replacement;
        Utf8::append(out, c);
    }
    return out;
}

bool depthWithin(std::string_view json, std::size_t limit) {
    return jsonDepthWithin(json, limit);
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t limit) {
    // These flags count before the file type is known: O_NONBLOCK opens a FIFO without waiting for
    // a writer, O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Asking the descriptor, not the path, means the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    // A file that grows while we read it is taken as far as its size was.
    while (filled < data.size()) {
        const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank ended the loop early; this drops the zero bytes never filled. An empty
    // file gives an empty string, not nullopt.
    data.resize(filled);
    return data;
}

}  // namespace pippet::Text
