// SPDX-License-Identifier: MIT
#include "platform/linux/ProcessTmuxClient.h"

#include "platform/linux/LinuxTerminalRemote.h"

namespace pippet {

std::optional<QString> ProcessTmuxClient::run(const QStringList& arguments, const QByteArray& input) {
    return LinuxTerminalRemote::runProgram(QStringLiteral("tmux"), arguments, input, {}, timeoutMs);
}

}  // namespace pippet
