// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TmuxClient.h"

namespace pippet {

// Runs the tmux found on PATH as a child process with an argument list.
class ProcessTmuxClient final : public TmuxClient {
public:
    // tmux answers in milliseconds; a server that hangs must not freeze the application for long.
    static constexpr int timeoutMs = 2000;

    std::optional<QString> run(const QStringList& arguments, const QByteArray& input = {}) override;
};

}  // namespace pippet
