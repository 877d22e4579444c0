// SPDX-License-Identifier: MIT
#include "shared/Support.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "shared/FileIO.h"

namespace pippet::Support {

namespace {

// Set only by tests; earlier overrides stay alive so references handed out never dangle.
std::atomic<const std::filesystem::path*> overridden{nullptr};

std::filesystem::path homeDir() {
    // An empty or relative HOME is passed over, as the data folder would then depend on the
    // working directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    // The entry lies in storage that later lookups may overwrite; the returned path is a copy.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // No home at all: a place nobody can create, so writers fail quietly instead of writing elsewhere.
    return "/nonexistent";
}

bool isSpace(char c) {
    // Independent of the locale and defined for negative char values, unlike std::isspace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A signed 32-bit decimal: optional sign, then digits only.
std::optional<int32_t> parseInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Tested after the sign is taken off, so a lone "+" or "-" is refused as well.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked at each digit, so even a very long text cannot overflow the 64-bit value. The
        // extra 1 lets the magnitude of INT32_MIN through.
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // "2147483648" gets past the loop and is refused here, while "-2147483648" is accepted.
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::filesystem::path defaultDir() {
    // Relative values are invalid by the XDG rules and ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::filesystem::path(data) / "Pippet";
    return homeDir() / ".local" / "share" / "Pippet";
}

const std::filesystem::path& dir() {
    // The acquire pairs with the release in overrideDirForTesting, so a thread that sees the
    // pointer also sees the finished path.
    if (const auto* path = overridden.load(std::memory_order_acquire)) return *path;
    static const std::filesystem::path computed = defaultDir();  // thread-safe, once
    return computed;
}

void overrideDirForTesting(const std::filesystem::path& path) {
    static std::mutex mutex;
    // A deque does not move its elements when it grows at the end; in a vector, the stored pointer
    // and earlier references would dangle.
    static std::deque<std::filesystem::path> kept;
    // Guards only the deque; dir() reads the atomic pointer without the lock.
    const std::lock_guard lock(mutex);
    overridden.store(&kept.emplace_back(path), std::memory_order_release);
}

std::filesystem::path settings() {
    // Built anew on each call, like the paths below, so an override takes effect at once.
    return dir() / "settings.json";
}
std::filesystem::path pid() {
    return dir() / "app.pid";
}
std::filesystem::path helper() {
    return dir() / "pipctl";
}
std::filesystem::path catalog() {
    return dir() / "catalog.json";
}
std::filesystem::path emotionsPrompt() {
    return dir() / "emotions.md";
}
std::filesystem::path characterPrompt() {
    return dir() / "character.md";
}
std::filesystem::path keys() {
    return dir() / "keys.json";
}
std::filesystem::path sessions() {
    return dir() / "sessions";
}
std::filesystem::path attached() {
    return dir() / "attached";
}

void ensureDir() {
    // Collected so that nothing throws, and not looked at: a folder that could not be made shows
    // up when a file in it cannot be written.
    std::error_code error;
    // Project paths, session ids and the persona are nobody else's business.
    std::filesystem::create_directories(dir().parent_path(), error);
    ::mkdir(dir().c_str(), 0700);
    // Only after the mkdir: create_directories would make a missing data folder itself, with
    // default permissions instead of 0700.
    std::filesystem::create_directories(sessions(), error);
    std::filesystem::create_directories(attached(), error);
}

bool isAppRunning() {
    const auto text = readFile(pid());
    if (!text) return false;
    std::string_view view = *text;
    while (!view.empty() && isSpace(view.front())) view.remove_prefix(1);
    while (!view.empty() && isSpace(view.back())) view.remove_suffix(1);
    const auto value = parseInt32(view);
    // kill would take 0 or a negative number as a process group, so such a file counts as no
    // running app.
    if (!value || *value <= 0) return false;
    // Stricter than Proc::alive: a process we may not signal does not count as the app.
    return ::kill(*value, 0) == 0;
}

}  // namespace pippet::Support
