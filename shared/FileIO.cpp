// SPDX-License-Identifier: MIT
#include "shared/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>

#include "shared/Proc.h"

namespace pippet {

namespace {

// Reads and writes whole files through descriptors. Readers check the size before and while
// reading, and the JSON reader adds a nesting check. The writer fills a uniquely named file beside
// the target and renames it into place. That name carries the writer's pid, which
// removeStaleTemporaries parses back to tell abandoned files from saves in progress, so
// temporaryName and that parser must change together. This loop is needed because write may take
// only part of the data.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A name nobody else picks: the target's name, hidden, with our pid, a counter and the clock.
std::filesystem::path temporaryName(const std::filesystem::path& path) {
    // Shared by all threads, so two saves in the same instant still get different counter values.
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long salt = static_cast<unsigned long long>(now.tv_nsec) ^
                                    (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                                    (static_cast<unsigned long long>(counter.fetch_add(1)) << 40);
    // The same folder keeps the temporary file on the target's file system, which rename needs.
    return path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(salt) + ".tmp");
}

}  // namespace

void removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return;
        // ".<name>.<pid>-<salt>.tmp"
        const std::string name = it->path().filename().string();
        if (name.size() < 6 || name.front() != '.' || !name.ends_with(".tmp")) continue;
        // Parsed from the right, as the target's own name may hold dots and dashes: in
        // ".my-file.json.4021-99.tmp" the last dash precedes 99 and the last dot before it
        // precedes 4021.
        const auto dash = name.rfind('-');
        const auto dot = dash == std::string::npos ? std::string::npos : name.rfind('.', dash);
        // A dot at 0 is the one that hides the file, so there is no target name in front of the
        // pid.
        if (dot == std::string::npos || dot == 0) continue;
        int32_t pid = 0;
        const auto [last, ec] = std::from_chars(name.data() + dot + 1, name.data() + dash, pid);
        if (ec != std::errc() || last != name.data() + dash || pid <= 0) continue;
        // Also true for a process of another user. If the pid has been reused, the file just stays
        // until a later sweep.
        if (Proc::alive(pid)) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readFile(path.c_str(), maxBytes);
}

std::optional<std::string> readFile(const char* path, std::size_t maxBytes) {
    // Non-blocking, so a FIFO left under a file's name cannot hang the reader; only regular files count.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    // Only a hint: the loop reads until read returns 0, whatever size was reported.
    data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > maxBytes) {  // grew while we read
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return data;
}

bool jsonDepthWithin(std::string_view json, std::size_t limit) {
    // Counts brackets without checking that they pair up, in one pass without recursion, so it can
    // run before the text is parsed.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[1]]" passes and the third opening bracket of "[[[1]]]" fails.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets are ignored at depth 0, where the unsigned count would wrap.
            --depth;
        }
    }
    return true;
}

std::optional<std::string> readJsonFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::size_t maxDepth) {
    auto text = readFile(path, maxBytes);
    if (!text || !jsonDepthWithin(*text, maxDepth)) return std::nullopt;
    return text;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view data, mode_t mode,
                         Durability durability) {
    // A path that ends in a slash names no file to rename onto.
    if (path.filename().empty()) return false;
    std::filesystem::path temp;
    int fd = -1;
    // Only a name that is already taken is worth another try; any other error ends the save at
    // once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryName(path);
        // Created with its final mode, so a private file is never readable by others, not even briefly.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The fsync comes before the rename, so the target's name never points to synced data that has
    // yet to reach the disk.
    const bool written = writeAll(fd, data) && (durability == Durability::unsynced || ::fsync(fd) == 0);
    // Runs even after a failed write, so the descriptor is released; its result counts because
    // some file systems report write errors only on close.
    const bool closed = ::close(fd) == 0;
    // The rename is tried only when all before it worked, so on failure the old target is left as
    // it was.
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace pippet
