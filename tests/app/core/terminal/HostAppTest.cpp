// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/fake/FakeTerminalServices.h"
#include "session/HostApp.h"

using pippet::FakeTerminalServices;
using pippet::HostApp;
using pippet::KeyChord;
using pippet::WindowIcon;

namespace {

constexpr int32_t claude = 5000;

struct HostAppTest : testing::Test {
    FakeTerminalServices fake;

    void chain(int levels) { buildChain(fake, levels); }
    std::optional<HostApp> find() { return HostApp::find(fake.services, claude); }

    // claude -> `levels` shells -> the terminal (pid 100, one window); the terminal's parent is 1.
    static void buildChain(FakeTerminalServices& f, int levels) {
        f.processes.add(100, 1, "xterm");
        int32_t parent = 100;
        for (int i = 0; i < levels; ++i) {
            f.processes.add(200 + i, parent, "sh");
            parent = 200 + i;
        }
        f.processes.add(claude, parent, "claude").tty = "/dev/pts/7";
        f.windows.add(1, 100, "~/work/pippet", "XTerm");
    }
};

TEST_F(HostAppTest, FindsTheFirstAncestorOwningAWindowWithinTwelveSteps) {
    struct Case {
        int shells;  // processes between the Claude Code process and the terminal
        bool found;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{11, true}, Case{12, false}, Case{20, false}}) {
        SCOPED_TRACE(c.shells);
        FakeTerminalServices fresh;
        buildChain(fresh, c.shells);
        const auto host = HostApp::find(fresh.services, claude);
        ASSERT_EQ(host.has_value(), c.found);
        if (host) {
            EXPECT_EQ(host->pid(), 100);
            EXPECT_EQ(host->tty(), QStringLiteral("/dev/pts/7"));
            EXPECT_EQ(host->name(), QStringLiteral("XTerm"));
            EXPECT_EQ(host->pasteChord(), (KeyChord{KeyChord::keyInsert, KeyChord::shift}));
        }
    }
}

TEST_F(HostAppTest, TheWalkSkipsTheSessionItselfAndStopsBelowProcessTwo) {
    chain(1);
    // A window of the Claude Code process itself is not its terminal.
    fake.windows.add(2, claude, "claude's own", "Other");
    EXPECT_EQ(find()->pid(), 100);

    // Nothing above the init process counts, even a window that claims pid 1.
    fake.processes.entry(100).parent = 1;
    fake.windows.list = {{3, 1, "init", "Init", "init"}};
    EXPECT_FALSE(find());

    // A parent missing from the table (it just exited) ends the walk.
    fake.windows.add(1, 100, "t", "XTerm");
    fake.processes.remove(200);
    EXPECT_FALSE(find());
}

TEST_F(HostAppTest, NameAndIconComeFromTheTerminalsWindow) {
    chain(0);
    fake.windows.names[QStringLiteral("XTerm")] = QStringLiteral("Terminal de X");
    fake.windows.icons[1] = WindowIcon{1, 1, {0xff00ff00}};
    auto host = find();
    EXPECT_EQ(host->name(), QStringLiteral("Terminal de X"));
    EXPECT_EQ(host->icon().argb, std::vector<std::uint32_t>{0xff00ff00});

    fake.windows.list.front().appClass.clear();
    EXPECT_EQ(find()->name(), QStringLiteral("Terminal"));
}

TEST_F(HostAppTest, NoWindowSystemOrNoTtyStillBehave) {
    chain(0);
    fake.processes.entry(claude).tty.reset();
    ASSERT_TRUE(find());
    EXPECT_FALSE(find()->tty());
    fake.windows.isAvailable = false;
    EXPECT_FALSE(find());
}

TEST_F(HostAppTest, FocusRaisesTheTerminalsFrontmostWindowWhateverTheTitlesSay) {
    chain(0);
    // Titles name nothing for sure: a program in any tab sets its own, and another program's
    // window is never the terminal's.
    fake.windows.list = {
        {10, 999, "pippet - another program", "Editor", "editor"},
        {11, 100, "~/mail", "XTerm", "xterm"},
        {12, 100, "~/src/pippet (main)", "XTerm", "xterm"},
    };
    fake.windows.active = 10;
    const auto host = find();
    host->focus();
    EXPECT_EQ(fake.windows.activations, std::vector<pippet::WindowId>{11});
    EXPECT_EQ(host->focusedWindow(), pippet::WindowId(11));
    EXPECT_EQ(fake.windows.activePid(), 100);

    // A terminal whose windows are all gone: nothing to raise.
    fake.windows.list = {{10, 999, "pippet - another program", "Editor", "editor"}};
    fake.windows.activations.clear();
    host->focus();
    EXPECT_TRUE(fake.windows.activations.empty());
}

TEST(HostAppFolderName, IsTheLastPathComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/proj", "proj"}, {"/home/u/proj//", "proj"}, {"proj", "proj"}, {"/", "/"}, {"", ""}};
    for (const auto& [cwd, folder] : cases)
        EXPECT_EQ(HostApp::folderName(QString::fromUtf8(cwd)), QString::fromUtf8(folder)) << cwd;
}

// Inside tmux: claude (tty /dev/pts/9) runs in a pane of the server 300; the terminal 100 runs a
// client (400) of the pane's session, and another terminal 110 runs a client (410) of another one.
struct TmuxHostTest : HostAppTest {
    QString paneRows = QStringLiteral(
        "/dev/pts/8\t%1\t@1\t$0\n"
        "/dev/pts/9\t%4\t@2\t$1\n");
    QString clientRows = QStringLiteral(
        "410\t/dev/pts/20\t$0\t1700000900\n"
        "400\t/dev/pts/21\t$1\t1700000100\n");
    QString shownSession = QStringLiteral("$1\n");
    QString silentVerb;  // the command tmux runs out its time on

