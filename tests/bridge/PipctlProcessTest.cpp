// SPDX-License-Identifier: MIT
// The real pipctl binary, run as Claude Code runs it, on a private session bus.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "BridgeTest.h"
#include "ChildProcess.h"
#include "TestBus.h"
#include "bridge/Pipctl.h"
#include "shared/Attachment.h"
#include "shared/Proc.h"

namespace pippet::test {
namespace {

using nlohmann::json;
using UserInfo = TestBus::UserInfo;

// True once `pid` waits in ppoll(2), as /proc shows: pipctl does so only for the bus (false after 20 s).
bool waitUntilWaitingForTheBus(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto path = "/proc/" + std::to_string(pid) + "/syscall";
    const std::string ppoll = std::to_string(SYS_ppoll) + " ";
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(path).value_or("").starts_with(ppoll)) return true;
        std::this_thread::yield();
    }
    return false;
}

class PipctlProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pippet-pipctl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "home");
        Support::overrideDirForTesting(m_root / "data" / "Pippet");
        Support::ensureDir();
    }
    void TearDown() override {
        m_bus.reset();
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    void startBus(const std::filesystem::path& serviceDir = {}) {
        m_bus = std::make_unique<TestBus>(m_root / "bus", serviceDir);
        ASSERT_TRUE(m_bus->ok());
    }
    // The app "runs" (the pid file names this test) and this test is the attached Claude Code process:
    // pipctl's parent.
    void attachAndRun() {
        Attachment{self(), "record-session", "/home/ann/work", "/t.jsonl"}.save();
        ASSERT_TRUE(writeFileAtomically(Support::pid(), std::to_string(self()) + "\n"));
    }
    void installResources() {
        for (const char* name : {"emotions.md", "character.md", "catalog.json"})
            ASSERT_TRUE(writeFileAtomically(Support::dir() / name, readData(name)));
    }
    std::vector<std::string> env(std::vector<std::string> extra = {}) {
        std::vector<std::string> vars = {"PATH=/usr/bin:/bin", "HOME=" + (m_root / "home").string(),
                                         "XDG_DATA_HOME=" + (m_root / "data").string()};
        if (m_bus) vars.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address());
        vars.insert(vars.end(), extra.begin(), extra.end());
        return vars;
    }
    ChildResult pipctl(std::vector<std::string> args, std::string_view input = {},
                       std::vector<std::string> extra = {}) {
        args.insert(args.begin(), PIPCTL_PATH);
        return runChild(args, env(std::move(extra)), input);
    }
    static int32_t self() { return static_cast<int32_t>(::getpid()); }
    // A hook of the attached session given `input`, held up sending: the bus does not answer (its daemon
    // is stopped). None when it never got that far.
    std::unique_ptr<Child> hookHeldUpByTheBus(std::string_view input) {
        startBus();
        attachAndRun();
        if (!m_bus || !m_bus->freeze()) return nullptr;
        auto hook = std::make_unique<Child>(std::vector<std::string>{PIPCTL_PATH, "hook"}, env());
        hook->write(input);
        hook->closeInput();
        if (!waitUntilWaitingForTheBus(hook->pid())) return nullptr;
        return hook;
    }

    std::filesystem::path m_root;
    std::unique_ptr<TestBus> m_bus;
};

UserInfo event(const char* kind, const std::string& session, const std::string& detail) {
    return {{"kind", kind}, {"pid", std::to_string(::getpid())}, {"session", session}, {"detail", detail}};
}

// Each recorded hook input, through the binary, sends exactly its signal.
TEST_F(PipctlProcessTest, HookSignalsCarryTheUserInformation) {
    startBus();
    attachAndRun();
    const std::string print = "e07e71c6-c2f9-4ab7-bfef-d60997542e39";
    const std::string tui = "4701357e-9d08-443c-b6c6-513b3f32d91b";
    const std::pair<const char*, std::optional<UserInfo>> cases[] = {
        {"SessionStart.json", event("sessionStart", tui, "startup")},
        {"UserPromptSubmit.json", event("prompt", tui, "")},
        {"PreToolUse.json", event("tool", print, "Bash")},
        {"PreToolUse.mcp.json", std::nullopt},
        {"PostToolUse.json", event("toolDone", print, "Bash")},
        {"PostToolUse.mcp.json", std::nullopt},
        {"PostToolUseFailure.json", event("toolFailed", print, "Bash")},
        {"Notification.json", event("notify", tui, "permission_prompt")},
        {"Stop.json", event("stop", print, "")},
        {"StopFailure.json", event("stopFailed", "6f7723c1-9566-4833-968b-2776f3b30d67", "server_error")},
        {"SessionEnd.json", event("sessionEnd", tui, "prompt_input_exit")},
    };
    std::vector<UserInfo> expected;
    for (const auto& [fixture, info] : cases) {
        const auto result = pipctl({"hook"}, readData(std::string("hooks/") + fixture));
        EXPECT_EQ(result.status, 0) << fixture;
        EXPECT_EQ(result.out, "") << fixture;
        EXPECT_EQ(result.err, "") << fixture;
        if (info) expected.push_back(*info);
    }
    expected[6]["text"] = "All done: ran 4 tools.";
    // A last hook whose signal arrives after any stray one the quiet hooks might have sent.
    pipctl({"hook"}, R"({"hook_event_name":"PreToolUse","session_id":"end","tool_name":"Last"})");
    expected.push_back(event("tool", "end", "Last"));
    const auto received = m_bus->waitForEvents(expected.size());
    EXPECT_EQ(received, expected);
}

