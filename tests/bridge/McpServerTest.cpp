// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "BridgeTest.h"
#include "bridge/McpServer.h"
#include "shared/Attachment.h"

namespace pippet::test {
namespace {

using nlohmann::json;

// Checks a server that speaks JSON-RPC, one message per line. handle turns a line into a reply or
// into nothing, and run does the same between two descriptors. SetUp installs the catalogue and
// saves the attachment under which events are posted; without it valid calls still answer but post
// nothing. ask checks the form of a reply and parses it, call builds a tools/call request on top
// of ask, and toolResult builds the result to expect. Posted events collect in m_host.posts.
class McpServerTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        installResources();
        Attachment{4000, "s-1", "/home/ann/work", "/t.jsonl"}.save();
    }
    // The reply to one line, parsed; null when there is none.
    json ask(std::string_view line) {
        const auto reply = m_server.handle(line);
        // Becomes a JSON null, which a test can compare with nullptr.
        if (!reply) return nullptr;
        EXPECT_EQ(reply->back(), '\n');
        // The newline ends the message, so one inside the reply would split it in two for the
        // reader.
        EXPECT_EQ(reply->find('\n'), reply->size() - 1);
        return json::parse(*reply);
    }
    // The id is fixed at 9, which tests comparing the whole reply rely on.
    json call(const json& params) {
        return ask(
            json({{"jsonrpc", "2.0"}, {"id", 9}, {"method", "tools/call"}, {"params", params}}).dump());
    }
    static json toolResult(const std::string& text, bool isError) {
        // The extra braces make content an array with one object in it. A failed tool call is
        // still a result, marked by isError, and not a JSON-RPC error.
        return {{"content", {{{"type", "text"}, {"text", text}}}}, {"isError", isError}};
    }

    // m_host belongs to the base class, so it is built before the server and destroyed after it.
    McpServer m_server{m_host};
};

