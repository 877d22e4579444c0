// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pippet {

// One process table entry, from /proc/PID/stat.
struct ProcInfo {
    int32_t ppid = 0;
    std::string comm;     // at most 15 bytes, as the kernel keeps it
    dev_t ttyDevice = 0;  // 0 when the process has no controlling terminal
    uint64_t startTime = 0;  // clock ticks after boot; 0 when the entry does not say
};

namespace Proc {

std::optional<ProcInfo> info(int32_t pid);
// Nothing when there is no entry or the parent id is 0 or less.
std::optional<int32_t> parent(int32_t pid);
// The empty text when there is no entry; invalid UTF-8 replaced by U+FFFD.
std::string name(int32_t pid);
// "/dev/pts/N" or "/dev/ttyN"; nothing without an entry or a terminal.
std::optional<std::string> tty(int32_t pid);
// The path of a terminal device number: "/dev/pts/N", "/dev/ttyN", or a serial line or the console
// when its /dev node has that number; nothing otherwise.
std::optional<std::string> ttyPath(dev_t device);
// When the process started, in clock ticks after boot: with the pid, it names one process for good.
std::optional<uint64_t> startTime(int32_t pid);
// kill(pid, 0) succeeds or fails with EPERM.
bool alive(int32_t pid);

// Parses the text of /proc/PID/stat; nothing when it is malformed.
std::optional<ProcInfo> parseStat(std::string_view text);

}  // namespace Proc
}  // namespace pippet
