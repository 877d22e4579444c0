// SPDX-License-Identifier: MIT
#include "bridge/Pipctl.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "bridge/AttachCommand.h"
#include "bridge/HookHandler.h"
#include "bridge/HookInput.h"
#include "bridge/McpServer.h"

namespace pippet {

namespace {

// Gives up silently when a write fails, so the exit status does not tell whether the output
// arrived.
void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Stops at the limit, the end of input or an error, and returns what it has so far. With a limit
// of 1500 the first read asks for 1024 bytes and, if filled, the next for 476.
std::string readUpTo(int fd, std::size_t limit) {
    std::string data;
    char buffer[1024];
    while (data.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof(buffer), limit - data.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

}  // namespace

// No arguments give an empty command, which falls through to the usage text and status 2.
int runPipctl(const std::vector<std::string>& args, Host& host, int in, int out, int err) {
    const std::string command = args.empty() ? std::string() : args.front();
    if (command == "hook") {
        writeAll(out, runHook(HookInput::read(in), host));
        return 0;
    }
    if (command == "mcp") {
        McpServer(host).run(in, out);
        return 0;
    }
    if (command == "attach") {
        std::vector<std::string> words(args.begin() + 1, args.end());
        // "--stdin" and "--typed" count only as the sole word; beside others they are passed to
        // runAttach like the rest.
        if (words.size() == 1 && words.front() == "--stdin")
            words = typedWords(readUpTo(in, typedWordsLimit));
        const auto result =
            words.size() == 1 && words.front() == "--typed" ? runAttachTyped(host) : runAttach(words, host);
        writeAll(out, result.output);
        return result.status;
    }
    writeAll(err, usageText);
    return 2;
}

}  // namespace pippet
