// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace pippet {

// What a finished child program left: its exit status (-1 when it could not start, was killed or ran
// out of time) and everything it wrote to standard output and standard error, as UTF-8.
struct ProgramResult {
    int status = -1;
    QString output;
};

// Runs `program` (a file path) with `arguments`, standard input from /dev/null, standard output and
// standard error into one pipe; reads the pipe to its end and waits for the exit. Blocking: for
// worker threads only. A program still running after `limit` is killed, so a hung child never
// blocks its queue for good.
ProgramResult callProgram(const QString& program, const QStringList& arguments,
                          std::chrono::milliseconds limit = std::chrono::minutes(3));

}  // namespace pippet
