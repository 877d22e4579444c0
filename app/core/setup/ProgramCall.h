// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <stop_token>

namespace pippet {

// What a finished child program left: its exit status (-1 when it could not start, was killed or ran
// out of time) and everything it wrote to standard output and standard error, as UTF-8.
struct ProgramResult {
    int status = -1;
    QString output;
    int signal = 0;         // the signal that ended it, when one did
    bool timedOut = false;  // killed after its limit
};

// Runs `program` (a file path) with `arguments`, standard input from /dev/null, standard output and
// standard error into one pipe; reads the pipe to its end and waits for the exit. Blocking: for
// worker threads only. A program still running after `limit` is killed, so a hung child never
// blocks its queue for good; so is one running when `stop` is requested.
ProgramResult callProgram(const QString& program, const QStringList& arguments,
                          std::chrono::milliseconds limit = std::chrono::minutes(3),
                          std::stop_token stop = {});

}  // namespace pippet
