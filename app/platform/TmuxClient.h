// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/TerminalReply.h"

namespace pippet {

// Runs the tmux command line program with an argument vector, never through a shell.
class TmuxClient {
public:
    virtual ~TmuxClient() = default;

    // Runs `tmux <arguments>` with `input` on its standard input and waits for it (bounded).
    // Its standard output when it exits with status 0; nothing otherwise; silence when it had not
    // exited within the time limit (a server that hangs keeps its clients waiting).
    virtual TerminalReply<QString> run(const QStringList& arguments, const QByteArray& input = {}) = 0;
};

}  // namespace pippet
