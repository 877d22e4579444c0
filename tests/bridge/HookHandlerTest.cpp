// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "BridgeTest.h"
#include "bridge/HookHandler.h"
#include "bridge/Injected.h"
#include "shared/Attachment.h"
#include "shared/Settings.h"

namespace pippet::test {
namespace {

using nlohmann::json;

// Checks how one hook input turns into an event for the host, a refreshed attachment record and,
// at session start or prompt, text for the session. The fixture's helpers pass recorded files or
// built keys through HookInput::parse to runHook; a test sets up processes and the running flag in
// m_host first and reads m_host.posts afterwards. Records are files, so a test that expects an
// event saves one beforehand, often this one, whose old values make a refresh visible. The last
// two tests use HookInput alone, without a host.
const Attachment record{4000, "old-session", "/old", "/old/t.jsonl"};

class HookHandlerTest : public BridgeTest {
protected:
    // parse gives an optional that goes to runHook unchecked, so unreadable input takes the same
    // route as good input.
    std::string hook(std::string_view input) { return runHook(HookInput::parse(input), m_host); }
    std::string hookFixture(const std::string& name) { return hook(readData("hooks/" + name)); }
    // A hook input with the given keys added to a fixed session.
    std::string hookWith(const json& keys) {
        // There is no transcript path here, so a refresh through this helper has only a session
        // and a folder to store.
        json input = {{"session_id", "s-1"}, {"cwd", "/home/ann/work"}};
        // update overwrites equal keys, so a test can replace session_id or cwd as well as add to
        // them.
        input.update(keys);
        return hook(input.dump());
    }
};

// One row of the table below. A row with an empty kind is finished once posts is found empty, so
// its detail is not compared.
struct MappingCase {
    // File name below hooks/ in the test data, also used to label a failure.
    const char* fixture;
    std::optional<EventKind> kind;  // nothing: no event
    // Expected Event::detail: a tool name, a notification type or an end reason, depending on the
    // kind, and empty where the kind has nothing to add.
    const char* detail;
};

// Every recorded hook input: the event it becomes.
TEST_F(HookHandlerTest, RecordedHooksBecomeTheirEvents) {
    const MappingCase cases[] = {
        {"SessionStart.json", EventKind::sessionStart, "startup"},
        {"SessionStart.print.json", EventKind::sessionStart, "startup"},
        {"UserPromptSubmit.json", EventKind::prompt, ""},
        {"UserPromptSubmit.slash-command.json", EventKind::prompt, ""},
        {"PreToolUse.json", EventKind::tool, "Bash"},
        {"PreToolUse.toolsearch.json", EventKind::tool, "ToolSearch"},
        {"PreToolUse.mcp.json", std::nullopt, ""},
        {"PostToolUse.json", EventKind::toolDone, "Bash"},
        {"PostToolUse.toolsearch.json", EventKind::toolDone, "ToolSearch"},
        {"PostToolUse.mcp.json", std::nullopt, ""},
        {"PostToolUseFailure.json", EventKind::toolFailed, "Bash"},
        {"Notification.json", EventKind::notify, "permission_prompt"},
        {"Notification.idle_prompt.json", EventKind::notify, "idle_prompt"},
        {"Stop.json", EventKind::stop, ""},
        {"StopFailure.json", EventKind::stopFailed, "server_error"},
        {"SessionEnd.json", EventKind::sessionEnd, "prompt_input_exit"},
        {"SessionEnd.print.json", EventKind::sessionEnd, "other"},
    };
    // All rows share one fixture object, so whatever a row changes in the host or on disk has to
    // be reset at the top of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Each hook rewrites the record with its own session, so the old one is put back before
        // the next row.
        record.save();
        // posts keeps growing across calls; without this the size check below would count earlier
        // rows too.
        m_host.posts.clear();
        const std::string input = readData(std::string("hooks/") + c.fixture);
        EXPECT_EQ(hook(input), "");  // no prompt files: no context to give
        if (!c.kind) {
            EXPECT_TRUE(m_host.posts.empty());
            continue;
        }
        // An ASSERT, because posts[0] on an empty vector would be undefined behaviour.
        ASSERT_EQ(m_host.posts.size(), 1u);
        const Event& event = m_host.posts[0];
        EXPECT_EQ(event.kind, *c.kind);
        // The pid comes from the record, not from the hook input.
        EXPECT_EQ(event.pid, 4000);
        // The session is the one in the input; the record's "old-session" must not show up here.
        EXPECT_EQ(event.session, json::parse(input)["session_id"].get<std::string>());
        EXPECT_EQ(event.detail, c.detail);
        // Of these kinds only stop carries extra data, the assistant's last message under "text".
        if (*c.kind == EventKind::stop)
            EXPECT_EQ(event.extra, (std::map<std::string, std::string>{{"text", "All done: ran 4 tools."}}));
        else
            EXPECT_TRUE(event.extra.empty());
    }
}

TEST_F(HookHandlerTest, RecordIsFoundUpTheProcessTreeAndRefreshed) {
    // pipctl <- sh 4000 <- claude 3000, which has the record.
    m_host.parents = {{4000, 3000}, {3000, 1}};
    // Session, folder and transcript all differ from the fixture's, so a refresh that missed one
    // of them would fail the comparison below.
    Attachment{3000, "old", "/old", "/old/t.jsonl"}.save();
    hookFixture("PreToolUse.json");
    ASSERT_EQ(m_host.posts.size(), 1u);
    // 4000 is nearer but has no record, so the event must carry the pid of the process that has
    // one.
    EXPECT_EQ(m_host.posts[0].pid, 3000);
    // The pid stays the key of the record; the other three values are taken from the hook input.
    const Attachment expected{
        3000, "e07e71c6-c2f9-4ab7-bfef-d60997542e39", "/home/ann/work",
        "/home/ann/.claude/projects/-home-ann-work/e07e71c6-c2f9-4ab7-bfef-d60997542e39.jsonl"};
    EXPECT_EQ(Attachment::load(3000), expected);
}

TEST_F(HookHandlerTest, ASessionInsideAnAttachedOneOrOnItsReusedPidPostsNothing) {
    // pipctl <- sh 4000 <- claude -p 3500 <- bash 3400 <- claude 3000, which has the record.
    m_host.parents = {{4000, 3500}, {3500, 3400}, {3400, 3000}, {3000, 1}};
    // Two processes are called claude. The nearer one, 3500, has no record, and the search must
    // not go past it to the record of 3000, or the inner session would post as the outer one.
    m_host.names = {{4000, "sh"}, {3500, "claude"}, {3400, "bash"}, {3000, "claude"}};
    // The start value of pid 3000 equals the last field of the record saved next, so the pid still
    // means the same process.
    m_host.starts = {{3000, 100}};
    Attachment{3000, "outer", "/w", "/w/t.jsonl", 100}.save();
    hookFixture("PreToolUse.json");
    EXPECT_TRUE(m_host.posts.empty());
    // The record must stay untouched as well: a refresh would have put the inner session's id in
    // place of "outer".
    EXPECT_EQ(Attachment::load(3000)->session, "outer");

    // The outer session's own hooks still reach it; once its pid is another process's, they do not.
    m_host.parents[4000] = 3000;
    // The way up is now 4000 to 3000, with no other claude in between, and 100 still matches 100.
    hookFixture("PreToolUse.json");
    EXPECT_EQ(m_host.posts.size(), 1u);
    // 101 against the recorded 100: same pid, different process. The count below stays at 1
    // because the record no longer applies.
    m_host.starts[3000] = 101;
    hookFixture("PreToolUse.json");
    EXPECT_EQ(m_host.posts.size(), 1u);
}

TEST_F(HookHandlerTest, SameInputTwiceWritesTheRecordOnce) {
    record.save();
    // This run brings the record up to the fixture's values, so the second run has nothing new to
    // store.
    hookFixture("PreToolUse.json");
    // An equal record in another layout: a second save would replace it with the compact form.
    const std::string reformatted = json::parse(*contents(Attachment::url(4000))).dump(2);
    put(Attachment::url(4000), reformatted);
    hookFixture("PreToolUse.json");
    // Compares the bytes, since Attachment::load would give equal records for both layouts and
    // hide a second write.
    EXPECT_EQ(contents(Attachment::url(4000)), reformatted);
    // Skipping the write must not skip the event: both runs post.
    EXPECT_EQ(m_host.posts.size(), 2u);
}

TEST_F(HookHandlerTest, EmptySessionKeepsTheRecordsSessionAndPostsNone) {
    record.save();
    hook(R"({"hook_event_name":"PreToolUse","session_id":"","tool_name":"Read","cwd":""})");
    // Empty strings count as no value for the record, so session and folder both keep what they
    // were.
    EXPECT_EQ(Attachment::load(4000), record);
    ASSERT_EQ(m_host.posts.size(), 1u);
    // The event repeats the session as it came in, empty, and is not filled in with the record's
    // "old-session".
    EXPECT_EQ(m_host.posts[0].session, "");
}

TEST_F(HookHandlerTest, NothingIsPostedWhileTheAppIsNotRunning) {
    record.save();
    // The record exists, so the running flag alone is what holds the events back.
    m_host.running = false;
    hookFixture("PreToolUse.json");
    hookFixture("Stop.json");
    EXPECT_TRUE(m_host.posts.empty());
    EXPECT_EQ(Attachment::load(4000)->session, "e07e71c6-c2f9-4ab7-bfef-d60997542e39");  // still refreshed
}

TEST_F(HookHandlerTest, WithoutARecordNothingIsPostedOrWritten) {
    // A chain of three ancestors, none of them with a record, so the search runs to its end.
    m_host.parents = {{4000, 3000}, {3000, 2000}, {2000, 1}};
    for (const char* name : {"PreToolUse.json", "Stop.json", "SessionEnd.json", "Notification.json"})
        hookFixture(name);
    EXPECT_TRUE(m_host.posts.empty());
    // Not even the place for the records is created when there is nothing to refresh.
    EXPECT_FALSE(std::filesystem::exists(Support::attached()));
}

TEST_F(HookHandlerTest, ToolsOfThePluginItselfPostNothing) {
    record.save();
    // Tool name, and whether a hook for it should post.
    const std::pair<const char*, bool> cases[] = {
        {"mcp__plugin_pippet_pippet__emote", false},
        {"mcp__plugin_pippet_pippet__show_icon", false},
        {"mcp__plugin_PIPPET_x__emote", true},  // the marker is case-sensitive
        {"Edit", true},
    };
    for (const auto& [tool, posts] : cases) {
        // The filter has to hold before a call, after it and after a failed one: four tools times
        // three events make twelve runs.
        for (const char* event : {"PreToolUse", "PostToolUse", "PostToolUseFailure"}) {
            m_host.posts.clear();
            hookWith({{"hook_event_name", event}, {"tool_name", tool}});
            EXPECT_EQ(m_host.posts.size(), posts ? 1u : 0u) << tool << " " << event;
        }
    }
}

TEST_F(HookHandlerTest, NotificationFallsBackToTheMessage) {
    record.save();
    // Only a non-empty string counts as a type; an empty one or the number 7 falls back to the
    // message, and with neither the detail is empty. The last row needs json::object(), because
    // empty braces would make a JSON null.
    const std::pair<json, const char*> cases[] = {
        {{{"notification_type", "permission_prompt"}, {"message", "m"}}, "permission_prompt"},
        {{{"notification_type", ""}, {"message", "Claude needs your permission"}},
         "Claude needs your permission"},
        {{{"notification_type", 7}, {"message", "typed wrong"}}, "typed wrong"},
        {json::object(), ""},
    };
    for (const auto& [keys, detail] : cases) {
        m_host.posts.clear();
        // A copy, because the table is const and the event name still has to be added.
        json input = keys;
        input["hook_event_name"] = "Notification";
        hookWith(input);
        ASSERT_EQ(m_host.posts.size(), 1u);
        EXPECT_EQ(m_host.posts[0].detail, detail) << keys;
    }
}

TEST_F(HookHandlerTest, StopDetailAndText) {
    record.save();
    // The detail is "question" when a question mark is left at the end after white space and
    // closing marks are dropped. From "Want more?\"\n\n" the two line breaks and the quote go,
    // which leaves "?". The full-width U+FF1F counts too, while "Why? Because." ends in a full
    // stop and does not.
    const std::pair<const char*, const char*> cases[] = {
        {"Shall I go on?**", "question"},
        {"(Shall I go on?)", "question"},
        {"\u00ABShall I?\u00BB", "question"},
        {"Want more?\"\n\n", "question"},
        {"Fertig\uFF1F", "question"},
        {"Done.", ""},
        {"Why? Because.", ""},
        {"?\u0301", ""},  // the last character is a question mark with an accent, not "?"
        {"", ""},
    };
    for (const auto& [message, detail] : cases) {
        m_host.posts.clear();
        hookWith({{"hook_event_name", "Stop"}, {"last_assistant_message", message}});
        ASSERT_EQ(m_host.posts.size(), 1u);
        EXPECT_EQ(m_host.posts[0].detail, detail) << message;
        // An empty message leaves "text" out altogether instead of sending it empty. Otherwise the
        // text is the whole message, with the closing marks that the question test ignored.
        if (*message == '\0')
            EXPECT_TRUE(m_host.posts[0].extra.empty());
        else
            EXPECT_EQ(m_host.posts[0].extra.at("text"), message);
    }
}

TEST_F(HookHandlerTest, StopTextKeepsTheFirst20000Characters) {
    record.save();
    // Family emoji: seven code points, 25 bytes, one character.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    std::string message;
    // Alternates a 25-byte character with a 3-byte one, both made of several code points. The
    // first 20000 characters are 90000 code points and 280000 bytes, so a limit counted in either
    // of those units would cut much earlier, perhaps inside an emoji.
    for (int i = 0; i < 25000; ++i) message += (i % 2 == 0) ? family : std::string("e\u0301");
    hookWith({{"hook_event_name", "Stop"}, {"last_assistant_message", message}});
    ASSERT_EQ(m_host.posts.size(), 1u);
    std::string expected;
    // The cut keeps the front, so the same pattern run for 20000 steps is exactly the expected
    // text.
    for (int i = 0; i < 20000; ++i) expected += (i % 2 == 0) ? family : std::string("e\u0301");
    EXPECT_EQ(m_host.posts[0].extra.at("text"), expected);
}

TEST_F(HookHandlerTest, SessionEndDeletesTheContextRecordEvenWhenNotRunning) {
    record.save();
    m_host.running = false;
    // The name is the session id in SessionEnd.json; the hook finds the file through that id.
    Injected{true, true}.save("4701357e-9d08-443c-b6c6-513b3f32d91b");
    hookFixture("SessionEnd.json");
    EXPECT_FALSE(std::filesystem::exists(Injected::url("4701357e-9d08-443c-b6c6-513b3f32d91b")));
}

TEST_F(HookHandlerTest, StartAndPromptGiveContext) {
    // Puts the prompt files in place. Without them a start has no context to give, as the first
    // test shows.
    installResources();
    record.save();
    const std::string emotions = "You may show emotions with the emote tool: happy, sad, party.";
    // Parsed before comparing, so this check does not depend on key order; the last check of this
    // test does.
    const json start = json::parse(hookFixture("SessionStart.json"));
    EXPECT_EQ(
        start,
        json({{"hookSpecificOutput", {{"hookEventName", "SessionStart"}, {"additionalContext", emotions}}}}));
    // The first flag stands for the emotions, the second for the character. The character is off
    // in the default settings, so only the first is set.
    EXPECT_EQ(Injected::load("4701357e-9d08-443c-b6c6-513b3f32d91b"), (Injected{true, false}));
    // Said once: the next prompt adds nothing.
    EXPECT_EQ(hookFixture("UserPromptSubmit.json"), "");

    // Character mode switched on: the persona follows at the next prompt.
    Settings settings;
    // The hook reads the saved settings on each run, so saving between two hooks is enough to
    // switch modes inside a session.
    settings.useCharacter = true;
    settings.save();
    const json prompt = json::parse(hookFixture("UserPromptSubmit.json"));
    EXPECT_EQ(prompt["hookSpecificOutput"]["hookEventName"], "UserPromptSubmit");
    // Only the persona arrives; the emotions were recorded as given at the start and are not
    // repeated.
    EXPECT_EQ(
        prompt["hookSpecificOutput"]["additionalContext"],
        std::string(characterOnOpening) + "You are a cheerful pirate." + std::string(characterOnClosing));
    // The persona is now recorded as given too, so a third prompt is silent again.
    EXPECT_EQ(hookFixture("UserPromptSubmit.json"), "");
    settings.useCharacter = false;
    settings.save();
    // The output is the compact object, keys in this order, with no line break after it.
    EXPECT_EQ(hookFixture("UserPromptSubmit.json"),
              R"({"hookSpecificOutput":{"hookEventName":"UserPromptSubmit","additionalContext":")" +
                  std::string(characterOffNote) + "\"}}");
}