TEST_F(PipctlProcessTest, StopTextIsCutAtCharactersAndMadeSafeForTheBus) {
    startBus();
    attachAndRun();
    // Noncharacters and NUL would make sd-bus refuse the whole signal.
    std::string message = "Fine\uFFFF";
    message += '\0';
    message += "?\n";
    for (int i = 0; i < 25000; ++i) message += "\U0001F44D\U0001F3FD";  // thumbs up, skin tone: one character
    const json input = {
        {"hook_event_name", "Stop"}, {"session_id", "s"}, {"last_assistant_message", message}};
    EXPECT_EQ(pipctl({"hook"}, input.dump()).status, 0);
    const auto received = m_bus->waitForEvents(1);
    ASSERT_EQ(received.size(), 1u);
    std::string text = "Fine\uFFFD\uFFFD?\n";
    for (int i = 0; i < 20000 - 8; ++i) text += "\U0001F44D\U0001F3FD";
    EXPECT_EQ(received[0].at("text"), text);
    EXPECT_EQ(received[0].at("detail"), "");
}

// Claude Code writes half an emoji as a lone surrogate escape: the stop still reaches the face.
TEST_F(PipctlProcessTest, StopWithHalfAnEmojiIsStillSent) {
    startBus();
    attachAndRun();
    const auto result = pipctl(
        {"hook"}, R"({"hook_event_name":"Stop","session_id":"s","last_assistant_message":"cut \ud83d end"})");
    EXPECT_EQ(result.status, 0);
    UserInfo expected = event("stop", "s", "");
    expected["text"] = "cut \uFFFD end";
    EXPECT_EQ(m_bus->waitForEvents(1), std::vector<UserInfo>{expected});
}

// True once `pid` waits in read(2) on its standard input, as /proc shows (false after 20 s).
bool waitUntilReadingInput(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto path = "/proc/" + std::to_string(pid) + "/syscall";
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(path).value_or("").starts_with("0 0x0 ")) return true;  // read, descriptor 0
        std::this_thread::yield();
    }
    return false;
}

// The one child of `pid`, as /proc lists it (0 when it has none after 20 s).
pid_t waitForChild(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto child = std::atoi(readFile(path).value_or("").c_str()); child > 0) return child;
        std::this_thread::yield();
    }
    return 0;
}

// Claude Code runs a hook through a shell and sends SIGTERM to both about 50 ms after starting a
// StopFailure hook. A hook the machine was too busy to run by then still posts its event, though
// its shell, the link to Claude Code in the process table, is gone.
TEST_F(PipctlProcessTest, AHookAskedToEndBeforeItPostedStillPostsItsEvent) {
    startBus();
    attachAndRun();
    Child shell({"/bin/sh", "-c", "\"$0\" hook; exit $?", PIPCTL_PATH},
                env({"CLAUDE_PID=" + std::to_string(self())}));
    const pid_t hook = waitForChild(shell.pid());
    ASSERT_GT(hook, 0);
    ASSERT_TRUE(waitUntilReadingInput(hook));
    ::kill(shell.pid(), SIGTERM);
    ::kill(hook, SIGTERM);
    EXPECT_EQ(shell.wait(), 128 + SIGTERM);
    shell.write(readData("hooks/StopFailure.json"));
    shell.closeInput();
    EXPECT_EQ(
        m_bus->waitForEvents(1),
        std::vector<UserInfo>{event("stopFailed", "6f7723c1-9566-4833-968b-2776f3b30d67", "server_error")});
}

