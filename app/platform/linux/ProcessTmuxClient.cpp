// SPDX-License-Identifier: MIT
#include "platform/linux/ProcessTmuxClient.h"

#include "platform/linux/LinuxTerminalRemote.h"

namespace pippet {

// Hands the arguments, input and this client's time limit to the shared program runner and returns
// its reply.
TerminalReply<QString> ProcessTmuxClient::run(const QStringList& arguments, const QByteArray& input) {
    return LinuxTerminalRemote::runProgram(QStringLiteral("tmux"), arguments, input, {}, m_timeout);
}

}  // namespace pippet
