// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalRemote.h"

namespace pippet {

// The session bus through QtDBus, kitty's socket through a plain Unix socket, programs through
// QProcess. Keeps no state: calls may run on several threads at once (each terminal's queue); each
// waits for its answer, at most its time limit.
class LinuxTerminalRemote final : public TerminalRemote {
public:
    // Terminals answer in milliseconds (kitty's socket in 3 ms, konsole's bus in 40 ms); a kitty still
    // starting on a loaded machine was seen taking over a second, and a tmux command on a machine
    // busy compiling over two. The limit only tells a hung terminal from a slow one: the calls run on
    // a queue of their own, so waiting never holds up the faces, and a paste given up is a phrase lost.
    static constexpr int timeoutMs = 10000;

    explicit LinuxTerminalRemote(int timeout = timeoutMs) : m_timeout(timeout) {}

    TerminalReply<QVariantList> call(const BusCall& call) override;
    std::optional<int32_t> busNameOwnerPid(const QString& name) override;
    TerminalReply<QByteArray> kittyCommand(const QString& address, const QByteArray& command) override;
    TerminalReply<QString> run(const QString& program, const QStringList& arguments,
                               const QStringList& environment = {}) override;

    // Runs `program` from PATH with `input` on its standard input and "NAME=value" entries added to
    // the environment, waiting at most `timeout` ms for each step; its standard output on status 0,
    // silence when it had not exited by then (it is killed).
    static TerminalReply<QString> runProgram(const QString& program, const QStringList& arguments,
                                             const QByteArray& input, const QStringList& environment,
                                             int timeout);

private:
    int m_timeout;
};

}  // namespace pippet
