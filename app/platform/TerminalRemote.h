// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "platform/TerminalReply.h"

namespace pippet {

// A method call on the session bus. Arguments map to D-Bus types as QtDBus maps them (int to i,
// QString to s, QStringList to as, QVariantList to av, QVariantMap to a{sv}, uint to u).
struct BusCall {
    QString service;
    QString path;
    QString interface;
    QString method;
    QVariantList arguments;
};

// The public interfaces terminal emulators offer for being driven from outside: their D-Bus
// objects, kitty's remote-control socket, and command-line programs such as GNU screen's.
// Every call is bounded in time, so a terminal that hangs cannot freeze the application; a call
// that runs out its time comes back as silence (TerminalReply), told apart from a refusal.
class TerminalRemote {
public:
    virtual ~TerminalRemote() = default;

    // The reply's arguments; nothing on an error reply or no session bus; silence when no reply
    // came in time.
    virtual TerminalReply<QVariantList> call(const BusCall& call) = 0;
    // The process that owns `name` on the session bus; nothing when the name has no owner.
    virtual std::optional<int32_t> busNameOwnerPid(const QString& name) = 0;
    // Sends one remote-control command (its JSON) to kitty listening at `address` ("unix:/path" or
    // "unix:@abstract-name"); kitty's JSON answer; nothing when nobody listens there or the peer
    // closed without a whole answer; silence when the answer did not come in time.
    virtual TerminalReply<QByteArray> kittyCommand(const QString& address, const QByteArray& command) = 0;
    // Runs a program found on PATH with an argument vector, never through a shell, with "NAME=value"
    // entries of `environment` added to this program's own; its standard output when it exits with
    // status 0; silence when it had not exited within the time limit.
    virtual TerminalReply<QString> run(const QString& program, const QStringList& arguments,
                                       const QStringList& environment = {}) = 0;
};

}  // namespace pippet
