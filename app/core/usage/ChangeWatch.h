// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pippet {

// Tells cheaply whether a session's transcript, its sub-agent folder or the files in it may have
// changed, so that a refresh with nothing new need not look at every file. Built on inotify, and
// only trusted on local file systems, where every write to a file reaches its watches. When it
// cannot watch, it never answers "quiet" and the caller looks at the files as usual.
class ChangeWatch {
public:
    ChangeWatch() = default;
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // Watches `transcript` and `folder` (its sub-agent folder) from now on; call before reading
    // them, so that a change made while they are read is reported next time. False when they
    // cannot be watched.
    bool arm(const std::string& transcript, const std::string& folder);

    // True when nothing was reported since arm() or the last call; false on any change, on an
    // overflow of the kernel's queue, or when not armed.
    bool quiet();

    void disarm();

private:
    bool add(const std::string& path, unsigned mask, bool optional);
    void drain();

    int m_fd = -1;
    std::string m_transcript;
    bool m_armed = false;
};

}  // namespace pippet
