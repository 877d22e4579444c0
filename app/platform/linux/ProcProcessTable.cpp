// SPDX-License-Identifier: MIT
#include "platform/linux/ProcProcessTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "shared/Proc.h"

namespace pippet {

// Looks up processes on Linux. Parent, name, terminal and liveness are passed straight to the
// shared Proc helpers, while environment variables and children are parsed here from the kernel's
// text files. The object keeps no state, so two calls about one process may see different moments
// of its life.
std::optional<int32_t> ProcProcessTable::parent(int32_t pid) const {
    return Proc::parent(pid);
}

std::string ProcProcessTable::name(int32_t pid) const {
    return Proc::name(pid);
}

std::optional<std::string> ProcProcessTable::tty(int32_t pid) const {
    return Proc::tty(pid);
}

std::optional<std::string> ProcProcessTable::environment(int32_t pid, std::string_view name) const {
    if (pid <= 0 || name.empty()) return std::nullopt;
    // NUL-separated "NAME=value" entries; readable for the user's own processes only.
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    if (!file) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const std::string_view entry = rest.substr(0, end);
        // The '=' right after the name makes the match exact: "TERM" passes over "TERMINAL=x" and
        // takes "xterm" from "TERM=xterm". A variable set to nothing gives an empty string, not
        // nullopt.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool ProcProcessTable::alive(int32_t pid) const {
    return Proc::alive(pid);
}

std::vector<int32_t> ProcProcessTable::children(int32_t pid) const {
    if (pid <= 0) return {};
    // Each thread lists the children it started; a terminal may start its shells from any thread.
    std::set<int32_t> found;
    // With the error code, a process that is already gone gives an empty range here instead of an
    // exception.
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "children");
        for (int32_t child = 0; file >> child;)
            if (child > 0) found.insert(child);
    }
    // The set leaves each child once, in ascending order of pid.
    return {found.begin(), found.end()};
}

}  // namespace pippet