// The recorded exchange with Claude Code, line by line.
TEST_F(McpServerTest, AnswersTheRecordedHandshake) {
    std::istringstream traffic(readData("mcp/traffic.print-tools.jsonl"));
    std::vector<json> replies;
    for (std::string line; std::getline(traffic, line);) {
        const json entry = json::parse(line);
        // The recording holds both directions; only what the client sent is played back.
        if (entry["dir"] != "claude->server") continue;
        // dump() without an indent gives a single line, as handle expects.
        replies.push_back(ask(entry["msg"].dump()));
    }
    // Five messages were sent, and the one without a reply counts too, as a null.
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0], json({{"jsonrpc", "2.0"},
                                {"id", "server-discover-probe-1"},
                                {"error", {{"code", -32601}, {"message", "method not found"}}}}));
    // The id 0 is a valid id and must come back as the number 0.
    EXPECT_EQ(replies[1], json({{"jsonrpc", "2.0"},
                                {"id", 0},
                                {"result",
                                 {{"protocolVersion", "2025-11-25"},
                                  {"capabilities", {{"tools", json::object()}}},
                                  {"serverInfo", {{"name", "pippet"}, {"version", PIPPET_VERSION}}}}}}));
    EXPECT_EQ(replies[2], nullptr);  // notifications/initialized
    EXPECT_EQ(replies[3]["id"], 1);
    EXPECT_EQ(replies[3]["result"]["tools"].size(), 2u);
    // The recorded call names an argument of an older tool: no emotion given.
    EXPECT_EQ(replies[4],
              json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", toolResult("unknown emotion id", true)}}));
    // The refused call must not post anything.
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(McpServerTest, RepliesKeepTheMemberOrderOfTheRecording) {
    // Compares raw text, because nlohmann::json sorts its keys and a parsed reply would hide their
    // order.
    EXPECT_EQ(*m_server.handle(R"({"jsonrpc":"2.0","id":"a","method":"ping"})"),
              "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"result\":{}}\n");
}

TEST_F(McpServerTest, IdsComeBackUnchanged) {
    // A null id is still an id: the request is answered, unlike one without the member.
    for (const json& id : {json(nullptr), json("x"), json(7), json(-1.5), json({{"a", {1, 2}}})}) {
        const json reply = ask(json({{"jsonrpc", "2.0"}, {"id", id}, {"method", "ping"}}).dump());
        EXPECT_EQ(reply["id"], id);
        EXPECT_EQ(reply["result"], json::object());
    }
}

TEST_F(McpServerTest, InitializeEchoesAnyVersionString) {
    // Without a version, or with one that is not a string, the answer is "2025-06-18". The empty
    // string below is a string and is echoed.
    EXPECT_EQ(ask(R"({"id":1,"method":"initialize"})")["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ(
        ask(R"({"id":1,"method":"initialize","params":{"protocolVersion":7}})")["result"]["protocolVersion"],
        "2025-06-18");
    EXPECT_EQ(
        ask(R"({"id":1,"method":"initialize","params":{"protocolVersion":""}})")["result"]["protocolVersion"],
        "");
}

TEST_F(McpServerTest, UnknownMethodsGetMethodNotFound) {
    // Names are matched by case, so "Ping" is unknown. An empty name is still a string and gets an
    // error instead of silence.
    for (const char* method : {"server/discover", "resources/list", "Ping", ""}) {
        const json reply = ask(json({{"id", 3}, {"method", method}}).dump());
        EXPECT_EQ(reply["error"], json({{"code", -32601}, {"message", "method not found"}})) << method;
        EXPECT_FALSE(reply.contains("result"));
    }
}

TEST_F(McpServerTest, LinesThatAreNotRequestsGetNoReply) {
    // Silence covers broken JSON, arrays even with a valid request inside, and objects without an
    // id or without a string as method. 1e999 is too large for a double, so the parser refuses the
    // line, and the 100000 nested arrays must not exhaust the stack.
    const std::string cases[] = {
        "",
        "   ",
        "not json",
        "[]",
        R"([{"id":1,"method":"ping"}])",
        R"({"method":"ping"})",
        R"({"id":1})",
        R"({"id":1,"method":5})",
        R"({"id":1,"method":"ping"} x)",
        R"({"id":1,"result":{}})",
        R"({"id":1e999,"method":"ping"})",
        R"({"id":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"method":"ping"})",
    };
    for (const auto& line : cases) EXPECT_EQ(m_server.handle(line), std::nullopt) << line.substr(0, 60);
}

// Claude Code writes its requests with JSON.stringify too: half an emoji or a stray byte in a string
// still gets an answer, U+FFFD standing where it was.
TEST_F(McpServerTest, BrokenTextInAStringStillGetsAnAnswer) {
    // The broken half sits in _meta, which the call does not depend on, so the emotion is still
    // shown.
    const std::string unread =
        R"({"id":1,"method":"tools/call","params":{"name":"emote","arguments":{"emotion":"happy"},)"
        R"("_meta":{"note":"cut \ud83d"}}})";
    EXPECT_EQ(ask(unread)["result"], toolResult("ok", false));
    EXPECT_EQ(m_host.posts.size(), 1u);
    // Here the broken half is in the argument itself: it reads as "happy" plus U+FFFD, which is no
    // known emotion.
    const std::string read =
        R"({"id":2,"method":"tools/call","params":{"arguments":{"emotion":"happy\udc00"}}})";
    EXPECT_EQ(ask(read)["result"], toolResult("unknown emotion id", true));
    // The stray byte makes the method name unknown, but the line still counts as a request and
    // gets an error.
    EXPECT_EQ(ask("{\"id\":3,\"method\":\"p\xffing\"}")["error"]["code"], -32601);
}

TEST_F(McpServerTest, ToolListOffersTheCataloguesEmotions) {
    const json tools = ask(R"({"id":1,"method":"tools/list"})")["result"]["tools"];
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0]["name"], "emote");
    // The enum lists the emotions in the catalogue's order.
    EXPECT_EQ(
        tools[0]["inputSchema"],
        json({{"type", "object"},
              {"properties",
               {{"emotion",
                 {{"type", "string"}, {"description", "Emotion id."}, {"enum", {"happy", "sad", "party"}}}}}},
              {"required", {"emotion"}}}));
    EXPECT_EQ(tools[0]["annotations"], json({{"readOnlyHint", true}, {"openWorldHint", false}}));
    EXPECT_EQ(tools[0]["_meta"], json({{"anthropic/alwaysLoad", true}}));
    EXPECT_EQ(tools[1]["name"], "show_icon");
    EXPECT_EQ(tools[1]["inputSchema"]["required"], json({"name"}));
    EXPECT_NE(tools[1]["description"].get<std::string>().find("\"cloud with rain\""), std::string::npos);

    // Removed between two requests to the same server, so the list has to be built from the file
    // each time.
    std::filesystem::remove(Support::catalog());
    const json without = ask(R"({"id":1,"method":"tools/list"})")["result"]["tools"];
    // Without a catalogue the enum is left out rather than sent empty, which would allow no value
    // at all.
    EXPECT_FALSE(without[0]["inputSchema"]["properties"]["emotion"].contains("enum"));
    EXPECT_EQ(without[0]["inputSchema"]["properties"]["emotion"]["type"], "string");
}

