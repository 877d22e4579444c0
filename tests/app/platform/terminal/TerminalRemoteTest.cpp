// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/linux/LinuxTerminalRemote.h"

using pippet::LinuxTerminalRemote;

namespace {

// A stand-in for kitty's socket: takes one command, answers with `reply` written in pieces.
class KittySocket {
public:
    KittySocket(const std::string& address, std::vector<std::string> reply) : m_reply(std::move(reply)) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un local{};
        local.sun_family = AF_UNIX;
        std::memcpy(local.sun_path, address.data(), address.size());
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size());
        if (address.front() == '@') local.sun_path[0] = '\0';
        else ++length;
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), length) == 0 && ::listen(m_fd, 1) == 0;
        m_thread = std::thread([this] { serve(); });
    }
    ~KittySocket() {
        m_thread.join();
        ::close(m_fd);
    }
    bool ok() const { return m_ok; }
    std::string received;

private:
    void serve() {
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0) return;
        char buffer[4096];
        while (received.find("\x1b\\") == std::string::npos) {
            const ssize_t got = ::read(client, buffer, sizeof(buffer));
            if (got <= 0) break;
            received.append(buffer, std::size_t(got));
        }
        for (const std::string& piece : m_reply) (void)!::write(client, piece.data(), piece.size());
        ::close(client);
    }

    int m_fd = -1;
    bool m_ok = false;
    std::vector<std::string> m_reply;
    std::thread m_thread;
};

TEST(LinuxTerminalRemoteTest, SpeaksKittysFramingOverPathAndAbstractSockets) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("kitty")).toStdString();
    const std::string abstract = "@pippet-test-kitty-" + std::to_string(QCoreApplication::applicationPid());
    for (const std::string& address : {path, abstract}) {
        SCOPED_TRACE(address);
        KittySocket kitty(address, {"\x1bP@kitty-cmd{\"ok\": tr", "ue, \"data\": \"é\"}\x1b\\"});
        ASSERT_TRUE(kitty.ok());
        LinuxTerminalRemote remote;
        const auto answer = remote.kittyCommand(QStringLiteral("unix:") + QString::fromStdString(address),
                                                QByteArrayLiteral("{\"cmd\":\"ls\"}"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, QByteArray("{\"ok\": true, \"data\": \"é\"}"));
        EXPECT_EQ(kitty.received, "\x1bP@kitty-cmd{\"cmd\":\"ls\"}\x1b\\");
    }
}

TEST(LinuxTerminalRemoteTest, NoAnswerIsNothing) {
    QTemporaryDir dir;
    LinuxTerminalRemote remote;
    // Nobody listening, an address kitty may use but not here, a peer that hangs up unanswered.
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")), "{}"));
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("tcp:127.0.0.1:1"), "{}"));
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:"), "{}"));
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:") + QString(200, u'x'), "{}"));
    {
        const std::string path = dir.filePath(QStringLiteral("silent")).toStdString();
        KittySocket silent(path, {"\x1bP@kitty-cmd{\"ok\": tr"});
        EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:") + QString::fromStdString(path), "{}"));
    }
    // A program that fails, or is not there, gives nothing; one that runs gives its output.
    EXPECT_FALSE(remote.run(QStringLiteral("false"), {}));
    EXPECT_FALSE(remote.run(QStringLiteral("pippet-no-such-program"), {}));
    EXPECT_EQ(remote.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$GREETING\"")},
                         {QStringLiteral("GREETING=héllo")}),
              QStringLiteral("héllo"));
}

}  // namespace