TEST_F(HookHandlerTest, ContextIsTakenBackWhenTheWidgetIsGone) {
    installResources();
    // The session was told about emotions but not about a character, and no attachment is saved
    // for it.
    Injected{true, false}.save("4701357e-9d08-443c-b6c6-513b3f32d91b");
    // No record: the widget was switched off elsewhere; the next prompt takes the emotions back.
    const json output = json::parse(hookFixture("UserPromptSubmit.json"));
    // Only what was given is taken back: there is no character note, because the second flag was
    // false.
    EXPECT_EQ(output["hookSpecificOutput"]["additionalContext"], std::string(closingNote));
    // Clearing the flags is what keeps the next prompt from saying it again.
    EXPECT_EQ(Injected::load("4701357e-9d08-443c-b6c6-513b3f32d91b"), Injected{});
    EXPECT_EQ(hookFixture("UserPromptSubmit.json"), "");
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(HookHandlerTest, SessionStartWithoutARecordPrunes) {
    // With no living pids, the attachment saved below belongs to a process that has ended.
    m_host.living = {};
    Attachment{777, "s", "/", "/t"}.save();
    hookFixture("SessionStart.json");
    EXPECT_FALSE(Attachment::load(777).has_value());
}

// Whatever arrives on standard input: no output, no event, no change.
TEST_F(HookHandlerTest, UnreadableInputDoesNothing) {
    record.save();
    // Kept as raw bytes, so that any rewrite shows, even one that only changes the layout.
    const std::string before = *contents(Attachment::url(4000));
    // Beside broken JSON these are valid values that are not objects, objects without a string as
    // event name, and a repeated key whose last value, null, wins. The last case nests 100000
    // arrays, which must not exhaust the stack.
    const std::string cases[] = {
        "",
        "[]",
        "null",
        "\"PreToolUse\"",
        "not json",
        R"([{"hook_event_name":"PreToolUse","tool_name":"Bash"}])",
        R"({"tool_name":"Bash","session_id":"x"})",
        R"({"hook_event_name":7,"tool_name":"Bash"})",
        R"({"hook_event_name":"PreToolUse","tool_name":"Bash"} trailing)",
        R"({"hook_event_name":"PreToolUse","tool_name":"Bash")",
        R"({"hook_event_name":"PreToolUse","hook_event_name":null,"tool_name":"Bash"})",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const auto& input : cases) {
        // The label is cut to 80 bytes because the nested case is 200000 bytes long.
        EXPECT_EQ(hook(input), "") << input.substr(0, 80);
    }
    EXPECT_TRUE(m_host.posts.empty());
    // One case names session "x", which would appear in the record if the input were used in part.
    EXPECT_EQ(contents(Attachment::url(4000)), before);
}

// JSON.stringify writes half an emoji as a lone surrogate escape, and other writers leave stray bytes.
// Either keeps the event: U+FFFD in a string pipctl reads, and nothing at all from one it does not.
TEST_F(HookHandlerTest, BrokenTextInAStringKeepsTheEvent) {
    record.save();
    const std::pair<std::string, std::string> cases[] = {
        // The string as written in the JSON text; the text the stop carries.
        {R"(cut \ud83d end)", "cut \uFFFD end"},
        {R"(cut \uDE00 end)", "cut \uFFFD end"},
        {R"(\ude00\ud83d)", "\uFFFD\uFFFD"},              // a pair in the wrong order
        {R"(\ud83d\ud83d\ude00!)", "\uFFFD\U0001F600!"},  // a cut one, then a whole one
        {R"(\ud83d\n)", "\uFFFD\n"},
        {"a\xff z", "a\uFFFD z"},
        {"a\xe2\x82 z", "a\uFFFD z"},  // the first two bytes of a three-byte sequence
        {"end\xe2\x82", "end\uFFFD"},
        {R"(\ud83d\ude00)", "\U0001F600"},
        {R"(\\ud83d)", "\\ud83d"},  // an escaped backslash, then plain letters
    };
    // Joined by hand, not with dump(), which would escape the backslashes and throws on invalid
    // UTF-8, so the broken text would never reach the parser.
    const auto stop = [](const std::string& string) {
        return R"({"hook_event_name":"Stop","session_id":"s-1","last_assistant_message":")" + string +
               R"("})";
    };
    // The broken text sits on both sides of tool_name, in strings that are not passed on, so the
    // name must still be found after the first one.
    const auto tool = [](const std::string& string) {
        return R"({"hook_event_name":"PreToolUse","session_id":"s-1","tool_input":{"command":")" + string +
               R"("},"tool_name":"Bash","tool_use_id":")" + string + R"("})";
    };
    hook(tool("ls"));
    ASSERT_EQ(m_host.posts.size(), 1u);
    // A copy, because posts is cleared in the loop. It is what the event looks like with nothing
    // broken.
    const Event clean = m_host.posts[0];
    for (const auto& [string, text] : cases) {
        m_host.posts.clear();
        hook(stop(string));
        ASSERT_EQ(m_host.posts.size(), 1u) << string;
        EXPECT_EQ(m_host.posts[0].extra.at("text"), text) << string;
        m_host.posts.clear();
        hook(tool(string));
        // Compares the whole event, so no trace of the broken strings may reach any field.
        EXPECT_EQ(m_host.posts, std::vector<Event>{clean}) << string;
    }
    // The inputs name a session but no folder or transcript, so only the session of the record has
    // moved on.
    EXPECT_EQ(Attachment::load(4000), (Attachment{4000, "s-1", "/old", "/old/t.jsonl"}));
}

