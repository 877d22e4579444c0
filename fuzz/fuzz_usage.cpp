// SPDX-License-Identifier: MIT
// Any transcript text, line by line, through the usage meter's line parser: a line it reads as a
// record is a JSON object, and what it counts are whole token counts of a named model.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "usage/UsageLineParser.h"

using namespace pippet;
using namespace pippet::fuzz;

namespace {

// Whether brackets outside strings nest no deeper than `limit`.
bool nestingWithin(const char* at, const char* end, int limit) {
    int depth = 0;
    bool inString = false;
    for (; at < end; ++at) {
        if (inString) {
            if (*at == '\\' && at + 1 < end)
                ++at;
            else if (*at == '"')
                inString = false;
        } else if (*at == '"') {
            inString = true;
        } else if (*at == '{' || *at == '[') {
            if (++depth > limit) return false;
        } else if (*at == '}' || *at == ']') {
            --depth;
        }
    }
    return true;
}

bool startsWithMark(const char* at, size_t length) {
    return length >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static UsageLineParser parser;
    static std::vector<char> buffer;
    // The meter's own layout: the lines in one buffer with padding after the end.
    buffer.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    buffer.resize(size + UsageLineParser::padding, '\0');
    const char* at = buffer.data();
    const char* const end = buffer.data() + size;
    while (at < end) {
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* lineEnd = newline ? newline : end;
        const size_t length = static_cast<size_t>(lineEnd - at);
        const size_t capacity = static_cast<size_t>(buffer.data() + buffer.size() - at);
        UsageRecord plain, timed;
        const bool read = parser.parse(at, length, capacity, false, plain);
        // The verdict never depends on whether the timestamp is read.
        check(parser.parse(at, length, capacity, true, timed) == read,
              "same verdict with and without the timestamp");
        // A second parser's verdict: every JSON object is read, nothing else is. It takes a leading
        // byte order mark, any depth, and a NUL byte as the end of its input, which the meter does not.
        const auto parsed = nlohmann::json::parse(at, lineEnd, nullptr, false);
        const bool object = !parsed.is_discarded() && parsed.is_object();
        const bool comparable =
            nestingWithin(at, lineEnd, 1000) && !startsWithMark(at, length) && !std::memchr(at, 0, length);
        if (read != object && (read || comparable))
            std::fprintf(stderr, "%s: %.*s\n", read ? "read" : "refused", int(std::min<size_t>(length, 2000)),
                         at);
        if (read)
            check(object, "only JSON objects are read");
        else if (comparable)
            check(!object, "every JSON object is read");
        if (!read)
            check(!plain.counted && !timed.counted, "a rejected line counts nothing");
        else
            check(plain.counted == timed.counted, "same count with and without the timestamp");
        at = lineEnd + 1;
    }
    parser.trim();
    return 0;
}
