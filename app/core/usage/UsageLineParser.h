// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace pippet {

// One line of a transcript as the usage meter needs it.
struct UsageRecord {
    // An assistant record with usage and a priced-or-not model: counted.
    bool counted = false;
    std::optional<std::string_view> id;  // "message.id" when it is text
    std::string_view model;
    int64_t input = 0;
    int64_t write5m = 0;
    int64_t write1h = 0;
    int64_t read = 0;
    int64_t output = 0;
    bool fast = false;
    // The record's "timestamp", when asked for and readable.
    std::optional<QDateTime> timestamp;
};

// Reads transcript lines, one object per line, checking every value it passes over. Lines must lie
// in a buffer with at least `padding` readable bytes after their end (the bytes' values do not
// matter). The views a record holds stay valid until the next call.
class UsageLineParser {
public:
    static constexpr size_t padding = 64;

    UsageLineParser();
    ~UsageLineParser();
    UsageLineParser(const UsageLineParser&) = delete;
    UsageLineParser& operator=(const UsageLineParser&) = delete;

    // False for anything but a well-formed JSON object; `record` is then left cleared.
    bool parse(const char* line, size_t size, size_t capacity, bool wantTimestamp, UsageRecord& record);

    // The first `"usage"` in [from, to), or null. parse() counts only lines that hold one, since keys
    // are matched as written. Reads up to `padding` bytes past `to`.
    static const char* findUsageKey(const char* from, const char* to);

    // Gives back memory held for an unusually long line.
    void trim();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// An internet date-time with fractional seconds, as 2025-01-02T03:04:05.678Z or with a +hh:mm
// offset; anything else (no fraction, no zone, out-of-range fields) gives none.
std::optional<QDateTime> parseInternetDateTime(std::string_view text);

}  // namespace pippet
