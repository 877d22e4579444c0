// SPDX-License-Identifier: MIT
// Any content in the files pipctl reads (data directory, Claude Code's session file): every command
// still ends quietly. The input is split at "\n--\n" into the files, in the order below; its last
// byte picks the command.
#include <fcntl.h>

#include "FuzzHost.h"
#include "bridge/AttachCommand.h"
#include "bridge/HookHandler.h"
#include "bridge/McpServer.h"
#include "shared/Attachment.h"

using namespace pippet;
using namespace pippet::fuzz;

namespace {

std::vector<std::filesystem::path> files() {
    const auto home = Support::dir().parent_path() / "home";
    return {Support::catalog(),
            Support::settings(),
            Support::emotionsPrompt(),
            Support::characterPrompt(),
            Support::sessions() / "s",
            Attachment::url(4000),
            Attachment::url(3999),
            home / ".claude/sessions/3999.json",
            Support::pid()};
}

void writeInPlace(const std::filesystem::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "data file opens");
    check(::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()),
          "data file written");
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeDataDir();
    for (const auto& path : files()) std::filesystem::create_directories(path.parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Written in place: an atomic write costs several system calls more, and nothing reads the
    // files while they are written.
    static const std::vector<std::filesystem::path> paths = files();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& path : paths) {
        const auto end = text.find("\n--\n");
        writeInPlace(path, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 4);
    }

    // One command per input, chosen by its last byte: each reads and parses the files afresh, so
    // running all of them would cost the run nine times the inputs.
    FuzzHost host;
    const unsigned command = size > 0 ? data[size - 1] % 9u : 0u;
    static constexpr const char* events[] = {"SessionStart", "UserPromptSubmit", "PreToolUse", "SessionEnd"};
    static constexpr const char* requests[] = {
        R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"emote","arguments":{"emotion":"happy"}}})",
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"show_icon","arguments":{"name":"3:30"}}})"};
    if (command < 4) {
        HookInput input;
        input.event = events[command];
        input.session = "s";
        input.toolName = "Bash";
        runHook(input, host);
    } else if (command < 7) {
        McpServer server(host);
        const auto reply = server.handle(requests[command - 4]);
        check(reply.has_value(), "a request is answered");
    } else if (command == 7) {
        const auto on = runAttach({}, host);
        check(on.status == 0 && !on.output.empty(), "attach answers");
    } else {
        const auto off = runAttach({"off"}, host);
        check(off.status == 0 && off.output.rfind("Pippet widget is off for this session.\n", 0) == 0,
              "detach answers");
    }
    return 0;
}
