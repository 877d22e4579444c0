// SPDX-License-Identifier: MIT
// Times `pipctl hook` as a whole process on a recorded PreToolUse input, with the session attached and
// the application "running" so every run really sends its signal on a session bus, against starting
// /bin/true the same way. Prints the median of each and their ratio.
//
//   bench_pipctl [runs]      (default 500 runs of each)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/Attachment.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace {

using Clock = std::chrono::steady_clock;

extern "C" char** environ;

// One run: standard input from `input`, output to /dev/null. Gives the wall time in milliseconds.
double timeRun(const char* program, const char* argument, const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A private session bus when none is given, so the bench never needs a desktop session.
pid_t startBus() {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string address;
    char c;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') address.push_back(c);
    ::close(fds[0]);
    if (address.empty()) return -1;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    char pattern[] = "/tmp/pippet-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::filesystem::path root = pattern;
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    pippet::Support::overrideDirForTesting(root / "Pippet");

    pid_t bus = -1;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus = startBus();
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }

    // This process is the attached Claude Code process (pipctl's parent) and the running app.
    const auto self = static_cast<int32_t>(::getpid());
    pippet::Attachment{self, "e07e71c6-c2f9-4ab7-bfef-d60997542e39", "/home/ann/work",
                       "/home/ann/.claude/projects/-home-ann-work/e07e71c6-c2f9-4ab7-bfef-d60997542e39.jsonl"}
        .save();
    pippet::writeFileAtomically(pippet::Support::pid(), std::to_string(self) + "\n");

    // Count the signals, to show every run sent one.
    sd_bus* listener = nullptr;
    if (sd_bus_open_user(&listener) < 0 ||
        sd_bus_add_match(listener, nullptr, "type='signal',interface='dev.hollin.pippet',member='event'",
                         nullptr, nullptr) < 0) {
        std::fprintf(stderr, "cannot listen on the bus\n");
        return 1;
    }

    const std::string input = HOOK_INPUT;
    std::vector<double> hook, trueTimes;
    for (int i = 0; i < 20; ++i) {  // warm caches
        timeRun(PIPCTL_PATH, "hook", input);
        timeRun("/bin/true", "hook", input);
    }
    for (int i = 0; i < runs; ++i) {  // interleaved, so drift of the machine hits both alike
        hook.push_back(timeRun(PIPCTL_PATH, "hook", input));
        trueTimes.push_back(timeRun("/bin/true", "hook", input));
    }

    int signals = 0;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (signals < runs + 20 && Clock::now() < until) {
        sd_bus_message* message = nullptr;
        const int r = sd_bus_process(listener, &message);
        if (r < 0) break;
        if (message) {
            if (sd_bus_message_is_signal(message, "dev.hollin.pippet", "event")) ++signals;
            sd_bus_message_unref(message);
        }
        if (r == 0) sd_bus_wait(listener, 100000);
    }
    sd_bus_flush_close_unref(listener);

    // The common case of a session without a widget: nothing is sent and libsystemd is never loaded.
    pippet::Attachment::remove(self);
    std::vector<double> quiet;
    for (int i = 0; i < runs; ++i) quiet.push_back(timeRun(PIPCTL_PATH, "hook", input));

    const double hookMedian = median(hook);
    const double trueMedian = median(trueTimes);
    std::printf("pipctl hook (PreToolUse, signal sent): median %.3f ms over %d runs\n", hookMedian, runs);
    std::printf("/bin/true:                             median %.3f ms over %d runs\n", trueMedian, runs);
    std::printf("ratio: %.2fx   (targets: <= 3 ms and <= 5x /bin/true: %s)\n", hookMedian / trueMedian,
                hookMedian <= 3.0 && hookMedian / trueMedian <= 5.0 ? "met" : "NOT met");
    std::printf("signals received: %d of %d\n", signals, runs + 20);
    std::printf("pipctl hook, session not attached (nothing sent): median %.3f ms (%.2fx /bin/true)\n",
                median(quiet), median(quiet) / trueMedian);

    if (bus > 0) {
        ::kill(bus, SIGTERM);
        ::waitpid(bus, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return 0;
}
