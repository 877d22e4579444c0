// SPDX-License-Identifier: MIT
// pipctl: run by Claude Code for every hook event (`hook`), as the plugin's MCP server (`mcp`) and by
// the /pippet command (`attach [off]`).
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/Pipctl.h"
#include "bridge/SystemHost.h"

namespace {

// Claude Code stops its MCP server with SIGINT: leave at once, quietly, with status 0. Every reply
// is written with write(2) as soon as it is made, so nothing is left in a buffer.
void leave(int) {
    ::_exit(0);
}

// Claude Code ends a StopFailure hook with SIGTERM about 50 ms after starting it, whether or not it
// has finished. On a busy machine that comes before the event is posted, and the face would never
// show the failure: finish the few milliseconds of work instead. A hook stuck for another reason
// still ends, on SIGALRM, as long after the first request as the plugin's hooks.json allows a hook to
// run: a later SIGTERM must not push that end further away.
volatile sig_atomic_t askedToEnd = 0;

void finishFirst(int) {
    if (askedToEnd) return;
    askedToEnd = 1;
    ::alarm(pippet::hookGraceSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away must not kill us mid-way through a record update.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && args.front() == "mcp") {
        struct sigaction action {};
        action.sa_handler = leave;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
    } else if (!args.empty() && args.front() == "hook") {
        struct sigaction action {};
        action.sa_handler = finishFirst;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    pippet::SystemHost host;
    return pippet::runPipctl(args, host, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
