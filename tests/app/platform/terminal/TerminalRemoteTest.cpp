// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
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
    // The address is a file path or, with a leading '@', an abstract socket name. By the time the
    // constructor returns the socket is listening, so a client may connect at once even if the
    // thread has not reached accept yet.
    KittySocket(const std::string& address, std::vector<std::string> reply) : m_reply(std::move(reply)) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un local{};
        local.sun_family = AF_UNIX;
        std::memcpy(local.sun_path, address.data(), address.size());
        // The length counts exactly the bytes of the name. An abstract name has no terminator, and
        // a trailing zero would become part of it, so "@ab" counts 3 bytes. A path counts one more
        // for its closing zero, which local{} has already put there.
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size());
        if (address.front() == '@')
            local.sun_path[0] = '\0';
        else
            ++length;
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), length) == 0 && ::listen(m_fd, 1) == 0;
        m_thread = std::thread([this] { serve(); });
    }
    ~KittySocket() {
        // Joining comes first because the thread still uses m_fd. serve() waits in accept until
        // somebody connects, so a test that never connects would hang here.
        m_thread.join();
        ::close(m_fd);
    }
    bool ok() const { return m_ok; }
    // Written by the serving thread. Once a client holds the full reply, the whole command is in
    // here, since serve() answers only after it has stopped reading.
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
        // One write per piece, then the close, so a last piece without an end mark leaves the
        // client with a cut-off answer.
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
    // Abstract names belong to no folder, so the temporary directory cannot keep them apart; the
    // process id does that for test runs going on side by side.
    const std::string abstract = "@pippet-test-kitty-" + std::to_string(QCoreApplication::applicationPid());
    for (const std::string& address : {path, abstract}) {
        SCOPED_TRACE(address);
        // The reply breaks in the middle of the word "true", so the client has to keep reading
        // until the end mark and join what it got.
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

TEST(LinuxTerminalRemoteTest, RefusalsAndAddressesNobodyAnswersAtAreNothing) {
    QTemporaryDir dir;
    LinuxTerminalRemote remote;
    // Nobody listening, an address kitty may use but not here, a peer that hangs up unanswered.
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")), "{}"));
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("tcp:127.0.0.1:1"), "{}"));
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:"), "{}"));
    // 200 characters are more than the 108 bytes sun_path has on Linux, so this address can never
    // be bound or connected to.
    EXPECT_FALSE(remote.kittyCommand(QStringLiteral("unix:") + QString(200, u'x'), "{}"));
    {
        const std::string path = dir.filePath(QStringLiteral("hangs-up")).toStdString();
        // The reply stops before its end mark and the connection closes, so the client sees the
        // end of the stream halfway through an answer.
        KittySocket hangsUp(path, {"\x1bP@kitty-cmd{\"ok\": tr"});
        const auto answer = remote.kittyCommand(QStringLiteral("unix:") + QString::fromStdString(path), "{}");
        EXPECT_FALSE(answer);
        // The result is empty and yet counts as answered: a peer that hangs up has reacted, unlike
        // one that lets the time run out.
        EXPECT_TRUE(answer.answered());
    }
    // A program that fails, or is not there, gives nothing; one that runs gives its output.
    EXPECT_FALSE(remote.run(QStringLiteral("false"), {}));
    EXPECT_FALSE(remote.run(QStringLiteral("pippet-no-such-program"), {}));
    // The value travels through the extra environment entry, and printf %s adds no newline, so the
    // output must equal it exactly, é included.
    EXPECT_EQ(
        remote.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$GREETING\"")},
                   {QStringLiteral("GREETING=héllo")}),
        QStringLiteral("héllo"));
}

// A bus service that takes every call and never replies, as a terminal that hangs does.
class BlackHole final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt the message is dealt with. With false Qt would send the caller an
    // error, which is a refusal and not silence.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// A call that runs out its time is silence, and the terminal may be hung; a refusal is an answer.
// Programs, kitty's socket and the session bus each tell them apart.
TEST(LinuxTerminalRemoteTest, ACallThatRunsOutItsTimeIsSilenceNotARefusal) {
    LinuxTerminalRemote remote(300);
    // $$ is the shell's own process id, so sh stops itself: it neither exits nor prints, and only
    // the time limit can end the wait.
    const auto stopped =
        remote.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -STOP $$")});
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(stopped.answered());
    const auto failed = remote.run(QStringLiteral("false"), {});
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.answered());

    // kitty listening but never taking the command in: it waits in the socket's backlog.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("kitty")).toUtf8();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    std::memcpy(local.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
    // The kernel completes a connect to a listening socket without any accept, so the client gets
    // through and then waits for a reply that never comes.
    ASSERT_EQ(::listen(listening, 4), 0);
    const auto unanswered = remote.kittyCommand(QStringLiteral("unix:") + QString::fromUtf8(path), "{}");
    ::close(listening);
    EXPECT_FALSE(unanswered);
    EXPECT_FALSE(unanswered.answered());

    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("black-hole"));
    // By now the checks on programs and on kitty's socket have run; without a bus only the D-Bus
    // part is left out.
    if (!bus.isConnected()) GTEST_SKIP() << "needs a session bus";
    const QString name =
        QStringLiteral("dev.hollin.pippet.test.BlackHole%1").arg(QCoreApplication::applicationPid());
    BlackHole hole;
    ASSERT_TRUE(bus.registerService(name));
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &hole));
    // A virtual object receives calls for any interface and method on its path, so this one
    // reaches BlackHole although nothing here implements a Konsole window.
    const auto silent = remote.call({name,
                                     QStringLiteral("/"),
                                     QStringLiteral("org.kde.konsole.Window"),
                                     QStringLiteral("sessionList"),
                                     {}});
    EXPECT_FALSE(silent);
    EXPECT_FALSE(silent.answered());
    // The bus daemon itself answers this one, with an error for the unknown method, so a refusal
    // can be had on any session bus.
    const auto refused = remote.call({QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("/org/freedesktop/DBus"),
                                      QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("NoSuchMethod"),
                                      {}});
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.answered());
    // The object leaves the connection while hole still exists, as the connection was given only
    // its address.
    bus.unregisterObject(QStringLiteral("/"));
    QDBusConnection::disconnectFromBus(QStringLiteral("black-hole"));
}

}  // namespace