TEST_F(McpServerTest, EmotePostsValidEmotions) {
    EXPECT_EQ(
        call({{"name", "emote"}, {"arguments", {{"emotion", "happy"}}}, {"_meta", {{"progressToken", 2}}}}),
        json({{"jsonrpc", "2.0"}, {"id", 9}, {"result", toolResult("ok", false)}}));
    ASSERT_EQ(m_host.posts.size(), 1u);
    // Pid and session come from the attachment saved in SetUp; the request names neither.
    EXPECT_EQ(m_host.posts[0], (Event{EventKind::emote, 4000, "s-1", "happy", {}}));

    // A status face is no emotion; a tool name that is not show_icon is handled as emote.
    EXPECT_EQ(call({{"name", "emote"}, {"arguments", {{"emotion", "thinking"}}}})["result"],
              toolResult("unknown emotion id", true));
    EXPECT_EQ(call({{"name", "other"}, {"arguments", {{"emotion", "sad"}}}})["result"],
              toolResult("ok", false));
    // Missing arguments, and below missing params, are answered like an unknown emotion, not as a
    // protocol error.
    EXPECT_EQ(call(json::object())["result"], toolResult("unknown emotion id", true));
    EXPECT_EQ(ask(R"({"id":1,"method":"tools/call"})")["result"], toolResult("unknown emotion id", true));
    // The two are "happy" and the "sad" sent under the name "other"; the refused calls added none.
    EXPECT_EQ(m_host.posts.size(), 2u);
}

TEST_F(McpServerTest, ValidCallsAnswerOkWithoutPostingWhenNobodyListens) {
    // The app is not running but the attachment exists; further down it is the other way round.
    // Either one missing stops the event without changing the answer.
    m_host.running = false;
    EXPECT_EQ(call({{"name", "emote"}, {"arguments", {{"emotion", "happy"}}}})["result"],
              toolResult("ok", false));
    m_host.running = true;
    Attachment::remove(4000);
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "cat"}}}})["result"],
              toolResult("ok: cat", false));
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(McpServerTest, ShowIconFindsPicturesOrSuggests) {
    // The request has "5" as a string; the same 5 as a number is refused further down, since it is
    // not converted.
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "5"}}}})["result"],
              toolResult("ok: keycap 5", false));
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "3:30"}}}})["result"],
              toolResult("ok: three-thirty", false));
    ASSERT_EQ(m_host.posts.size(), 2u);
    // The event carries the icon's id with an underscore, while the reply shows a readable name.
    EXPECT_EQ(m_host.posts[1], (Event{EventKind::icon, 4000, "s-1", "three_thirty", {}}));

    // No icon has this name, so the reply suggests near ones and nothing is posted.
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "a big dog"}}}})["result"],
              toolResult("no such icon; close: hotdog, dog_face", true));
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "xyzzy"}}}})["result"],
              toolResult("no such icon", true));
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", 5}}}})["result"],
              toolResult("no such icon", true));
    // With the catalogue gone, "cat" and "happy" are both refused, although other tests accept
    // them.
    std::filesystem::remove(Support::catalog());
    EXPECT_EQ(call({{"name", "show_icon"}, {"arguments", {{"name", "cat"}}}})["result"],
              toolResult("no such icon", true));
    EXPECT_EQ(call({{"name", "emote"}, {"arguments", {{"emotion", "happy"}}}})["result"],
              toolResult("unknown emotion id", true));
    // Still the two from the start of the test.
    EXPECT_EQ(m_host.posts.size(), 2u);
}

TEST_F(McpServerTest, RunAnswersEachLineInOrderUntilTheInputEnds) {
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    // A line longer than any request is dropped whole; a last line without a newline still counts.
    const std::string text = std::string(R"({"id":1,"method":"ping"})") + "\r\n" + "{\"id\":\"" +
                             std::string(17 * 1024 * 1024, 'x') + "\",\"method\":\"ping\"}\n" +
                             R"({"method":"notifications/initialized"})" + "\n" +
                             R"({"id":2,"method":"ping"})";
    std::string written;
    // A pipe holds far less than 17 MiB, so writing everything before calling run would block for
    // good. The thread writes while run reads.
    std::thread writer([&] {
        for (std::size_t at = 0; at < text.size();) {
            // write may take only part of the data, so at moves on by what was accepted.
            const ssize_t n = ::write(input[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::close(input[1]);
    });
    // Returns once the writer has closed its end. The two short replies fit in the output pipe, so
    // nobody has to read them meanwhile.
    m_server.run(input[0], output[1]);
    // The thread uses text and input by reference, so it has to end before they go out of scope.
    writer.join();
    ::close(output[1]);
    char buffer[4096];
    ssize_t n;
    // Ends with 0 at the end of the data, which is only reached because the write end was closed
    // above.
    while ((n = ::read(output[0], buffer, sizeof buffer)) > 0)
        written.append(buffer, static_cast<std::size_t>(n));
    ::close(input[0]);
    ::close(output[0]);
    EXPECT_EQ(written,
              "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}\n");
}

}  // namespace
}  // namespace pippet::test
