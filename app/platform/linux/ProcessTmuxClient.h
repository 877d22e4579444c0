// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TmuxClient.h"
#include "platform/linux/LinuxTerminalRemote.h"

namespace pippet {

// Runs the tmux found on PATH as a child process with an argument list.
class ProcessTmuxClient final : public TmuxClient {
public:
    // tmux answers in milliseconds, but a machine busy compiling was seen taking over two seconds to
    // start it; a server that hangs holds up only the terminal calls' queue, never the faces.
    static constexpr int timeoutMs = LinuxTerminalRemote::timeoutMs;

    explicit ProcessTmuxClient(int timeout = timeoutMs) : m_timeout(timeout) {}

    TerminalReply<QString> run(const QStringList& arguments, const QByteArray& input = {}) override;

private:
    int m_timeout;
};

}  // namespace pippet