TEST_F(HookHandlerTest, UnknownEventsOnlyRefreshTheRecord) {
    record.save();
    // The event name is unknown, yet the session and folder of the input are still used for the
    // record.
    EXPECT_EQ(hookWith({{"hook_event_name", "SubagentStop"}}), "");
    EXPECT_TRUE(m_host.posts.empty());
    EXPECT_EQ(Attachment::load(4000)->session, "s-1");
}

TEST(HookInputTest, ReadsTopLevelStringsOnly) {
    // Values that are not strings read as empty, names inside tool_input are not mistaken for
    // top-level ones, and of two equal keys the later wins.
    const auto input = HookInput::parse(R"({
        "hook_event_name": "Stop", "session_id": "s", "cwd": ["/not/a/string"],
        "tool_input": {"tool_name": "Nested", "session_id": "nested"},
        "last_assistant_message": "first", "last_assistant_message": "second",
        "reason": 5, "error": null, "extra": [[[[{"deep": true}]]]]
    })");
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->event, "Stop");
    EXPECT_EQ(input->session, "s");
    EXPECT_EQ(input->cwd, "");
    EXPECT_EQ(input->toolName, "");
    EXPECT_EQ(input->lastAssistantMessage, "second");
    EXPECT_EQ(input->reason, "");
    EXPECT_EQ(input->error, "");
}

TEST(HookInputTest, ReadingADescriptorMatchesParsingTheText) {
    // mkstemp writes the final name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char name[] = "/tmp/pippet-hook-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    // A PostToolUse with a tool response of several megabytes, as a Read of a large file gives.
    json input = json::parse(readData("hooks/PostToolUse.json"));
    // 5 * 1024 * 1024 is 5242880 bytes, far more than one block of reading.
    input["tool_response"]["stdout"] = std::string(5 * 1024 * 1024, 'x');
    const std::string text = input.dump();
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    // Reading begins at the current offset, so the seek above is needed: the write left it at the
    // end of the file.
    const auto read = HookInput::read(fd);
    ::close(fd);
    // Must come before the comparison, since two empty optionals would also be equal.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read, HookInput::parse(text));
    EXPECT_EQ(read->toolName, "Bash");
}

}  // namespace
}  // namespace pippet::test
