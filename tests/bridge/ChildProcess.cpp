// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace pippet::test {

namespace {

// Runs programs as child processes with their standard streams on pipes, and bounds the waits for
// output and exit by this many milliseconds. runChild does a whole run in one call: it feeds the
// input, gathers both outputs and returns the status. Child keeps the process open for a
// line-by-line exchange. Both start it through spawn and collect it through waitFor, which kills a
// process that outlives its time.
constexpr int deadlineMs = 20000;

// The result borrows the strings, so `words` must outlive it. The closing null pointer is how
// posix_spawn finds the end of the list.
std::vector<char*> pointers(const std::vector<std::string>& words) {
    std::vector<char*> out;
    for (const auto& word : words) out.push_back(const_cast<char*>(word.c_str()));
    out.push_back(nullptr);
    return out;
}

// dup2 gives the child copies on 0, 1 and 2 that survive exec, while the O_CLOEXEC originals close
// there. The caller still owns its descriptors and closes the child's ends itself. Returns -1 when
// the program could not be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in, int out,
            int err, const std::vector<int>& closeInChild) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    for (int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    auto args = pointers(argv);
    auto vars = pointers(env);
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status once the process ended within `timeoutMs`, none while it runs; waited for through a
// pidfd, so no test sleeps or polls in a loop.
std::optional<int> exitWithin(pid_t pid, int timeoutMs) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd item{pidfd, POLLIN, 0};
        // A pidfd becomes readable when its process ends, so this sleeps until the exit or the
        // timeout.
        const int ready = ::poll(&item, 1, timeoutMs);
        ::close(pidfd);
        if (ready == 0) return std::nullopt;
    }
    int status = 0;
    // This reaps the process, so once a status is returned the pid must not be used again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a process ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for the process with a deadline; one still running then is killed.
int waitFor(pid_t pid, int timeoutMs) {
    if (const auto status = exitWithin(pid, timeoutMs)) return *status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The killed process reports -1 and not 137, because its real status is discarded.
    return -1;
}

// Stops at zero, because poll takes a negative timeout as "wait forever".
int remaining(std::chrono::steady_clock::time_point end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// All three streams are served by one poll loop. Writing all the input first could deadlock with a
// child that has filled its output pipe and waits for a reader.
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     std::string_view input) {
    ChildResult result;
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;
    // The parent closes the child's ends right after this; while it held a write end, the reads
    // below would not see end of file.
    const pid_t pid = spawn(argv, env, in[0], out[1], err[1], {});
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    // Non-blocking, so a full pipe cannot stall the loop. With SIGPIPE ignored, writing to a child
    // that has gone is an error return instead of the end of the test program.
    int writeFd = in[1];
    if (input.empty()) {
        ::close(writeFd);
        writeFd = -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen || writeFd >= 0) {
        // poll skips negative descriptors and reports no events for them, so a finished stream
        // drops out while the indexes stay fixed.
        pollfd items[3] = {
            {outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}, {writeFd, POLLOUT, 0}};
        const int ready = ::poll(items, 3, remaining(end));
        if (ready <= 0) break;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts as an event too; the read then returns 0 and marks the stream
            // closed.
            if (items[i].revents == 0) continue;
            const ssize_t n = ::read(items[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
        }
        if (writeFd >= 0 && items[2].revents != 0) {
            const ssize_t n = ::write(writeFd, input.data(), input.size());
            // A write may be partial: if the pipe takes 65536 of 100000 bytes, 34464 stay for the
            // next round.
            if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
            if (n < 0 && errno != EAGAIN) input = {};  // the program stopped reading
            if (input.empty()) {
                ::close(writeFd);
                writeFd = -1;
            }
        }
    }
    // Still open only when the loop was left early, on the deadline or a poll error.
    if (writeFd >= 0) ::close(writeFd);
    ::close(out[0]);
    ::close(err[0]);
    result.status = waitFor(pid, remaining(end));
    return result;
}

// The error output goes to /dev/null, as nothing here reads it and an unread pipe could fill and
// block the child.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_pid = spawn(argv, env, in[0], out[1], null, {});
    ::close(null);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
    ::signal(SIGPIPE, SIG_IGN);
}

// Closing the input first lets a program that reads to end of file finish by itself before the
// wait.
Child::~Child() {
    closeInput();
    if (m_out >= 0) ::close(m_out);
    if (m_pid > 0) wait();
}

void Child::write(std::string_view text) {
    while (!text.empty() && m_in >= 0) {
        const ssize_t n = ::write(m_in, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Child::closeInput() {
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
}

// Looks in the buffer before polling, since one read may bring several lines: after "a\nb" it
// returns "a" and keeps "b". An empty result can mean an empty line, end of output or the
// deadline.
std::string Child::readLine() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        if (const auto newline = m_buffered.find('\n'); newline != std::string::npos) {
            std::string line = m_buffered.substr(0, newline);
            m_buffered.erase(0, newline + 1);
            return line;
        }
        pollfd item{m_out, POLLIN, 0};
        if (::poll(&item, 1, remaining(end)) <= 0) return {};
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return {};
        m_buffered.append(buffer, static_cast<std::size_t>(n));
    }
}

int Child::wait() {
    if (m_pid <= 0) return -1;
    const int status = waitFor(m_pid, deadlineMs);
    // Forgotten once reaped, so a second wait returns -1 and signal does nothing.
    m_pid = -1;
    return status;
}

void Child::signal(int signal) {
    // The guard matters: kill with pid -1 would signal every process the user may signal.
    if (m_pid > 0) ::kill(m_pid, signal);
}

// Unlike wait, this leaves a process that is still running alone, so it can be asked again.
std::optional<int> Child::exitWithin(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    // Qualified because the member's own name hides the free function.
    const auto status = pippet::test::exitWithin(m_pid, static_cast<int>(timeout.count()));
    if (status) m_pid = -1;
    return status;
}

}  // namespace pippet::test
