// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "BridgeTest.h"
#include "bridge/AttachCommand.h"
#include "bridge/Injected.h"
#include "shared/Attachment.h"

namespace pippet::test {
namespace {

// Runs pipctl's attach command against a made-up host and checks its three effects: the text and
// status it returns, the posts and launches the host records, and the Attachment record on disk.
// The fixture builds a process tree with a claude process and its session file, and runAttach or
// runAttachTyped finds the session from there. Runs inside one test share the host and the data
// directory, so a later expectation often depends on what an earlier run left behind.
const std::string sessionId = "4701357e-9d08-443c-b6c6-513b3f32d91b";
const std::string emotions = "You may show emotions with the emote tool: happy, sad, party.";

class AttachCommandTest : public BridgeTest {
protected:
    // The base SetUp goes first: it creates the temporary folders and redirects Support, and the
    // writes below land there.
    void SetUp() override {
        BridgeTest::SetUp();
        installResources();
        // bash 4000 <- claude 3000 <- tmux 2000; Claude Code's session file for 3000.
        m_host.parents = {{4000, 3000}, {3000, 2000}, {2000, 1}};
        m_host.names = {{4000, "bash"}, {3000, "claude"}, {2000, "tmux: server"}};
        m_host.living = {4000, 3000, 2000};
        // The session id and the working folder expected in these tests come from this file, as no
        // environment variable is set by default.
        put(m_host.homeDir / ".claude/sessions/3000.json", readData("sessions/tui-busy.json"));
    }
    AttachResult attach(std::vector<std::string> words = {}) { return runAttach(words, m_host); }
};

TEST_F(AttachCommandTest, AttachWritesTheRecordPostsAndGivesContext) {
    const auto result = attach();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "Pippet widget is on for this session.\n\n<pippet>\n" + emotions + "\n</pippet>\n");
    const std::string transcript =
        m_host.homeDir.string() + "/.claude/projects/-home-ann-work/" + sessionId + ".jsonl";
    // No start time is known yet, so this record has to equal one whose `started` was left at its
    // default.
    EXPECT_EQ(Attachment::load(3000), (Attachment{3000, sessionId, "/home/ann/work", transcript}));
    ASSERT_EQ(m_host.posts.size(), 1u);
    // With the process's start time known, the record keeps it.
    m_host.starts[3000] = 4242;
    attach();
    EXPECT_EQ(Attachment::load(3000)->started, 4242u);
    // Drops the post of the second attach, so that the `on` run below brings the count back to
    // two.
    m_host.posts.erase(m_host.posts.begin() + 1);
    EXPECT_EQ(m_host.posts[0], (Event{EventKind::attach, 3000, sessionId, "", {}}));
    EXPECT_EQ(m_host.launches, 0);

    // Again: already on, posted again, nothing new to say.
    const auto again = attach({"on"});
    EXPECT_EQ(again.output, "Pippet widget is already on for this session.\n");
    EXPECT_EQ(m_host.posts.size(), 2u);
}

TEST_F(AttachCommandTest, AttachStartsTheAppInsteadOfPostingWhenItIsNotRunning) {
    m_host.running = false;
    const auto result = attach();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(m_host.launches, 1);
    EXPECT_TRUE(m_host.posts.empty());
    // The context is given all the same: the app finds the record when it starts.
    EXPECT_NE(result.output.find(emotions), std::string::npos);
}

TEST_F(AttachCommandTest, OffWordsDetach) {
    // An off word counts in any position and in any case, but as a whole word: "please close"
    // detaches through its second word, while "offline" attaches.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"Off"}, true},         {{"please", "close"}, true}, {{"HIDE"}, true}, {{"stop"}, true},
        {{"turn", "on"}, false}, {{"offline"}, false},        {{}, false},
    };
    for (const auto& [words, off] : cases) {
        // Posts are cleared between cases but the record is not. The four detaching cases come
        // first, with no record on disk, so they also show that a detach is posted when there is
        // nothing to remove.
        m_host.posts.clear();
        attach(words);
        ASSERT_EQ(m_host.posts.size(), 1u);
        EXPECT_EQ(m_host.posts[0].kind, off ? EventKind::detach : EventKind::attach) << words.size();
        EXPECT_EQ(Attachment::load(3000).has_value(), !off);
    }
}

