// SPDX-License-Identifier: MIT
#pragma once

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace pippet::test {

// A new empty folder on another file system than `near`: a tmpfs such as /dev/shm or the session's
// runtime folder, where a desktop may keep its caches. None when this machine offers no such place.
inline std::optional<std::filesystem::path> folderOnAnotherFileSystem(const std::filesystem::path& near) {
    struct stat here {};
    if (::stat(near.c_str(), &here) != 0) return std::nullopt;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string& base : {std::string("/dev/shm"), std::string(runtime ? runtime : "")}) {
        struct stat there {};
        if (base.empty() || ::stat(base.c_str(), &there) != 0 || there.st_dev == here.st_dev) continue;
        std::string pattern = base + "/pippet-other-fs-XXXXXX";
        if (::mkdtemp(pattern.data())) return std::filesystem::path(pattern);
    }
    return std::nullopt;
}

// A tmpfs of `size` (such as "512k") on the folder `at`, made as needed, while this lives: a cache with
// little room. Mounting needs root; `why` says what kept it from being mounted.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& at, const char* size) : m_at(at) {
        std::error_code error;
        std::filesystem::create_directories(at, error);
        if (::getuid() != 0) {
            m_why = "mounting a small file system needs root";
        } else if (::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
            m_why = std::string("no tmpfs here: ") + std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (mounted()) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }

private:
    std::filesystem::path m_at;
    std::string m_why;
};

}  // namespace pippet::test
