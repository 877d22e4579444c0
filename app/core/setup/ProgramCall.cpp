// SPDX-License-Identifier: MIT
#include "setup/ProgramCall.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <stop_token>
#include <string>
#include <vector>

// Starts a child with posix_spawn, gathers its output through one pipe and turns its end into a
// ProgramResult. The calling thread alternates between poll and read until end of file or the time
// limit, then reaps the child. A stop request arrives from another thread and only kills the
// process group; the reading loop then ends by itself when the pipe closes. Failures before the
// child runs come back as status -1 with a reason in the output.
extern char** environ;

namespace pippet {

ProgramResult callProgram(const QString& program, const QStringList& arguments,
                          std::chrono::milliseconds limit, std::stop_token stop) {
    if (stop.stop_requested()) return {-1, program + QStringLiteral(": stopped before it started")};
    std::vector<std::string> words{QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments) words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps other children of this process from inheriting the write end, which
    // would hold back end of file; the dup2 actions below give this child copies that stay open.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {-1, QString::fromLocal8Bit(std::strerror(errno))};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    // Its own process group, so a kill on time-out also reaches what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    // An empty mask, since the child would otherwise inherit the signals blocked in the calling
    // thread.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0) {
        ::close(pipe[0]);
        return {-1, program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(spawned))};
    }

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    {
        // Gone before the child is reaped, so its kill never reaches a process that took the number over.
        std::stop_callback onStop(stop, [pid] { ::kill(-pid, SIGKILL); });
        for (;;) {
            const qint64 left = limit.count() - clock.elapsed();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            pollfd wait{pipe[0], POLLIN, 0};
            // Waits at most a second at a time, which also keeps the value within int; a quiet
            // slice goes back to the clock check.
            const int ready = ::poll(&wait, 1, int(std::min<qint64>(left, 1000)));
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            char buffer[16384];
            const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            output.append(buffer, n);
        }
    }
    ::close(pipe[0]);
    // Must come before waitpid, which would otherwise wait for a child that is still running.
    if (timedOut) ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramResult result;
    // Decoded only once complete, so a character split between two reads stays whole.
    result.output = QString::fromUtf8(output);
    result.timedOut = timedOut;
    // An exit code of 3 gives status 3; a child killed by a stop request keeps -1 and reports
    // SIGKILL in signal.
    if (!timedOut && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (timedOut) result.output += QStringLiteral("\n%1 did not finish in time").arg(program);
    return result;
}

}  // namespace pippet
