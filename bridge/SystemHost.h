// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/Host.h"

namespace pippet {

// The real system: /proc, the environment, the data directory's pid file and the session bus.
class SystemHost final : public Host {
public:
    int32_t parentPid() override;
    std::optional<int32_t> parentOf(int32_t pid) override;
    std::string processName(int32_t pid) override;
    std::optional<uint64_t> startTime(int32_t pid) override;
    bool alive(int32_t pid) override;
    bool isAppRunning() override;
    std::optional<std::string> env(const char* name) override;
    std::filesystem::path home() override;
    std::filesystem::path currentDir() override;
    void post(const Event& event) override;
    void launchApp() override;
};

}  // namespace pippet
