// SPDX-License-Identifier: MIT
#include "common/Bundle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <system_error>

namespace pippet::Bundle {

namespace {

// Earlier overrides stay alive so references handed out never dangle.
std::atomic<const std::filesystem::path*> overridden{nullptr};

// Dropping the last two components turns /opt/pippet/bin/pippet into /opt/pippet. An unreadable
// link gives an empty path.
std::filesystem::path locate() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().parent_path();
}

}  // namespace

const std::filesystem::path& root() {
    // Checked on every call, ahead of the cached location, so an override works even after the
    // first use. The acquire pairs with the release in overrideRootForTesting(), making the path's
    // contents visible along with its pointer.
    if (const auto* path = overridden.load(std::memory_order_acquire)) return *path;
    static const std::filesystem::path located = locate();
    return located;
}

std::filesystem::path resources() {
    return root() / "share" / "pippet";
}

std::filesystem::path resource(std::string_view name) {
    return resources() / name;
}

std::filesystem::path helper() {
    return root() / "libexec" / "pippet" / "pipctl";
}

std::filesystem::path speechCheck() {
    return root() / "libexec" / "pippet" / "pippet-speech-check";
}

std::filesystem::path launcher(const std::filesystem::path& running) {
    const std::filesystem::path tree = root();
    // A tree such as "/" has no last name to extend, so the suffix would name something inside it.
    if (tree.empty() || !tree.has_filename()) return running;
    std::filesystem::path beside = tree;
    // += appends text without a separator: /opt/pippet becomes /opt/pippet-launcher, where / would
    // point inside the tree.
    beside += "-launcher";
    // Only a program file of this user, not a link: the same rule as for the tree it starts.
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link fails the regular file test.
    if (::lstat(beside.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & S_IXUSR) == 0)
        return running;
    return beside;
}

void overrideRootForTesting(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::deque<std::filesystem::path> kept;
    const std::lock_guard lock(mutex);
    // Growing a deque at its end leaves earlier elements in place, so published pointers stay
    // valid.
    overridden.store(&kept.emplace_back(path), std::memory_order_release);
}

}  // namespace pippet::Bundle
