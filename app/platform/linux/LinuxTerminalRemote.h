// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalRemote.h"

namespace pippet {

// The session bus through QtDBus, kitty's socket through a plain Unix socket, programs through
// QProcess. Any one thread at a time (the terminal calls' queue); each call waits for its answer,
// at most `timeoutMs`.
class LinuxTerminalRemote final : public TerminalRemote {
public:
    // Terminals answer in milliseconds (kitty's socket in 3 ms, konsole's bus in 40 ms); a kitty still
    // starting on a loaded machine was seen taking over a second, and a tmux command on a machine
    // busy compiling over two. The limit only tells a hung terminal from a slow one: the calls run on
    // a queue of their own, so waiting never holds up the faces, and a paste given up is a phrase lost.
    static constexpr int timeoutMs = 10000;

    std::optional<QVariantList> call(const BusCall& call) override;
    std::optional<int32_t> busNameOwnerPid(const QString& name) override;
    std::optional<QByteArray> kittyCommand(const QString& address, const QByteArray& command) override;
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               const QStringList& environment = {}) override;

    // Runs `program` from PATH with `input` on its standard input and "NAME=value" entries added to
    // the environment, waiting at most `timeout` ms for each step; its standard output on status 0.
    static std::optional<QString> runProgram(const QString& program, const QStringList& arguments,
                                             const QByteArray& input, const QStringList& environment,
                                             int timeout);
};

}  // namespace pippet
