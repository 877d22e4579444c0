// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalRemote.h"

namespace pippet {

// The session bus through QtDBus, kitty's socket through a plain Unix socket, programs through
// QProcess. Main thread only; each call waits for its answer, at most `timeoutMs`.
class LinuxTerminalRemote final : public TerminalRemote {
public:
    // Terminals answer in milliseconds (kitty's socket in 3 ms, konsole's bus in 40 ms).
    static constexpr int timeoutMs = 1000;

    std::optional<QVariantList> call(const BusCall& call) override;
    std::optional<int32_t> busNameOwnerPid(const QString& name) override;
    std::optional<QByteArray> kittyCommand(const QString& address, const QByteArray& command) override;
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               const QStringList& environment = {}) override;
};

}  // namespace pippet
