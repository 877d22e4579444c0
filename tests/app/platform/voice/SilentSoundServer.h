// SPDX-License-Identifier: MIT
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pippet::test {

// A sound server that has hung: it accepts every connection on its socket and never says a word.
// Whether a client still waits on it is read from the kernel at the moment of asking.
class SilentSoundServer {
public:
    explicit SilentSoundServer(std::string path) : m_path(std::move(path)) {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_listen < 0 || m_path.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        ::unlink(m_path.c_str());
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 16) != 0)
            return;
        m_listening = true;
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) return;
                std::lock_guard lock(m_mutex);
                m_clients.push_back(client);
            }
        });
    }
    ~SilentSoundServer() {
        if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
        for (const int client : m_clients) ::close(client);
        ::unlink(m_path.c_str());
    }
    SilentSoundServer(const SilentSoundServer&) = delete;
    SilentSoundServer& operator=(const SilentSoundServer&) = delete;

    bool listening() const { return m_listening; }
    // For PULSE_SERVER.
    std::string address() const { return "unix:" + m_path; }
    // Connections accepted so far.
    int accepted() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_clients.size());
    }
    // Of those, how many the client has given up on (closed) by now.
    int givenUp() {
        std::lock_guard lock(m_mutex);
        int closed = 0;
        for (const int client : m_clients) {
            // What the client sent is read and dropped; the end of the stream shows behind it.
            char bytes[4096];
            ssize_t got = 0;
            while ((got = ::recv(client, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
            }
            if (got == 0) ++closed;
        }
        return closed;
    }

private:
    std::string m_path;
    int m_listen = -1;
    bool m_listening = false;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::thread m_thread;
};

}  // namespace pippet::test