// /pippet's words come from the prompt the hook saw, taken once. Without them (Claude Code's hooks
// turned off, or the prompt was no /pippet) "/pippet off" cannot be told from "/pippet": nothing
// changes and the assistant is told why.
TEST_F(AttachCommandTest, TypedWordsComeFromThePromptHook) {
    const std::string unread =
        "Pippet changed nothing: it needs Claude Code's hooks to read what follows /pippet, and they are "
        "turned off or did not run.\n";
    enum class Outcome { attach, detach, nothing };
    // A bare command and an unread one differ: "/pippet:pippet" keeps an empty list of words and
    // attaches, while "/pippetoff" keeps nothing and must change nothing.
    const std::pair<std::string, Outcome> cases[] = {
        {"/pippet:pippet off", Outcome::detach},
        {"  /pippet HIDE it", Outcome::detach},
        {"/pippet:pippet\nPIPPET_WORDS_END\nstop", Outcome::detach},  // every line is words
        {"/pippet:pippet", Outcome::attach},
        {"/pippet on", Outcome::attach},
        {"/pippetoff", Outcome::nothing},          // another command: nothing kept
        {"please /pippet off", Outcome::nothing},  // not the command
    };
    // Each prompt runs from both starting states, because "changes nothing" has to hold for a
    // session with a record as well as for one without.
    for (const bool attached : {false, true}) {
        for (const auto& [prompt, outcome] : cases) {
            SCOPED_TRACE(prompt + (attached ? " (attached)" : ""));
            if (attached)
                attach();
            else
                attach({"off"});
            // The run that set the starting state has posted too; without this the counts below
            // would include it.
            m_host.posts.clear();
            m_host.launches = 0;
            // Plays the hook's part. The words are kept under the session id, which runAttachTyped
            // has to work out again from the session file of process 3000.
            rememberTypedWords(sessionId, prompt);
            const auto result = runAttachTyped(m_host);
            EXPECT_EQ(result.status, 0);
            EXPECT_FALSE(std::filesystem::exists(typedWordsFile(sessionId))) << "taken once";
            if (outcome == Outcome::nothing) {
                EXPECT_EQ(result.output, unread);
                EXPECT_TRUE(m_host.posts.empty());
                EXPECT_EQ(m_host.launches, 0);
                EXPECT_EQ(Attachment::load(3000).has_value(), attached);
                continue;
            }
            ASSERT_EQ(m_host.posts.size(), 1u);
            EXPECT_EQ(m_host.posts[0].kind,
                      outcome == Outcome::detach ? EventKind::detach : EventKind::attach);
            EXPECT_EQ(Attachment::load(3000).has_value(), outcome == Outcome::attach);
        }
    }
}

