// SPDX-License-Identifier: MIT
#include "platform/linux/BusEventReader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pippet {

namespace {

// Checks one message and passes its pairs on while the message is still alive.
int onEvent(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& intake = *static_cast<EventIntake*>(data);
    if (sd_bus_message_has_signature(message, "a{ss}") <= 0 ||
        sd_bus_message_enter_container(message, 'a', "{ss}") < 0) {
        intake.reject();
        return 0;
    }
    // The end of the array is tested before the limit, so a message with exactly maxPairs pairs is
    // still offered and one more pair rejects it. An empty dictionary is offered with no pairs.
    std::vector<EventIntake::Pair> pairs;
    for (;;) {
        // sd-bus lends these strings: they belong to the message and die with it.
        const char* key = nullptr;
        const char* value = nullptr;
        const int r = sd_bus_message_read(message, "{ss}", &key, &value);
        if (r < 0) {
            intake.reject();
            return 0;
        }
        if (r == 0) break;
        // Beyond the limit the message is dropped anyway: stop reading it.
        if (pairs.size() == EventIntake::maxPairs) {
            intake.reject();
            return 0;
        }
        pairs.emplace_back(key, value);
    }
    intake.offer(pairs);
    return 0;
}

}  // namespace

std::unique_ptr<BusEventReader> BusEventReader::start(const std::string& address, const char* path,
                                                      const char* interface, const char* member,
                                                      EventIntake& intake, std::string& error) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else {
        // r keeps the first failure, since each step runs only if the one before succeeded. The
        // bus client flag must be set before the start, because it makes the connection introduce
        // itself to the bus daemon.
        r = sd_bus_new(&bus);
        if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0) r = sd_bus_start(bus);
    }
    // With no slot asked for, the match lives as long as the connection. It holds a bare pointer
    // to the intake, so the intake must outlive the reader.
    if (r >= 0) r = sd_bus_match_signal(bus, nullptr, nullptr, path, interface, member, onEvent, &intake);
    const int stopFd = r >= 0 ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
    if (r < 0 || stopFd < 0) {
        // sd-bus returns a negative errno while eventfd sets errno itself; read it before the
        // cleanup below can change it. The bus may still be null here, which the unref accepts.
        error = std::strerror(r < 0 ? -r : errno);
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    std::unique_ptr<BusEventReader> reader(new BusEventReader(bus, intake, stopFd));
    // The thread starts only once the object is complete, and the raw pointer stays good because
    // the destructor joins the thread.
    reader->m_thread = std::thread([raw = reader.get()] { raw->run(); });
    return reader;
}

BusEventReader::BusEventReader(sd_bus* bus, EventIntake& intake, int stopFd)
    : m_bus(bus), m_intake(intake), m_stopFd(stopFd) {}

// The order matters: the write wakes poll(), the join waits until run() has left the connection,
// and only then are the bus and the eventfd released. Destroying the reader on its own thread
// would make it join itself.
BusEventReader::~BusEventReader() {
    const uint64_t one = 1;
    if (::write(m_stopFd, &one, sizeof one) < 0) {
        // The eventfd cannot be full after one write; nothing else to do.
    }
    if (m_thread.joinable()) m_thread.join();
    sd_bus_flush_close_unref(m_bus);
    ::close(m_stopFd);
}

void BusEventReader::run() {
    for (;;) {
        // Every message waiting is taken before the next wait.
        int r = 0;
        while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
        }
        if (r < 0) return;  // the bus went away
        pollfd fds[2] = {{sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0},
                         {m_stopFd, POLLIN, 0}};
        uint64_t timeout = 0;
        int wait = -1;
        // When sd-bus has a deadline pending, wake after a second at the latest so that it gets
        // processed; otherwise wait until a descriptor is ready.
        if (sd_bus_get_timeout(m_bus, &timeout) > 0 && timeout != UINT64_MAX) wait = 1000;
        // An interrupted poll leaves revents at the zeros set above, so the loop simply goes round
        // again.
        if (::poll(fds, 2, wait) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
    }
}

}  // namespace pippet
