// SPDX-License-Identifier: MIT
#include "shared/Proc.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "shared/FileIO.h"
#include "shared/Utf8.h"

namespace pippet::Proc {

namespace {

// Answers questions about processes from their /proc stat entry. info() reads the entry and has
// parseStat take it apart, and parent, name, startTime and tty each call info() anew, so two calls
// can see different states of a process. tty passes the device number on to ttyPath, while alive
// asks the kernel without reading /proc. parseStat consumes the text from the front, so its reads
// must follow the field order of the entry.
std::optional<std::string> readStat(int32_t pid) {
    char path[32];
    const auto [end, ec] = std::to_chars(path, path + 20, pid);
    if (ec != std::errc()) return std::nullopt;
    // to_chars writes no terminating zero, so the text is bounded by end.
    const std::string name = "/proc/" + std::string(path, end) + "/stat";
    return readFile(name.c_str());
}

void skipSpaces(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// Takes one number off the front of the text, so calls in a row read fields in a row. The number
// must end at a space, a newline or the end of the text: "12x" is refused.
template <typename T>
bool readNumber(std::string_view& text, T& value) {
    skipSpaces(text);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || (end != text.data() + text.size() && *end != ' ' && *end != '\n')) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool sameDevice(const std::string& path, dev_t device) {
    struct stat info {};
    // st_rdev is the device the node stands for; st_dev would be the file system that holds the
    // node.
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device;
}

}  // namespace

std::optional<ProcInfo> parseStat(std::string_view text) {
    // The name may hold any byte, ")" and spaces too, so it runs from the first "(" to the last ")".
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    // For "7 (a) b) S 1 7 7 0" the name is "a) b" and the rest starts at " S".
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcInfo info;
    info.comm = std::string(text.substr(open + 1, close - open - 1));
    std::string_view rest = text.substr(close + 1);
    skipSpaces(rest);
    if (rest.empty() || rest.front() == '\n') return std::nullopt;
    rest.remove_prefix(1);  // state
    // The state is a single character, so anything but a space after it means the text is
    // malformed.
    if (!rest.empty() && rest.front() != ' ') return std::nullopt;
    int32_t pgrp = 0;
    int32_t session = 0;
    int64_t ttyNr = 0;
    // These four are required; a failure further on still gives an entry, with the start time left
    // at 0.
    if (!readNumber(rest, info.ppid) || !readNumber(rest, pgrp) || !readNumber(rest, session) ||
        !readNumber(rest, ttyNr))
        return std::nullopt;
    if (ttyNr != 0) {
        // The kernel packs the device number as new_encode_dev does.
        const auto encoded = static_cast<uint32_t>(ttyNr);
        // For 34817, which is 0x8801, the major is 0x88 or 136 and the minor 1: /dev/pts/1. The
        // minor's higher bits sit above the major, hence the shift by 12.
        const unsigned major = (encoded >> 8) & 0xfff;
        const unsigned minor = (encoded & 0xff) | ((encoded >> 12) & 0xfff00);
        info.ttyDevice = makedev(major, minor);
    }
    // tpgid, flags, minflt, cminflt, majflt, cmajflt, utime, stime, cutime, cstime, priority, nice,
    // num_threads, itrealvalue, then starttime.
    int64_t skipped = 0;
    for (int field = 0; field < 14; ++field)
        if (!readNumber(rest, skipped)) return info;
    uint64_t start = 0;
    if (readNumber(rest, start)) info.startTime = start;
    return info;
}

std::optional<ProcInfo> info(int32_t pid) {
    if (pid <= 0) return std::nullopt;
    const auto text = readStat(pid);
    if (!text) return std::nullopt;
    return parseStat(*text);
}

std::optional<int32_t> parent(int32_t pid) {
    const auto entry = info(pid);
    // The first process has parent 0, so a walk up the tree ends there.
    if (!entry || entry->ppid <= 0) return std::nullopt;
    return entry->ppid;
}

std::string name(int32_t pid) {
    const auto entry = info(pid);
    if (!entry) return {};
    // The kernel cuts the name by bytes, which can split a character, so it may be invalid even
    // when the program's name is not.
    return Utf8::valid(entry->comm);
}

std::optional<std::string> ttyPath(dev_t device) {
    if (device == 0) return std::nullopt;
    const unsigned major = ::major(device);
    // Each pseudo-terminal major spans 256 terminals: major 137 with minor 3 is /dev/pts/259.
    const unsigned minor = ::minor(device);
    // Pseudo-terminals and virtual consoles have fixed names; anything else must match its /dev node.
    if (major >= 136 && major <= 143) return "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
    // Major 4 is shared: minors below 64 are virtual consoles and those from 64 to 255 serial
    // lines, so minor 65 becomes /dev/ttyS1.
    if (major == 4 && minor < 64) return "/dev/tty" + std::to_string(minor);
    std::string candidate;
    if (major == 4 && minor < 256) {
        candidate = "/dev/ttyS" + std::to_string(minor - 64);
    } else if (major == 5 && minor == 1) {
        candidate = "/dev/console";
    } else {
        return std::nullopt;
    }
    if (!sameDevice(candidate, device)) return std::nullopt;
    return candidate;
}

std::optional<uint64_t> startTime(int32_t pid) {
    const auto entry = info(pid);
    // An unknown start time must not come out as 0, or two processes without one would seem to
    // have started together.
    if (!entry || entry->startTime == 0) return std::nullopt;
    return entry->startTime;
}

std::optional<std::string> tty(int32_t pid) {
    const auto entry = info(pid);
    if (!entry) return std::nullopt;
    // A process without a terminal has device 0, which ttyPath turns into nothing.
    return ttyPath(entry->ttyDevice);
}

bool alive(int32_t pid) {
    // 0 and negative ids address process groups, never one process.
    if (pid <= 0) return false;
    // EPERM means the process exists but may not be signalled by us. errno is looked at only after
    // kill has failed.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace pippet::Proc