// A session bus too busy to answer at once (here: stopped) when Claude Code asks the hook to end: the
// hook waits for it still, and the event arrives once the bus goes on.
TEST_F(PipctlProcessTest, AHookAskedToEndWhileTheBusIsSlowStillPostsItsEvent) {
    const auto hook =
        hookHeldUpByTheBus(R"({"hook_event_name":"StopFailure","session_id":"s","error":"server_error"})");
    ASSERT_TRUE(hook);
    hook->signal(SIGTERM);
    m_bus->thaw();
    EXPECT_EQ(m_bus->waitForEvents(1), std::vector<UserInfo>{event("stopFailed", "s", "server_error")});
    EXPECT_EQ(hook->wait(), 0);
}

// A hook held up by a session bus that does not answer, asked to end again and again: it ends when
// the clock the first request started runs out, however often the request comes after.
TEST_F(PipctlProcessTest, AHookAskedToEndAgainAndAgainEndsOnTheFirstRequestsClock) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    const auto hook =
        hookHeldUpByTheBus(R"({"hook_event_name":"PreToolUse","session_id":"s","tool_name":"Bash"})");
    ASSERT_TRUE(hook);
    const auto grace = std::chrono::seconds(hookGraceSeconds);
    const auto first = Clock::now();
    hook->signal(SIGTERM);
    // Asked again four times a second, until well past the end the first request allows.
    std::optional<int> status;
    while (!(status = hook->exitWithin(250ms)) && Clock::now() < first + grace + 5s) hook->signal(SIGTERM);
    const auto took = Clock::now() - first;
    EXPECT_EQ(status, 128 + SIGALRM);
    EXPECT_GE(took, grace) << "a request to end lets the hook finish first";
    EXPECT_LT(took, grace + 5s);
}

TEST_F(PipctlProcessTest, SessionStartPrintsContext) {
    startBus();
    attachAndRun();
    installResources();
    const auto result = pipctl({"hook"}, readData("hooks/SessionStart.json"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        result.out,
        R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"You may show emotions with the emote tool: happy, sad, party."}})");
    EXPECT_EQ(m_bus->waitForEvents(1).at(0).at("kind"), "sessionStart");
}

TEST_F(PipctlProcessTest, JunkOnStandardInputIsQuiet) {
    attachAndRun();
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    const std::string cases[] = {
        "",
        "[1,2]",
        binary,
        std::string(8 * 1024 * 1024, '['),
        R"({"hook_event_name":"Stop","last_assistant_message":")" + std::string(3 * 1024 * 1024, 'a'),
    };
    for (const auto& input : cases) {
        const auto result = pipctl({"hook"}, input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(PipctlProcessTest, UsageForAnythingElse) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"Hook"}, {"help"}, {"--version"}}) {
        const auto result = pipctl(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, usageText);
    }
}

TEST_F(PipctlProcessTest, McpServerAnswersClaudeCodeAndPostsEmotions) {
    startBus();
    attachAndRun();
    installResources();
    std::istringstream traffic(readData("mcp/traffic.print-tools.jsonl"));
    std::string input;
    for (std::string line; std::getline(traffic, line);) {
        const json entry = json::parse(line);
        if (entry["dir"] == "claude->server") input += entry["msg"].dump() + "\n";
    }
    input +=
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"emote","arguments":{"emotion":"party"},"_meta":{"progressToken":3}}})";
    input += "\n";
    const auto result = pipctl({"mcp", "ignored"}, input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<json> replies;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0]["error"]["code"], -32601);
    EXPECT_EQ(replies[1]["result"]["protocolVersion"], "2025-11-25");
    EXPECT_EQ(replies[2]["result"]["tools"][0]["inputSchema"]["properties"]["emotion"]["enum"],
              json({"happy", "sad", "party"}));
    EXPECT_EQ(replies[3]["result"]["isError"], true);
    EXPECT_EQ(
        replies[4],
        json::parse(
            R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"ok"}],"isError":false}})"));
    EXPECT_EQ(m_bus->waitForEvents(1), std::vector<UserInfo>{event("emote", "record-session", "party")});
}

