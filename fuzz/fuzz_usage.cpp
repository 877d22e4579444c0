// SPDX-License-Identifier: MIT
// Any transcript text, line by line, through the usage meter's line parser: a line it reads as a
// record is a JSON object, and what it counts are whole token counts of a named model.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "usage/UsageLineParser.h"

using namespace pippet;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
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
        check(parser.parse(at, length, capacity, true, timed) == read, "same verdict with and without the timestamp");
        if (!read) {
            check(!plain.counted && !timed.counted, "a rejected line counts nothing");
        } else {
            const auto parsed = nlohmann::json::parse(at, lineEnd, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object())
                std::fprintf(stderr, "read: %.*s\n", int(std::min<size_t>(length, 2000)), at);
            check(!parsed.is_discarded() && parsed.is_object(), "only JSON objects are read");
            check(plain.counted == timed.counted, "same count with and without the timestamp");
        }
        at = lineEnd + 1;
    }
    parser.trim();
    return 0;
}
