// SPDX-License-Identifier: MIT
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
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

}  // namespace pippet::test