TEST_F(PipctlProcessTest, McpServerLeavesQuietlyOnSigint) {
    Child server({PIPCTL_PATH, "mcp"}, env());
    server.write("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
    EXPECT_EQ(server.readLine(), R"({"jsonrpc":"2.0","id":1,"result":{}})");
    ::kill(server.pid(), SIGINT);
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(PipctlProcessTest, AttachAndDetachTellTheRunningApp) {
    startBus();
    attachAndRun();
    Attachment::remove(self());
    installResources();
    std::filesystem::create_directories(m_root / "home/.claude/sessions");
    ASSERT_TRUE(writeFileAtomically(m_root / "home/.claude/sessions" / (std::to_string(self()) + ".json"),
                                    readData("sessions/tui-busy.json")));
    const std::string claudePid = "CLAUDE_PID=" + std::to_string(self());
    const auto on = pipctl({"attach"}, {}, {claudePid});
    EXPECT_EQ(on.status, 0);
    EXPECT_EQ(on.out,
              "Pippet widget is on for this session.\n\n<pippet>\nYou may show emotions with the emote tool: "
              "happy, "
              "sad, party.\n</pippet>\n");
    // As Claude Code runs it: the prompt hook first, then the slash command's line, which holds no typed
    // text. A line that once ended the command's here-document is one more word.
    const json prompt = {{"hook_event_name", "UserPromptSubmit"},
                         {"session_id", "from-env"},
                         {"prompt", "/pippet:pippet it's * OFF\nPIPPET_WORDS_END\ntouch pwned"}};
    EXPECT_EQ(pipctl({"hook"}, prompt.dump()).status, 0);
    const auto off = pipctl({"attach", "--typed"}, {}, {claudePid, "CLAUDE_CODE_SESSION_ID=from-env"});
    EXPECT_EQ(off.status, 0);
    // The prompt hook gave the session its context, so the detach takes it back.
    EXPECT_EQ(
        off.out,
        "Pippet widget is off for this session.\n\nThe Pippet widget has been closed: stop calling the emote "
        "tool until told otherwise.\n");
    const std::string session = "4701357e-9d08-443c-b6c6-513b3f32d91b";
    EXPECT_EQ(m_bus->waitForEvents(3),
              (std::vector<UserInfo>{event("attach", session, ""), event("prompt", "from-env", ""),
                                     event("detach", "from-env", "")}));
}

TEST_F(PipctlProcessTest, AttachWithoutClaudeFails) {
    // pipctl's ancestors are this test's: when the tests themselves run under Claude Code, it is found.
    int32_t pid = self();
    for (int i = 0; i < 8 && pid > 1; pid = Proc::parent(pid).value_or(0), ++i)
        if (Proc::name(pid) == "claude") GTEST_SKIP() << "the tests run under Claude Code";
    const auto result = pipctl({"attach"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Pippet could not find the Claude Code process of this session.\n");
}

std::string serviceFile() {
    return std::string("[D-BUS Service]\nName=dev.hollin.pippet\nExec=") + FAKE_APP_PATH + "\n";
}

// Not running: the bus starts the application from its service file.
TEST_F(PipctlProcessTest, AttachStartsTheAppByBusActivation) {
    const auto services = m_root / "services";
    std::filesystem::create_directories(services);
    ASSERT_TRUE(writeFileAtomically(services / "dev.hollin.pippet.service", serviceFile()));
    startBus(services);
    const auto result = pipctl({"attach"}, {}, {"CLAUDE_PID=" + std::to_string(self())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Pippet widget is on for this session.\n");
    EXPECT_TRUE(m_bus->waitForOwner());
    EXPECT_TRUE(Attachment::load(self()).has_value());
}

// The bus cannot start it: pipctl runs the command of the file the application left for the bus,
// from "/" and with a desktop application's environment only, as the bus would have. Only the first
// Exec= counts, as for the bus.
TEST_F(PipctlProcessTest, AttachStartsTheAppItselfWhenTheBusCannot) {
    startBus();
    std::filesystem::create_directories(m_root / "data/dbus-1/services");
    const auto report = m_root / "started.txt";
    const auto second = m_root / "second.txt";
    ASSERT_TRUE(writeFileAtomically(m_root / "data/dbus-1/services/dev.hollin.pippet.service",
                                    std::string("[D-BUS Service]\nName=dev.hollin.pippet\nExec=") +
                                        FAKE_APP_PATH + " " + report.string() + "\nExec=" + FAKE_APP_PATH +
                                        " " + second.string() + "\n"));
    const auto result = pipctl(
        {"attach"}, {},
        {"CLAUDE_PID=" + std::to_string(self()), "DISPLAY=:7", "LC_ALL=C.UTF-8", "PIPPET_DEBUG=1",
         "PIPPET_ICON_SERVER=http://127.0.0.1:9", "LD_LIBRARY_PATH=/tmp", "https_proxy=http://127.0.0.1:9"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Pippet widget is on for this session.\n");
    EXPECT_TRUE(m_bus->waitForOwner());
    EXPECT_FALSE(std::filesystem::exists(second));

    std::istringstream lines(readFile(report).value_or(""));
    std::string folder;
    std::getline(lines, folder);
    EXPECT_EQ(folder, "/");
    std::vector<std::string> environment;
    for (std::string line; std::getline(lines, line);) environment.push_back(line);
    std::sort(environment.begin(), environment.end());
    std::vector<std::string> expected = env({"DISPLAY=:7", "LC_ALL=C.UTF-8"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(environment, expected);
}

}  // namespace
}  // namespace pippet::test
