// SPDX-License-Identifier: MIT
#include "common/Bundle.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <system_error>

namespace pippet::Bundle {

namespace {

// Earlier overrides stay alive so references handed out never dangle.
std::atomic<const std::filesystem::path*> overridden{nullptr};

std::filesystem::path locate() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().parent_path();
}

}  // namespace

const std::filesystem::path& root() {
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

void overrideRootForTesting(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::deque<std::filesystem::path> kept;
    const std::lock_guard lock(mutex);
    overridden.store(&kept.emplace_back(path), std::memory_order_release);
}

}  // namespace pippet::Bundle
