// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sd_bus;

namespace pippet::test {

// A private D-Bus session bus for one test, with a listener for pipctl's event signals and for the
// application's bus name. Optionally with a folder of activatable services.
class TestBus {
public:
    using UserInfo = std::map<std::string, std::string>;

    explicit TestBus(const std::filesystem::path& folder, const std::filesystem::path& serviceDir = {});
    ~TestBus();
    TestBus(const TestBus&) = delete;
    TestBus& operator=(const TestBus&) = delete;

    bool ok() const { return m_listener != nullptr; }
    const std::string& address() const { return m_address; }
    // Stops the daemon, as a bus that hangs, until thaw(); it is thawed before it is ended.
    bool freeze();
    void thaw();

    // Waits until `count` event signals have arrived in all (at most 20 s) and gives them all.
    const std::vector<UserInfo>& waitForEvents(std::size_t count);
    // Waits until someone has owned the name dev.hollin.pippet (at most 20 s).
    bool waitForOwner();
    // Asks the bus to start dev.hollin.pippet, as pipctl does; the error's name, "" when it started.
    std::string startService();

private:
    void dispatch();
    bool pumpUntil(const std::function<bool()>& done);

    pid_t m_daemon = -1;
    bool m_frozen = false;
    std::string m_address;
    sd_bus* m_listener = nullptr;
    std::vector<UserInfo> m_events;
    int m_owners = 0;
};

}  // namespace pippet::test
