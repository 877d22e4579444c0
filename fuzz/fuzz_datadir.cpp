// SPDX-License-Identifier: MIT
// Any content in the files pipctl reads (data directory, Claude Code's session file): every command
// still ends quietly. The input is split at "\n--\n" into the files, in the order below.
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeDataDir();
    std::filesystem::create_directories(Support::dir().parent_path() / "home/.claude/sessions");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& path : files()) {
        const auto end = text.find("\n--\n");
        writeFileAtomically(path, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 4);
    }

    FuzzHost host;
    for (const char* event : {"SessionStart", "UserPromptSubmit", "PreToolUse", "SessionEnd"}) {
        HookInput input;
        input.event = event;
        input.session = "s";
        input.toolName = "Bash";
        runHook(input, host);
    }
    McpServer server(host);
    server.handle(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    server.handle(
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"emote","arguments":{"emotion":"happy"}}})");
    server.handle(
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"show_icon","arguments":{"name":"3:30"}}})");
    const auto on = runAttach({}, host);
    check(on.status == 0 && !on.output.empty(), "attach answers");
    const auto off = runAttach({"off"}, host);
    check(off.status == 0 && off.output.rfind("Pippet widget is off for this session.\n", 0) == 0,
          "detach answers");
    return 0;
}
