// SPDX-License-Identifier: MIT
#pragma once

#include <map>

#include "platform/ProcessTable.h"

namespace pippet {

// A process tree described by hand.
class FakeProcessTable final : public ProcessTable {
public:
    struct Entry {
        int32_t parent = 0;
        std::string name;
        std::optional<std::string> tty;
        // The transparent std::less<> lets environment() look up a string_view directly, without
        // building a std::string first.
        std::map<std::string, std::string, std::less<>> environment;
        bool alive = true;
    };

    // Adding a pid again overwrites only its parent and name; its tty, environment and alive flag
    // stay. Map nodes don't move, so the reference stays valid while other processes are added,
    // until this pid is removed.
    Entry& add(int32_t pid, int32_t parent, std::string name = {}) {
        Entry& entry = m_entries[pid];
        entry.parent = parent;
        entry.name = std::move(name);
        return entry;
    }
    // Throws std::out_of_range when the pid was not added, unlike the lookups below, which answer
    // empty.
    Entry& entry(int32_t pid) { return m_entries.at(pid); }
    // The children stay in the table and still name this pid as parent, so children(pid) goes on
    // listing them.
    void remove(int32_t pid) { m_entries.erase(pid); }

    std::optional<int32_t> parent(int32_t pid) const override {
        const Entry* entry = find(pid);
        // A parent of 0, the default, marks a root. The parent returned need not have an entry
        // itself.
        if (!entry || entry->parent <= 0) return std::nullopt;
        return entry->parent;
    }
    std::string name(int32_t pid) const override {
        const Entry* entry = find(pid);
        return entry ? entry->name : std::string();
    }
    std::optional<std::string> tty(int32_t pid) const override {
        const Entry* entry = find(pid);
        return entry ? entry->tty : std::nullopt;
    }
    std::optional<std::string> environment(int32_t pid, std::string_view name) const override {
        const Entry* entry = find(pid);
        if (!entry) return std::nullopt;
        const auto found = entry->environment.find(name);
        if (found == entry->environment.end()) return std::nullopt;
        return found->second;
    }
    bool alive(int32_t pid) const override {
        const Entry* entry = find(pid);
        return entry && entry->alive;
    }
    std::vector<int32_t> children(int32_t pid) const override {
        std::vector<int32_t> result;
        // Results come in ascending pid order. Without the test on pid, children(0) would list
        // every root.
        for (const auto& [child, entry] : m_entries)
            if (entry.parent == pid && pid > 0) result.push_back(child);
        return result;
    }

private:
    const Entry* find(int32_t pid) const {
        const auto found = m_entries.find(pid);
        return found == m_entries.end() ? nullptr : &found->second;
    }

    std::map<int32_t, Entry> m_entries;
};

}  // namespace pippet
