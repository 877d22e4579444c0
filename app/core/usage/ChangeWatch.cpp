// SPDX-License-Identifier: MIT
#include "usage/ChangeWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace pippet {

namespace {

// Entries of a folder coming, going or renamed, and the folder itself going.
constexpr unsigned kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Writes, truncation, unlinking and renaming of a file.
constexpr unsigned kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

// Network and user-space file systems may change without the local kernel knowing.
bool isLocal(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ChangeWatch::~ChangeWatch() {
    disarm();
}

void ChangeWatch::disarm() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_armed = false;
}

bool ChangeWatch::add(const std::string& path, unsigned mask, bool optional) {
    if (::inotify_add_watch(m_fd, path.c_str(), mask) >= 0) return true;
    // A missing file or folder is fine when the watch on its parent reports its creation.
    return optional && (errno == ENOENT || errno == ENOTDIR);
}

bool ChangeWatch::arm(const std::string& transcript, const std::string& folder) {
    if (transcript != m_transcript) {
        // Watches of another session would only wake this one for nothing.
        disarm();
        m_transcript = transcript;
    }
    m_armed = false;
    const std::string projects = parentOf(transcript);
    const std::string session = parentOf(folder);
    if (!isLocal(projects)) return false;
    if (m_fd < 0) m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return false;
    // Parents before children, so that whatever appears in between is reported by the parent.
    // Adding a watch again only refreshes it.
    if (!add(projects, kFolderEvents, false) || !add(transcript, kFileEvents, true) ||
        !add(session, kFolderEvents, true) || !add(folder, kFolderEvents | kFileEvents, true)) {
        disarm();
        return false;
    }
    // What happened before this point is covered by the read that follows.
    drain();
    m_armed = true;
    return true;
}

bool ChangeWatch::quiet() {
    if (!m_armed) return false;
    alignas(inotify_event) char events[4096];
    const ssize_t count = ::read(m_fd, events, sizeof events);
    if (count < 0 && errno == EAGAIN) return true;
    m_armed = false;
    return false;
}

void ChangeWatch::drain() {
    alignas(inotify_event) char events[4096];
    while (::read(m_fd, events, sizeof events) > 0) {
    }
}

}  // namespace pippet
