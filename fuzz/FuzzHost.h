// SPDX-License-Identifier: MIT
#pragma once

#include <stdlib.h>
#include <unistd.h>
#include <utf8proc.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "bridge/Host.h"
#include "bridge/Text.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet::fuzz {

// Valid UTF-8 as D-Bus takes it: no NUL, no surrogates, no noncharacters.
inline bool validForBus(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t c = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                        static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        if (n <= 0 || c <= 0 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// No bus, no real processes: pipctl runs as the child of process 4000, which may have a record;
// 5000 and its ancestors up to 4996 never have one.
class FuzzHost : public Host {
public:
    bool running = true;
    // pipctl's parent: 4000, or one whose ancestors have no record.
    int32_t parent = 4000;
    std::vector<Event> posts;
    std::map<std::string, std::string> environment;

    int32_t parentPid() override { return parent; }
    std::optional<int32_t> parentOf(int32_t pid) override {
        if (pid > 3996) return pid - 1;
        return std::nullopt;
    }
    std::string processName(int32_t pid) override { return pid == 3999 ? "claude" : "sh"; }
    bool alive(int32_t pid) override { return pid >= 3996 && pid <= parent; }
    bool isAppRunning() override { return running; }
    std::optional<std::string> env(const char* name) override {
        const auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    }
    std::filesystem::path home() override { return Support::dir().parent_path() / "home"; }
    std::filesystem::path currentDir() override { return "/home/ann/work"; }
    void post(const Event& event) override {
        for (const auto& [key, value] : event.userInfo()) {
            check(validForBus(Text::forBus(key)), "bus key");
            check(validForBus(Text::forBus(value)), "bus value");
        }
        posts.push_back(event);
    }
    void launchApp() override {}
};

// A data directory on tmpfs where there is one: every atomic write fsyncs.
inline std::filesystem::path makeDataDir() {
    std::string pattern =
        (std::filesystem::exists("/dev/shm") ? std::string("/dev/shm") : std::string("/tmp")) +
        "/pippet-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path dir = std::filesystem::path(pattern) / "Pippet";
    Support::overrideDirForTesting(dir);
    Support::ensureDir();
    std::filesystem::create_directories(dir.parent_path() / "home");
    return dir;
}

inline std::string testData(const char* name) {
    return readFile(std::filesystem::path(PIPPET_TEST_DATA) / name).value_or("");
}

}  // namespace pippet::fuzz
