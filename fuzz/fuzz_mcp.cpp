// SPDX-License-Identifier: MIT
// Any lines on the MCP server's input: a JSON-RPC reply or none, never a crash or invalid JSON.
#include <nlohmann/json.hpp>

#include "FuzzHost.h"
#include "bridge/McpServer.h"
#include "shared/Attachment.h"

using namespace pippet;
using namespace pippet::fuzz;

// Splits each input at newlines and hands the lines in order to one McpServer, so a later request
// meets whatever state earlier ones left. Replies are checked as they come, and the events
// collected by the host at the end. The catalog and the session record are written once, before
// the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeDataDir();
    writeFileAtomically(Support::catalog(), testData("catalog.json"));
    Attachment{3999, "s", "/home/ann/work", "/t.jsonl"}.save();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzHost host;
    McpServer server(host);
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto reply = server.handle(line);
        if (!reply) continue;
        // The first newline must also be the last byte, so a reply can't spill into a second line.
        check(!reply->empty() && reply->back() == '\n' && reply->find('\n') == reply->size() - 1, "one line");
        const auto parsed = nlohmann::json::parse(*reply, nullptr, false);
        check(!parsed.is_discarded() && parsed.is_object(), "reply is JSON");
        check(parsed["jsonrpc"] == "2.0" && parsed.contains("id"), "reply shape");
        // Unequal means exactly one of the two is there; both or neither fails.
        check(parsed.contains("result") != parsed.contains("error"), "result or error");
    }
    // FuzzHost's parent is 4000 but the record belongs to 3999, so the session must be found one
    // step further up.
    for (const Event& event : host.posts)
        check(event.pid == 3999 && (event.kind == EventKind::emote || event.kind == EventKind::icon),
              "tool event");
    return 0;
}
