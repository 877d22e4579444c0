// SPDX-License-Identifier: MIT
#include "platform/linux/LinuxTerminalRemote.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <limits>

namespace pippet {

namespace {

// kitty frames each command and answer as a DCS string: ESC P @kitty-cmd <json> ESC \.
const QByteArray kittyPrefix = QByteArrayLiteral("\x1bP@kitty-cmd");
// Closes a command and also marks where an answer ends: kittyCommand reads until what it has
// gathered ends with these two bytes.
const QByteArray kittySuffix = QByteArrayLiteral("\x1b\\");
// An answer larger than this is not kitty's (its window list for dozens of tabs is a few KiB).
constexpr qsizetype maxKittyAnswer = 4 * 1024 * 1024;

// Owns the one socket of a kittyCommand call, so that every early return there closes it. It is
// non-blocking: connect, send and recv return at once and all waiting happens in waitFor, which
// keeps to the deadline.
class Socket {
public:
    // SOCK_CLOEXEC keeps the descriptor out of programs that another thread may be starting at the
    // same moment. A failed socket() leaves -1, which the caller checks through fd().
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor twice, and the second close could hit one that
    // another thread has just opened.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// True once poll reports anything, which includes an error or a hang-up that was not asked for:
// the caller's next socket call then finds out which. False covers both the time running out and
// poll failing, so callers look at the deadline to tell them apart.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        // Worked out again on every round, so a signal that interrupts poll does not restart the
        // full wait. With the time used up this is 0, and poll looks once without waiting.
        const int left = int(std::max<qint64>(0, deadline.remainingTime()));
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

// Keeps two kinds of failure apart: silence when no reply came, nullopt when there is no bus or
// the call was refused. Blocks the calling thread for up to m_timeout ms.
TerminalReply<QVariantList> LinuxTerminalRemote::call(const BusCall& call) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage message =
        QDBusMessage::createMethodCall(call.service, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, m_timeout);
    if (reply.type() == QDBusMessage::ReplyMessage) return reply.arguments();
    // NoReply: the time ran out, or the terminal left the bus without replying; either way it did
    // not answer. Any other error is the terminal's (or the bus's) refusal.
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout)
        return TerminalReply<QVariantList>::silence();
    return std::nullopt;
}

// Asks the bus daemon itself, through call(), which process holds the name. The plain optional has
// no room for silence, so a bus that did not answer looks the same as a name without an owner.
std::optional<int32_t> LinuxTerminalRemote::busNameOwnerPid(const QString& name) {
    // A plain message rather than the connection's interface object, which lives on another thread.
    const auto reply = call({QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("/org/freedesktop/DBus"),
                             QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("GetConnectionUnixProcessID"),
                             {name}});
    if (!reply || reply->isEmpty()) return std::nullopt;
    bool ok = false;
    const uint pid = reply->first().toUInt(&ok);
    // The bus sends an unsigned number. From 2147483648 up it would turn negative as int32_t, and
    // 0 names no single process.
    if (!ok || pid == 0 || pid > uint(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return int32_t(pid);
}

// One exchange per connection: connect, send the framed command, read until the closing bytes,
// return the JSON between the frame's ends. Nullopt means the address or the connection was no
// good or the answer was malformed; silence means the time ran out while waiting.
TerminalReply<QByteArray> LinuxTerminalRemote::kittyCommand(const QString& address,
                                                            const QByteArray& command) {
    if (!address.startsWith(QLatin1String("unix:")))
        return std::nullopt;  // kitty may listen on TCP: not here
    const QByteArray path = address.mid(5).toUtf8();
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    // The size must stay below that of sun_path so that a file path keeps a terminating zero,
    // which the zeroed `target` already supplies.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(target.sun_path)) return std::nullopt;
    std::memcpy(target.sun_path, path.constData(), std::size_t(path.size()));
    // The kernel reads an abstract name by length, zeros included, so a counted terminator would
    // name a different socket. With sun_path at offset 2, "/tmp/k" gives 2 + 6 + 1 = 9, while "@k"
    // gives 2 + 2 = 4, its '@' replaced by the leading zero.
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(path.size()));
    if (path.startsWith('@'))
        target.sun_path[0] = '\0';  // the abstract namespace
    else
        ++length;

    Socket socket;
    if (socket.fd() < 0) return std::nullopt;
    // Started once for the whole exchange: if connecting takes 4 s of a 10 s limit, sending and
    // reading share the other 6.
    const QDeadlineTimer deadline(m_timeout);
    // A wait that ended with the time: kitty is there but does not answer.
    const auto failed = [&deadline]() -> TerminalReply<QByteArray> {
        if (deadline.hasExpired()) return TerminalReply<QByteArray>::silence();
        return std::nullopt;
    };
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target), length) != 0) {
        // EINPROGRESS means the connection is still being made; any other error, such as a missing
        // socket file or a refused connection, is final.
        if (errno != EINPROGRESS) return std::nullopt;
        if (!waitFor(socket.fd(), POLLOUT, deadline)) return failed();
        int error = 0;
        socklen_t size = sizeof(error);
        // Becoming writable only says that the attempt is over. SO_ERROR says whether it
        // succeeded.
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return std::nullopt;
    }
    const QByteArray frame = kittyPrefix + command + kittySuffix;
    for (qsizetype sent = 0; sent < frame.size();) {
        if (!waitFor(socket.fd(), POLLOUT, deadline)) return failed();
        // send may take only part of the frame, so `sent` moves on by what was accepted.
        // MSG_NOSIGNAL turns a connection closed by the other side into an error here instead of a
        // SIGPIPE, which would end the process by default.
        const ssize_t written =
            ::send(socket.fd(), frame.constData() + sent, std::size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EINTR) return std::nullopt;
        if (written > 0) sent += written;
    }
    QByteArray answer;
    char buffer[8192];
    // Tested on everything gathered so far, not on the last piece, because the two closing bytes
    // may arrive in separate reads.
    while (!answer.endsWith(kittySuffix)) {
        // Checked before each read, so the answer can pass the limit by one buffer at most.
        if (answer.size() > maxKittyAnswer) return std::nullopt;
        if (!waitFor(socket.fd(), POLLIN, deadline)) return failed();
        const ssize_t got = ::recv(socket.fd(), buffer, sizeof(buffer), 0);
        // The other side closed the connection; the test after the loop rejects an answer cut
        // short.
        if (got == 0) break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return std::nullopt;
        }
        answer.append(buffer, got);
    }
    // Bytes ahead of the prefix are skipped. For an answer of 25 bytes holding {"ok":true}, start
    // is 0, the prefix takes 12 and the suffix 2, which leaves the 11 bytes from offset 12.
    const qsizetype start = answer.indexOf(kittyPrefix);
    if (start < 0 || !answer.endsWith(kittySuffix)) return std::nullopt;
    return answer.mid(start + kittyPrefix.size(),
                      answer.size() - start - kittyPrefix.size() - kittySuffix.size());
}

