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
    }
    pippet::SystemHost host;
    return pippet::runPipctl(args, host, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
