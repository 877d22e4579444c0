// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pippet {

// The record of one Claude Code process whose widget is switched on: "attached/<pid>.json".
struct Attachment {
    int32_t pid = 0;
    std::string session;
    std::string cwd;
    std::string transcript;
    // When the process started (Proc::startTime); records of older versions have none.
    std::optional<uint64_t> started = std::nullopt;

    bool operator==(const Attachment&) const = default;

    // Compact JSON with every "/" escaped as "\/".
    std::string encode() const;
    // Strict: all four keys with their types; "pid" an integer that fits in 32 bits; "started", when
    // there, a whole number.
    static std::optional<Attachment> decode(std::string_view text);

    static std::filesystem::path url(int32_t pid);
    static std::optional<Attachment> load(int32_t pid);
    // Whether a record file for `pid` is there, without reading it.
    static bool exists(int32_t pid);
    static std::vector<Attachment> all();
    void save() const;
    static void remove(int32_t pid);

    // Whether the record is of the process that runs under its pid now (start time `now`): a record
    // without a start time, or a process whose start time is unknown, is taken as it is.
    bool matches(std::optional<uint64_t> now) const { return !started || !now || *started == *now; }

    // The parent of a process, or nothing when the table has no entry for it.
    using ParentLookup = std::function<std::optional<int32_t>(int32_t)>;
    // What the search for a record asks of the process table.
    struct Processes {
        ParentLookup parent;
        std::function<std::string(int32_t)> name;
        std::function<std::optional<uint64_t>(int32_t)> started;
    };
    // The record of `from` or one of its next four ancestors whose start time matches; process 1 is
    // never tried. The search ends at the nearest Claude Code process, so a session started inside
    // another one never takes over the outer one's record.
    static std::optional<Attachment> owner(int32_t from = getppid());
    static std::optional<Attachment> owner(int32_t from, const Processes& processes);
    static std::optional<Attachment> owner(int32_t from, const ParentLookup& parentOf);
};

}  // namespace pippet