// Passes no input, so a program that reads its standard input meets the end of it at once.
TerminalReply<QString> LinuxTerminalRemote::run(const QString& program, const QStringList& arguments,
                                                const QStringList& environment) {
    return runProgram(program, arguments, {}, environment, m_timeout);
}

TerminalReply<QString> LinuxTerminalRemote::runProgram(const QString& program, const QStringList& arguments,
                                                       const QByteArray& input,
                                                       const QStringList& environment, int timeout) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return std::nullopt;
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the additions go into a copy of the
    // current one. Without additions the program simply inherits it.
    if (!environment.isEmpty()) {
        QProcessEnvironment combined = QProcessEnvironment::systemEnvironment();
        // Split at the first '=': "A=b=c" sets A to "b=c". An entry with no '=' or with nothing
        // before it is skipped.
        for (const QString& entry : environment)
            if (const qsizetype equals = entry.indexOf(u'='); equals > 0)
                combined.insert(entry.left(equals), entry.mid(equals + 1));
        process.setProcessEnvironment(combined);
    }
    // Keeps warnings on standard error out of the text that is returned.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(path, arguments);
    if (!process.waitForStarted(timeout)) return std::nullopt;
    if (!input.isEmpty()) process.write(input);
    // Takes effect once the input is written. Without it a program that reads to the end of its
    // input would wait until the limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeout)) {
        // Read before kill(), because the kill and the wait after it can change the error that
        // process reports.
        const bool hung = process.error() == QProcess::Timedout;
        process.kill();
        // Lets the killed program be collected before `process` is destroyed.
        process.waitForFinished(timeout);
        if (hung) return TerminalReply<QString>::silence();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace pippet