    void SetUp() override {
        fake.processes.add(300, 1, "tmux: server");
        auto& session = fake.processes.add(claude, 300, "claude");
        session.tty = "/dev/pts/9";
        session.environment["TMUX"] = "/tmp/tmux,sock/default,300,1";
        session.environment["TMUX_PANE"] = "%4";
        fake.processes.add(100, 1, "xterm");
        fake.processes.add(400, 100, "tmux: client");
        fake.processes.add(110, 1, "xterm");
        fake.processes.add(410, 110, "tmux: client");
        fake.windows.add(1, 110, "other", "XTerm");
        fake.windows.add(2, 100, "ours", "XTerm");
        fake.tmux.reply = [this](const QStringList& arguments,
                                 const QByteArray&) -> pippet::TerminalReply<QString> {
            if (arguments.value(2) == silentVerb) return pippet::TerminalReply<QString>::silence();
            if (arguments.contains(QStringLiteral("list-panes"))) return paneRows;
            if (arguments.contains(QStringLiteral("list-clients"))) return clientRows;
            if (arguments.contains(QStringLiteral("display-message"))) return shownSession;
            return QString();
        };
    }
    std::vector<QStringList> commands() const {
        std::vector<QStringList> result;
        for (const auto& call : fake.tmux.calls) result.push_back(call.arguments);
        return result;
    }
};

TEST_F(TmuxHostTest, TheTerminalIsTheOneRunningAClientOfTheSessionsPane) {
    const auto host = find();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->pid(), 100);
    ASSERT_TRUE(host->tmux());
    EXPECT_EQ(*host->tmux(),
              (pippet::TmuxPane{QStringLiteral("/tmp/tmux,sock/default"), QStringLiteral("%4"),
                                QStringLiteral("@2"), QStringLiteral("$1"), QStringLiteral("/dev/pts/21")}));
    ASSERT_GE(fake.tmux.calls.size(), 2u);
    EXPECT_EQ(fake.tmux.calls[0].arguments.mid(0, 4),
              (QStringList{"-S", "/tmp/tmux,sock/default", "list-panes", "-a"}));
}

TEST_F(TmuxHostTest, PaneByTtyFirstThenByTmuxPaneAndClientsOfOtherSessionsAsLastResort) {
    // The tty decides over TMUX_PANE.
    fake.processes.entry(claude).environment["TMUX_PANE"] = "%1";
    EXPECT_EQ(find()->tmux()->pane, QStringLiteral("%4"));
    // Without a tty, TMUX_PANE names the pane.
    fake.processes.entry(claude).tty.reset();
    EXPECT_EQ(find()->tmux()->pane, QStringLiteral("%1"));
    fake.processes.entry(claude).tty = "/dev/pts/9";
    fake.processes.entry(claude).environment["TMUX_PANE"] = "%4";

    // A client of the session whose terminal has no window is passed over; the client of another
    // session follows.
    fake.windows.list.pop_back();
    const auto host = find();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->pid(), 110);
    EXPECT_EQ(host->tmux()->clientTty, QStringLiteral("/dev/pts/20"));

    // No client at all, or no pane with the session's tty: no terminal.
    clientRows.clear();
    EXPECT_FALSE(find());
    paneRows = QStringLiteral("/dev/pts/8\t%1\t@1\t$0\n");
    EXPECT_FALSE(find());
}

TEST_F(TmuxHostTest, FocusSelectsThePaneAndSwitchesAClientShowingAnotherSession) {
    const auto host = find();
    fake.tmux.calls.clear();
    host->focus();
    const QStringList server{"-S", "/tmp/tmux,sock/default"};
    EXPECT_EQ(commands(),
              (std::vector<QStringList>{
                  server + QStringList{"select-window", "-t", "@2"},
                  server + QStringList{"select-pane", "-t", "%4"},
                  server + QStringList{"display-message", "-p", "-c", "/dev/pts/21", "#{session_id}"},
              }));
    EXPECT_EQ(fake.windows.activations, std::vector<pippet::WindowId>{2});

    shownSession = QStringLiteral("$0\n");
    fake.tmux.calls.clear();
    host->focus();
    ASSERT_EQ(fake.tmux.calls.size(), 4u);
    EXPECT_EQ(fake.tmux.calls[3].arguments,
              (server + QStringList{"switch-client", "-c", "/dev/pts/21", "-t", "$1"}));
}

TEST_F(TmuxHostTest, ALookupTmuxDoesNotAnswerSaysSoAndAsksNothingMore) {
    for (const auto& [verb, asked] : {std::pair{"list-panes", 1u}, std::pair{"list-clients", 2u}}) {
        SCOPED_TRACE(verb);
        silentVerb = QString::fromLatin1(verb);
        fake.tmux.calls.clear();
        std::vector<std::string> outcomes;
        HostApp::lookUp(
            fake.services, claude,
            [&](std::optional<HostApp> host) { outcomes.push_back(host ? "host" : "none"); },
            [&] { outcomes.push_back("unanswered"); });
        EXPECT_EQ(outcomes, std::vector<std::string>{"unanswered"});
        EXPECT_EQ(fake.tmux.calls.size(), asked);
        // Callers that do not tell silence apart find no terminal, as before.
        EXPECT_FALSE(find());
    }
}

TEST_F(TmuxHostTest, TheWalkGoesOnNormallyWithoutAReadableTmuxVariable) {
    fake.processes.entry(claude).environment.clear();
    EXPECT_FALSE(find());
    EXPECT_TRUE(fake.tmux.calls.empty());
}

}  // namespace
