// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pippet {

// The questions the terminal lookup asks about other processes. The real table reads /proc; tests
// describe a process tree by hand.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // Nothing when there is no entry or the parent id is 0 or less.
    virtual std::optional<int32_t> parent(int32_t pid) const = 0;
    // The short command name ("tmux: server"); empty when there is no entry.
    virtual std::string name(int32_t pid) const = 0;
    // "/dev/pts/N" or "/dev/ttyN"; nothing without an entry or a controlling terminal.
    virtual std::optional<std::string> tty(int32_t pid) const = 0;
    // One variable of the environment the process started with; nothing when unset or unreadable.
    virtual std::optional<std::string> environment(int32_t pid, std::string_view name) const = 0;
    virtual bool alive(int32_t pid) const = 0;
    // The processes whose parent is `pid`; empty when it has none or they cannot be listed.
    virtual std::vector<int32_t> children(int32_t pid) const {
        (void)pid;
        return {};
    }
};

}  // namespace pippet
