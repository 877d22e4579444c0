// SPDX-License-Identifier: MIT
#include "TestBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace pippet::test {

namespace {

// Bounds a whole pumpUntil call, however many messages arrive in the meantime.
constexpr auto deadline = std::chrono::seconds(20);

}  // namespace

// Starts a private dbus-daemon, then connects a listener to it. A constructor cannot return
// failure, so each early return leaves m_listener unset, which is what pumpUntil and startService
// test for.
TestBus::TestBus(const std::filesystem::path& folder, const std::filesystem::path& serviceDir) {
    std::filesystem::create_directories(folder);
    const auto config = folder / "bus.conf";
    {
        // The inner scope closes the stream, so the configuration is on disk before the daemon
        // reads it.
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
            << folder.string() << "</listen>\n  <auth>EXTERNAL</auth>\n";
        if (!serviceDir.empty()) out << "  <servicedir>" << serviceDir.string() << "</servicedir>\n";
        out << "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    }
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the daemon; the copy made on descriptor 1 loses
    // that flag and survives as its standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its complaints about limits
    std::string configArg = "--config-file=" + config.string();
    char* argv[] = {const_cast<char*>("/usr/bin/dbus-daemon"), configArg.data(),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    // With -1 the later "> 0" tests skip the read loop and the signals; kill() given -1 would
    // reach every process the user may signal.
    if (posix_spawn(&m_daemon, argv[0], &actions, nullptr, argv, env) != 0) m_daemon = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The daemon prints its address once it listens.
    char c;
    pollfd item{pipeFds[0], POLLIN, 0};
    // The parent's write end is already closed, so a daemon that dies gives end of file rather
    // than a full wait. The 20000 ms apply to each byte anew.
    while (m_daemon > 0 && ::poll(&item, 1, 20000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        m_address.push_back(c);
    ::close(pipeFds[0]);
    if (m_address.empty()) return;

    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    sd_bus_set_address(bus, m_address.c_str());
    // Must be set before the start: it makes sd-bus say Hello, without which the daemon accepts no
    // match rules.
    sd_bus_set_bus_client(bus, 1);
    // The matches have no callback: they only make the daemon route these signals here, where
    // dispatch takes them from sd_bus_process.
    if (sd_bus_start(bus) < 0 ||
        sd_bus_add_match(
            bus, nullptr,
            "type='signal',path='/dev/hollin/pippet',interface='dev.hollin.pippet',member='event'", nullptr,
            nullptr) < 0 ||
        sd_bus_add_match(bus, nullptr,
                         "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                         "arg0='dev.hollin.pippet'",
                         nullptr, nullptr) < 0) {
        sd_bus_unref(bus);
        return;
    }
    m_listener = bus;
}

TestBus::~TestBus() {
    // A stopped daemon would not act on SIGTERM, and waitpid would block for good.
    thaw();
    if (m_listener) sd_bus_flush_close_unref(m_listener);
    if (m_daemon > 0) {
        ::kill(m_daemon, SIGTERM);
        ::waitpid(m_daemon, nullptr, 0);
    }
}

// Handles what has arrived without blocking, and ends on an error as well as when nothing is left.
void TestBus::dispatch() {
    for (;;) {
        sd_bus_message* message = nullptr;
        if (sd_bus_process(m_listener, &message) <= 0) return;
        // sd-bus made progress internally but has no message to hand over; more may follow.
        if (!message) continue;
        if (sd_bus_message_is_signal(message, "dev.hollin.pippet", "event") &&
            std::string(sd_bus_message_get_path(message)) == "/dev/hollin/pippet" &&
            sd_bus_message_has_signature(message, "a{ss}")) {
            UserInfo info;
            if (sd_bus_message_enter_container(message, 'a', "{ss}") >= 0) {
                const char* key = nullptr;
                // Both pointers lead into the message, so they are used up before the unref below.
                const char* value = nullptr;
                while (sd_bus_message_read(message, "{ss}", &key, &value) > 0) info[key] = value;
                sd_bus_message_exit_container(message);
            }
            m_events.push_back(std::move(info));
        } else if (sd_bus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
            // An empty new owner means the name was released. From "" to ":1.5" counts; from
            // ":1.5" to "" does not, and m_owners never goes down.
            const char *name = nullptr, *before = nullptr, *after = nullptr;
            if (sd_bus_message_read(message, "sss", &name, &before, &after) >= 0 && after && *after)
                ++m_owners;
        }
        sd_bus_message_unref(message);
    }
}

bool TestBus::pumpUntil(const std::function<bool()>& done) {
    if (!m_listener) return false;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Drains first, since messages already queued may satisfy the condition; testing it before
        // the clock lets a last-moment arrival count.
        dispatch();
        if (done()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        sd_bus_wait(m_listener, static_cast<uint64_t>(left.count()));
    }
}

// The count is a total since the bus started: after waitForEvents(1), the next event needs 2. On a
// timeout the list is shorter.
const std::vector<TestBus::UserInfo>& TestBus::waitForEvents(std::size_t count) {
    pumpUntil([&] { return m_events.size() >= count; });
    return m_events;
}

bool TestBus::waitForOwner() {
    return pumpUntil([&] { return m_owners > 0; });
}

// SIGSTOP leaves the daemon's sockets open, so clients wait for an answer instead of seeing a
// disconnect.
bool TestBus::freeze() {
    if (m_daemon > 0 && !m_frozen) m_frozen = ::kill(m_daemon, SIGSTOP) == 0;
    return m_frozen;
}

void TestBus::thaw() {
    if (m_daemon > 0 && m_frozen) ::kill(m_daemon, SIGCONT);
    m_frozen = false;
}

std::string TestBus::startService() {
    if (!m_listener) return "no bus";
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(m_listener, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "StartServiceByName", &error, &reply, "su",
                                     "dev.hollin.pippet", 0u);
    // Empty means success. The error's name is copied here because the next line frees it.
    const std::string name = r >= 0 ? "" : error.name ? error.name : "failed";
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return name;
}

}  // namespace pippet::test
