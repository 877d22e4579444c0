// SPDX-License-Identifier: MIT
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pippet {

// The names in an open folder, read from its start through an open file description of its own. A dup()
// of the folder's descriptor would share its read position: once one listing has reached the end, every
// later listing through a dup() sees no entries at all and looks like an empty folder.
class FolderEntries {
public:
    explicit FolderEntries(int folder) {
        const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (own < 0) return;
        m_dir = ::fdopendir(own);
        if (!m_dir) ::close(own);
    }
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;
    ~FolderEntries() {
        if (m_dir) ::closedir(m_dir);
    }

    // The next name other than "." and ".."; null at the end, or when the folder cannot be read, which
    // failed() then tells apart.
    const char* next() {
        if (!m_dir) return nullptr;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(m_dir);
            if (!entry) {
                m_failed = errno != 0;
                return nullptr;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                return entry->d_name;
        }
    }
    bool failed() const { return !m_dir || m_failed; }

private:
    DIR* m_dir = nullptr;
    bool m_failed = false;
};

}  // namespace pippet
