// SPDX-License-Identifier: MIT
#include "bridge/SystemHost.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "bridge/AppLauncher.h"
#include "bridge/SessionBus.h"
#include "shared/Proc.h"
#include "shared/Support.h"

namespace pippet {

int32_t SystemHost::parentPid() {
    return static_cast<int32_t>(::getppid());
}

std::optional<int32_t> SystemHost::parentOf(int32_t pid) {
    return Proc::parent(pid);
}

std::string SystemHost::processName(int32_t pid) {
    return Proc::name(pid);
}

std::optional<uint64_t> SystemHost::startTime(int32_t pid) {
    return Proc::startTime(pid);
}

bool SystemHost::alive(int32_t pid) {
    // Signal 0 to 0 or a negative id would ask about a whole process group.
    return pid > 0 && Proc::alive(pid);
}

bool SystemHost::isAppRunning() {
    return Support::isAppRunning();
}

std::optional<std::string> SystemHost::env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::filesystem::path SystemHost::home() {
    // An empty or relative HOME is passed over: HOME=work falls through to the password entry,
    // HOME=/home/ann is taken as it is.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/nonexistent";
}

std::filesystem::path SystemHost::currentDir() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    // A working directory that can't be determined, such as a deleted one, gives an empty path.
    return error ? std::filesystem::path() : path;
}

void SystemHost::post(const Event& event) {
    SessionBus::sendEvent(event.userInfo());
}

void SystemHost::launchApp() {
    AppLauncher::launchApp();
}

}  // namespace pippet