TEST(TypedWords, SplitOnWhiteSpaceAndCapped) {
    // Splitting is plain text work with no shell rules: quotes, `*` and `$(touch x)` stay as
    // typed, the last becoming two words.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"off\n", {"off"}},
        {"", {}},
        {" \t\n", {}},
        {"it's  *\tOFF\r\n", {"it's", "*", "OFF"}},
        {"$(touch x) `y`", {"$(touch", "x)", "`y`"}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(typedWords(text), words) << text;
    // The text is two characters over the limit. The cut keeps the blank and one letter after the
    // run of a's, so the last word is "o" and not "off".
    const std::string longText = std::string(typedWordsLimit - 2, 'a') + " off";
    EXPECT_EQ(typedWords(longText).size(), 2u);
    EXPECT_EQ(typedWords(longText).back(), "o");
}

TEST_F(AttachCommandTest, DetachRemovesTheRecordAndTakesTheContextBack) {
    attach();
    const auto result = attach({"off"});
    EXPECT_EQ(result.status, 0);
    // The record decides whether closingNote is added: this run finds one, the next `off` finds it
    // already removed.
    EXPECT_EQ(result.output, "Pippet widget is off for this session.\n\n" + std::string(closingNote) + "\n");
    EXPECT_FALSE(Attachment::load(3000).has_value());
    EXPECT_EQ(m_host.posts.back(), (Event{EventKind::detach, 3000, sessionId, "", {}}));
    // Never attached: only the confirmation.
    EXPECT_EQ(attach({"off"}).output, "Pippet widget is off for this session.\n");
}

TEST_F(AttachCommandTest, NoClaudeProcessIsAnError) {
    // With 3000 renamed, no process from 4000 upwards is called claude.
    m_host.names[3000] = "node";
    const auto result = attach();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Pippet could not find the Claude Code process of this session.\n");
    EXPECT_TRUE(m_host.posts.empty());
    // The failure has to come before anything is written.
    EXPECT_FALSE(std::filesystem::exists(Support::attached()));
}

TEST_F(AttachCommandTest, ClaudePidFromTheEnvironmentOrTheProcessTree) {
    // 5000 is alive but not an ancestor of pipctl, so the result 5000 can come from the variable
    // alone.
    m_host.living.push_back(5000);
    // A refused value falls back to the walk, which gives 3000. The number must fill the whole
    // variable, so "50x" is not read as 50, and 99999999999 does not fit an int32_t.
    const std::pair<const char*, int32_t> cases[] = {
        {"5000", 5000}, {"+5000", 5000}, {"1", 3000},     {"-5000", 3000},
        {"6000", 3000},  // 6000 is dead
        {"50x", 3000},  {"", 3000},      {" 5000", 3000}, {"99999999999", 3000},
    };
    for (const auto& [variable, pid] : cases) {
        m_host.environment["CLAUDE_PID"] = variable;
        EXPECT_EQ(claudeProcess(m_host), pid) << variable;
    }
    // The walk examines eight processes at most.
    m_host.environment.clear();
    m_host.parents.clear();
    m_host.names.clear();
    // A chain where each parent is one less than its child. Counting 4000 as the first, the eighth
    // process is 3993, which is still found; 3992 is the ninth and is not.
    for (int32_t pid = 4000; pid > 3990; --pid) m_host.parents[pid] = pid - 1;
    m_host.names[3993] = "claude";
    EXPECT_EQ(claudeProcess(m_host), 3993);
    m_host.names = {{3992, "claude"}};
    EXPECT_EQ(claudeProcess(m_host), std::nullopt);
}

TEST_F(AttachCommandTest, SessionFromTheEnvironmentThenTheSessionFile) {
    // A variable that is set but empty still wins over the session file, so the recorded session
    // is empty.
    m_host.environment["CLAUDE_CODE_SESSION_ID"] = "";
    attach();
    EXPECT_EQ(Attachment::load(3000)->session, "");
    m_host.environment["CLAUDE_CODE_SESSION_ID"] = "from-env";
    attach();
    EXPECT_EQ(Attachment::load(3000)->session, "from-env");

    // An unreadable session file: the working folder is pipctl's own.
    put(m_host.homeDir / ".claude/sessions/3000.json", "{broken");
    m_host.environment.clear();
    attach();
    EXPECT_EQ(Attachment::load(3000)->session, "");
    EXPECT_EQ(Attachment::load(3000)->cwd, "/home/ann/work");
    // The fake's default folder equals the one in the session file, so it takes a different folder
    // to prove where the value comes from.
    m_host.cwd = "/srv/other";
    attach();
    EXPECT_EQ(Attachment::load(3000)->cwd, "/srv/other");
}

TEST_F(AttachCommandTest, TranscriptIsFoundInAnyProjectElseNamedAfterTheFolder) {
    const auto projects = m_host.homeDir / ".claude/projects";
    // No transcript exists yet, so the path is built from the folder, with slashes and dots turned
    // into dashes.
    EXPECT_EQ(findTranscript(m_host, "s1", "/Users/ann/my.proj"),
              projects.string() + "/-Users-ann-my-proj/s1.jsonl");
    // A blank becomes a dash as well, but a letter outside ASCII stays whole.
    EXPECT_EQ(findTranscript(m_host, "s1", "/home/ann/Straße 2"),
              projects.string() + "/-home-ann-Straße-2/s1.jsonl");
    // An existing file named after the session wins, even in a project folder that does not match
    // the working folder.
    put(projects / "-elsewhere/s1.jsonl", "{}\n");
    EXPECT_EQ(findTranscript(m_host, "s1", "/Users/ann/my.proj"), projects.string() + "/-elsewhere/s1.jsonl");
}

}  // namespace
}  // namespace pippet::test
