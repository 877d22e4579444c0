// SPDX-License-Identifier: MIT
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "common/VirtualScheduler.h"
#include "platform/fake/FakeTerminalServices.h"
#include "session/HostApp.h"
#include "session/Typist.h"

using pippet::BusCall;
using pippet::FakeTerminalServices;
using pippet::HostApp;
using pippet::SendResult;
using pippet::TerminalTab;
using pippet::Typist;
using pippet::WindowId;

namespace {

constexpr int32_t terminal = 100;
// The session's process, a child of shell 202. Finding its terminal means going up from 5000 to
// 202 and on to 100.
constexpr int32_t claude = 5000;

// A terminal process (100) with two windows (11, 12) and three tab shells: 201 and 202 in window
// 11, 203 in window 12. The session runs in 202; another program's window (99) has the focus.
struct TerminalTabTest : testing::Test {
    // Held by pointer so that build() can replace the whole fake, which lets one test go through
    // several terminals.
    std::unique_ptr<FakeTerminalServices> fake = std::make_unique<FakeTerminalServices>();
    std::vector<QString> busCalls;  // "path method arguments"

    void SetUp() override { build(QStringLiteral("konsole")); }
    // Starts a new fake with the given window class and forgets the bus calls. The other settings
    // of the fixture (konsoleWindows, silent, providerOn, allowed, commands) keep their values, so
    // a test that loops over terminals has to reset the ones it changes. Environment variables and
    // bus names are lost with the old fake and must be set after this call.
    void build(const QString& appClass) {
        fake = std::make_unique<FakeTerminalServices>();
        busCalls.clear();
        fake->processes.add(terminal, 1, appClass.toStdString());
        for (const int32_t shell : {201, 202, 203}) fake->processes.add(shell, terminal, "bash");
        fake->processes.add(claude, 202, "claude");
        fake->windows.add(99, 999, "browser", QStringLiteral("Browser"));
        fake->windows.add(11, terminal, "one", appClass);
        fake->windows.add(12, terminal, "two", appClass);
        // The browser is in front at the start, so bringing the terminal forward takes an
        // activation, which the fake records. Setting the active window directly, as here, is not
        // recorded as one.
        fake->windows.setActive(99);
        fake->remote.onCall = [this](const BusCall& call) { return answer(call); };
    }
    void env(int32_t pid, const char* name, const char* value) {
        fake->processes.entry(pid).environment[name] = value;
    }
    // Sessions per konsole window, and each session's shell.
    std::map<QString, QStringList> konsoleWindows{{"/Windows/1", {"1", "2"}}, {"/Windows/2", {"3"}}};
    // Looked up by the last part of the object path: a processId call to a path ending in /2 gives
    // 202, the shell the session runs in.
    std::map<QString, int32_t> konsoleShells{{"1", 201}, {"2", 202}, {"3", 203}};
    // When off, ActivateResult is refused. A refusal is an answer, unlike silence, so the window
    // may still be brought forward after it.
    bool providerOn = true;

    QString silent;  // the method or kitty command the terminal runs out its time on

    // Plays the terminal's side of the bus. The call is written down first and answered second, so
    // that one left without an answer still shows up in busCalls.
    pippet::TerminalReply<QVariantList> answer(const BusCall& call) {
        QStringList arguments;
        // An argument that is itself a list is written as its first element, or as nothing if the
        // list is empty. A call thus becomes one line of text, which is why some expected lines
        // have a comma with nothing after it.
        for (const QVariant& argument : call.arguments)
            arguments.append(argument.typeId() == QMetaType::QVariantList
                                 ? argument.toList().value(0).toString()
                                 : argument.toString());
        busCalls.push_back(call.path + u' ' + call.method + u' ' + arguments.join(u','));
        if (call.method == silent) return pippet::TerminalReply<QVariantList>::silence();
        if (call.method == QLatin1String("Introspect")) {
            QString xml = QStringLiteral("<node>");
            // Lists the windows as child nodes by the last part of their path: /Windows/1 becomes
            // a node named 1.
            for (const auto& [path, sessions] : konsoleWindows)
                xml += QStringLiteral("<node name=\"%1\"/>").arg(path.section(u'/', -1));
            return QVariantList{xml + QStringLiteral("</node>")};
        }
        if (call.method == QLatin1String("sessionList")) return QVariantList{konsoleWindows[call.path]};
        if (call.method == QLatin1String("processId"))
            return QVariantList{konsoleShells[call.path.section(u'/', -1)]};
        if (call.method == QLatin1String("ActivateResult") && !providerOn) return std::nullopt;
        // The remaining methods, such as setCurrentSession and Activate, succeed without returning
        // a value.
        return QVariantList{};
    }
    // Compares the whole line, path and arguments included, so a call to another window's path
    // does not count.
    bool called(const QString& call) const {
        return std::find(busCalls.begin(), busCalls.end(), call) != busCalls.end();
    }
    // Finds the host afresh and focuses it, as a send does. Tests that keep the returned host can
    // change the fake and focus the same host again.
    std::optional<HostApp> focus() {
        auto host = HostApp::find(fake->services, claude);
        if (host) host->focus();
        return host;
    }
    // Each terminal's interface answering for the session in shell 202.
    void listen(const QString& appClass) {
        // Sets up what each kind needs in order to be reached: variables in the shells'
        // environments, and a bus name or a kitty socket. Any other class is left without an
        // interface.
        const auto kind = TerminalTab::kindOf(appClass);
        if (kind == TerminalTab::Kind::konsole) {
            // The name ends in the terminal's process id, and the value is the process that owns
            // the name. Tests change the owner to make the name someone else's.
            fake->remote.busNames[QStringLiteral("org.kde.konsole-100")] = terminal;
            // Shells 201 and 202 share konsole window 1, which is window 11 on the desktop, and
            // 203 has window 2, which is 12. This must agree with konsoleWindows and konsoleShells
            // above.
            for (const int32_t shell : {201, 202}) {
                env(shell, "KONSOLE_DBUS_WINDOW", "/Windows/1");
                env(shell, "WINDOWID", "11");
            }
            env(203, "KONSOLE_DBUS_WINDOW", "/Windows/2");
            env(203, "WINDOWID", "12");
        } else if (kind == TerminalTab::Kind::tilix) {
            env(202, "TILIX_ID", "6d1c8f3e-0b7a-4a55-9d8e-2f4b1c3a9e70");
            fake->remote.busNames[QStringLiteral("com.gexperts.Tilix")] = terminal;
        } else if (kind == TerminalTab::Kind::gnomeTerminal) {
            env(202, "GNOME_TERMINAL_SCREEN", "/org/gnome/Terminal/screen/57cb6791_0556_4b58");
            fake->remote.busNames[QStringLiteral("org.gnome.Terminal")] = terminal;
        } else if (kind == TerminalTab::Kind::kitty) {
            // As with konsole, two shells share window 11, so without an answer from kitty the
            // session's tab cannot be told from its neighbour.
            for (const int32_t shell : {201, 202}) env(shell, "WINDOWID", "11");
            env(203, "WINDOWID", "12");
            env(202, "KITTY_LISTEN_ON", "unix:/run/user/1/kitty-100");
            fake->remote.onKitty = [this](const QString&, const QByteArray& command) {
                return kittyAnswer(QJsonDocument::fromJson(command).object());
            };
        }
    }
    // When off, kitty answers every command that is not silent with an error. That counts as an
    // answer, so the window is still raised.
    bool allowed = true;  // kitty's remote control
    std::vector<QJsonObject> commands;
    pippet::TerminalReply<QByteArray> kittyAnswer(const QJsonObject& command) {
        // Kept before any reply is chosen, for the same reason as in answer(): the last entry is
        // the last thing kitty was asked, answered or not.
        commands.push_back(command);
        if (command[QStringLiteral("cmd")] == silent) return pippet::TerminalReply<QByteArray>::silence();
        if (!allowed) return QByteArray(R"({"ok": false, "error": "Remote control is disabled"})");
        if (command[QStringLiteral("cmd")] == QLatin1String("ls")) {
            // Window 11 holds tab 1 with shell 201 and tab 2 with shell 202 and a further process
            // 209; window 12 holds shell 203. Looking for process 202 leads to kitty's window id
            // 2, the number that focus-window has to name.
            const QByteArray listing =
                R"([{"id":1,"platform_window_id":11,"tabs":[{"id":1,"windows":[{"id":1,"pid":201}]},)"
                R"({"id":2,"windows":[{"id":2,"pid":202},{"id":5,"pid":209}]}]},)"
                R"({"id":2,"platform_window_id":12,"tabs":[{"id":3,"windows":[{"id":3,"pid":203}]}]}])";
            // The listing goes into data as a string, so the reply is JSON within JSON and has to
            // be parsed twice.
            return QJsonDocument(QJsonObject{{"ok", true}, {"data", QString::fromUtf8(listing)}}).toJson();
        }
        return QByteArray(R"({"ok": true})");
    }
};

TEST_F(TerminalTabTest, KonsoleMakesTheSessionCurrentInTheWindowHoldingItNow) {
    listen(QStringLiteral("konsole"));

    auto host = focus();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->tab()->kind(), TerminalTab::Kind::konsole);
    // Session 2 belongs to shell 202, the parent of the session's process, and /Windows/1 is the
    // window that lists it.
    EXPECT_TRUE(called(QStringLiteral("/Windows/1 setCurrentSession 2")));
    EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{11});
    EXPECT_EQ(host->focusedWindow(), WindowId(11));
    EXPECT_FALSE(host->tabHidden());

    // The tab was dragged into the second window: it is made current there, and that window raised.
    konsoleWindows = {{"/Windows/1", {"1"}}, {"/Windows/2", {"3", "2"}}};
    // Clearing the records makes the checks below speak of the second focus alone.
    busCalls.clear();
    fake->windows.activations.clear();
    host->focus();
    EXPECT_TRUE(called(QStringLiteral("/Windows/2 setCurrentSession 2")));
    EXPECT_FALSE(called(QStringLiteral("/Windows/1 setCurrentSession 2")));
    // The environment of shell 202 still names /Windows/1 and window 11, as variables do not
    // follow a dragged tab. Raising 12 therefore needs the present session lists; shell 203, which
    // was in /Windows/2 from the start, has 12 as its WINDOWID.
    EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{12});

    // A bus name held by another process is not asked; the tab shares window 11 with another.
    fake->remote.busNames[QStringLiteral("org.kde.konsole-100")] = 4242;
    konsoleWindows = {{"/Windows/1", {"1", "2"}}, {"/Windows/2", {"3"}}};
    busCalls.clear();
    fake->windows.activations.clear();
    host->focus();
    // The owner is compared before anything is sent: not even an Introspect goes to process 4242.
    EXPECT_TRUE(busCalls.empty());
    // Shells 201 and 202 both have window 11 in their environment, and nobody could be asked which
    // of them is showing.
    EXPECT_TRUE(host->tabHidden());
    EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{11});  // the window still comes forward
}

struct KittyTabTest : TerminalTabTest {
    // build() comes first because it replaces the fake that listen() then fills. The konsole
    // set-up of the base is not needed and not called.
    void SetUp() override {
        build(QStringLiteral("kitty"));
        listen(QStringLiteral("kitty"));
    }
};

TEST_F(KittyTabTest, RemoteControlFocusesTheSessionsKittyWindowByItsShell) {
    const auto host = focus();
    // Two commands: ls to find the kitty window whose process is shell 202, then focus-window with
    // the id found there.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(fake->remote.kittyCommands.front().first, QStringLiteral("unix:/run/user/1/kitty-100"));
    EXPECT_EQ(commands[1][QStringLiteral("cmd")], QStringLiteral("focus-window"));
    EXPECT_EQ(commands[1][QStringLiteral("payload")].toObject()[QStringLiteral("match")],
              QStringLiteral("id:2"));
    EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{11});
    EXPECT_FALSE(host->tabHidden());
}

TEST_F(KittyTabTest, WithoutRemoteControlATabSharingItsWindowIsHidden) {
    // The order of the two rounds matters: the second one erases the socket variable and nothing
    // puts it back, so the refused round has to run first.
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening);
        allowed = false;  // listening, but remote control refused
        if (!listening) fake->processes.entry(202).environment.erase("KITTY_LISTEN_ON");
        fake->windows.activations.clear();
        const auto host = focus();
        EXPECT_TRUE(host->tabHidden());
        // The window is raised although the tab counts as hidden. It is the typing that is held
        // back, not the window.
        EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{11});
    }
    // Alone in its OS window, the window is all there is to bring forward.
    fake->processes.entry(201).environment["WINDOWID"] = "12";
    fake->windows.activations.clear();
    // Shell 201 now names window 12, which leaves 202 as the one shell naming 11. The socket
    // variable is still erased, so this follows from the environment alone.
    const auto host = focus();
    EXPECT_FALSE(host->tabHidden());
    EXPECT_EQ(host->focusedWindow(), WindowId(11));
    EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{11});
}

// A terminal whose interface does not answer in time may be hung, and would act on anything sent
// when it wakes: nothing more is asked of it, no window comes forward (a time limit after the
// click), and a send ends with noAnswer, typing nothing.
TEST_F(TerminalTabTest, ATerminalThatDoesNotAnswerIsAskedNothingMoreAndTypedNothing) {
    // A terminal's window class and the call it leaves unanswered. The konsole rows go through the
    // steps of one focus in turn, so a stop is checked after each of them.
    const std::pair<const char*, const char*> cases[] = {
        {"konsole", "Introspect"}, {"konsole", "sessionList"},
        {"konsole", "processId"},  {"konsole", "setCurrentSession"},
        {"Tilix", "Activate"},     {"Gnome-terminal", "ActivateResult"},
        {"kitty", "ls"},           {"kitty", "focus-window"},
    };
    for (const auto& [appClass, method] : cases) {
        SCOPED_TRACE(std::string(appClass) + " " + method);
        build(QString::fromUtf8(appClass));
        listen(QString::fromUtf8(appClass));
        silent = QString::fromUtf8(method);
        // build() does not clear this list, and below it decides whether the last call is looked
        // up among the kitty commands or the bus calls.
        commands.clear();

        // Every case gets its own clock and typist, so nothing scheduled in an earlier one can
        // fire here.
        pippet::VirtualClock clock;
        pippet::VirtualScheduler scheduler{clock};
        Typist typist(fake->services, scheduler);
        std::vector<SendResult> results;
        typist.send(
            QStringLiteral("dictated"), true, [&] { return focus(); },
            [&](SendResult value) { results.push_back(value); });
        // The result is there before the clock has moved: focusing happens inside send(), and the
        // silence ends the send on the spot.
        EXPECT_EQ(results, std::vector<SendResult>{SendResult::noAnswer});
        // A bus call is recorded as path, method and arguments, so its second word is the method.
        // For kitty the name is in the cmd field.
        const QString last = commands.empty() ? busCalls.back().section(u' ', 1, 1)
                                              : commands.back()[QStringLiteral("cmd")].toString();
        EXPECT_EQ(last, silent);
        // Bus calls and kitty commands are counted together, so a further request by either way
        // would show after the minute below.
        const std::size_t asked = busCalls.size() + commands.size();

        scheduler.advance(std::chrono::minutes(1));
        EXPECT_EQ(busCalls.size() + commands.size(), asked);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(fake->windows.activations.empty());
        EXPECT_TRUE(fake->input.presses.empty());
    }
}

TEST_F(TerminalTabTest, TilixAndGnomeTerminalRaiseTheTabThemselvesWhenTheyCan) {
    // One terminal with the variable that names its tab, the bus name it listens on, and the exact
    // line its single call must leave in busCalls.
    struct Case {
        const char* appClass;
        const char* variable;
        const char* value;
        const char* service;
        QString call;
    };
    const Case cases[] = {
        {"Tilix", "TILIX_ID", "6d1c8f3e-0b7a-4a55-9d8e-2f4b1c3a9e70", "com.gexperts.Tilix",
         QStringLiteral(
             "/com/gexperts/Tilix Activate activate-terminal,6d1c8f3e-0b7a-4a55-9d8e-2f4b1c3a9e70,")},
        {"Gnome-terminal", "GNOME_TERMINAL_SCREEN", "/org/gnome/Terminal/screen/57cb6791_0556_4b58",
         "org.gnome.Terminal",
         QStringLiteral("/org/gnome/Terminal/SearchProvider ActivateResult 57cb6791-0556-4b58,,0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appClass);
        build(QString::fromUtf8(c.appClass));
        // The neighbours carry the same variable with another value, which makes them tabs of the
        // same terminal. The session's own shell gets its real value in the next line.
        for (const int32_t shell : {201, 202, 203}) env(shell, c.variable, "other");
        env(202, c.variable, c.value);
        fake->remote.busNames[QString::fromUtf8(c.service)] = terminal;

        // The case before this one ended with the interface refusing, and build() does not reset
        // the switch.
        providerOn = true;
        auto host = focus();
        // One call and no more. For gnome-terminal the id is the last part of the screen path with
        // dashes for underscores: 57cb6791_0556_4b58 becomes 57cb6791-0556-4b58.
        EXPECT_EQ(busCalls, std::vector<QString>{c.call});
        EXPECT_TRUE(fake->windows.activations.empty());  // raising another window would hide the tab
        EXPECT_FALSE(host->tabHidden());
        // The terminal raised the tab on its own, so which desktop window that was is not known.
        EXPECT_FALSE(host->focusedWindow());

        // The interface refuses (gnome-terminal without its shell integration; tilix gone from the
        // bus): the window comes forward, but the tab cannot be told from its neighbours.
        providerOn = false;
        fake->remote.busNames.clear();
        host->focus();
        EXPECT_TRUE(host->tabHidden());
        EXPECT_EQ(fake->windows.activations.size(), 1u);

        // With no other tab left, the window shows the session's tab whatever the interface says.
        fake->processes.entry(201).alive = false;
        // One neighbour is still listed but no longer alive and the other is gone altogether;
        // neither may count as a tab. Windows 11 and 12 both remain, which does no harm here,
        // while for an unknown terminal two windows leave the tab in doubt.
        fake->processes.remove(203);
        host->focus();
        EXPECT_FALSE(host->tabHidden());
    }
}

TEST_F(TerminalTabTest, WindowsNamedByTheEnvironmentAreActivatedExactly) {
    struct Case {
        const char* appClass;
        const char* variable;
        bool tabs;  // whether a second shell in the same window makes the tab ambiguous
    };
    // Xfce4-terminal has tabs, so two shells naming one window are in doubt. Alacritty and xterm
    // show one shell per window, and there a second shell with the same id changes nothing.
    for (const Case c : {Case{"Xfce4-terminal", "WINDOWID", true},
                         Case{"Alacritty", "ALACRITTY_WINDOW_ID", false}, Case{"XTerm", "WINDOWID", false}}) {
        SCOPED_TRACE(c.appClass);
        build(QString::fromUtf8(c.appClass));
        // The session's shell is at first alone in window 12, and its neighbours are both in 11.
        env(201, c.variable, "11");
        env(202, c.variable, "12");
        env(203, c.variable, "11");
        auto host = focus();
        EXPECT_EQ(fake->windows.activations, std::vector<WindowId>{12});
        EXPECT_EQ(host->focusedWindow(), WindowId(12));
        EXPECT_FALSE(host->tabHidden());

        // Now 201 and 202 both name window 12. The window to raise is as clear as before; just the
        // tab within it is in doubt, and only for a terminal with tabs.
        env(201, c.variable, "12");
        host->focus();
        EXPECT_EQ(host->tabHidden(), c.tabs);
        EXPECT_EQ(fake->windows.activations.back(), WindowId(12));

        // A stale or foreign window id is ignored: the terminal's frontmost window comes forward.
        env(202, c.variable, "99");
        env(201, c.variable, "11");
        // Window 99 exists but belongs to process 999. The focus calls above brought 12 forward,
        // so 11 is made active before the browser: that leaves 11, not 12, as the terminal's
        // frontmost window.
        fake->windows.setActive(11);
        fake->windows.setActive(99);
        host->focus();
        EXPECT_EQ(fake->windows.activations.back(), WindowId(11));
    }
}

// A terminal whose tabs are not known here (terminator, wezterm, an editor's terminal, kitty under
// a class of its own): its tab counts as shown only where nothing else could be showing.
TEST_F(TerminalTabTest, AnUnknownTerminalShowsATabOnlyWhereNothingElseCanShow) {
    struct Case {
        const char* name;
        std::map<int32_t, const char*> windowIds;  // WINDOWID of the shells that have one
        bool onlyShell;                            // 201 gone, 203 exited (not alive)
        bool oneWindow;                            // window 12 closed
        bool hidden;
        WindowId activated;
    };
    // The tab is hidden whenever another living shell may be in the window that is raised. With
    // 201 and 202 both in 11 it is; with 202 alone in 12 it is not. Shells without the variable
    // stop counting once the session's own shell has it, but if no shell has it they all count.
    const Case cases[] = {
        {"other shells, no window variable", {}, false, false, true, 11},
        {"other shells, one window only", {}, false, true, true, 11},
        {"another shell in the window WINDOWID names",
         {{201, "11"}, {202, "11"}, {203, "12"}},
         false,
         false,
         true,
         11},
        {"WINDOWID names a window no other shell is in",
         {{201, "11"}, {202, "12"}, {203, "11"}},
         false,
         false,
         false,
         12},
        {"the others name no window (helper processes)", {{202, "12"}}, false, false, false, 12},
        {"the only shell in the only window", {}, true, true, false, 11},
        {"the only shell, but two windows", {}, true, false, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(QStringLiteral("Terminator"));
        for (const auto& [shell, window] : c.windowIds) env(shell, "WINDOWID", window);
        // As in the test of tilix and gnome-terminal, one shell is missing and one is listed as
        // exited, so both ways of being gone are covered.
        if (c.onlyShell) {
            fake->processes.remove(201);
            fake->processes.entry(203).alive = false;
        }
        if (c.oneWindow) fake->windows.list.pop_back();

        pippet::VirtualClock clock;
        pippet::VirtualScheduler scheduler{clock};
        Typist typist(fake->services, scheduler);
        std::optional<SendResult> result;
        // The send goes through the whole path from focus to keys. With submit set, text that
        // landed in another tab would be run there, which is what a hidden tab has to prevent.
        typist.send(
            QStringLiteral("rm -rf ~"), true, [&] { return focus(); },
            [&](SendResult value) { result = value; });
        // Long enough for the entire send: checks, paste, Return and the restore of the clipboard.
        scheduler.advance(std::chrono::seconds(3));

        // The host that was focused went to the typist, so it is found once more to look at the
        // kind of its tab.
        const auto host = HostApp::find(fake->services, claude);
        ASSERT_TRUE(host);
        EXPECT_EQ(host->tab()->kind(), TerminalTab::Kind::other);
        ASSERT_FALSE(fake->windows.activations.empty());
        // The window is raised in every case, the hidden ones included, so noWindow below means
        // that the tab could not be shown, not that nothing came forward.
        EXPECT_EQ(fake->windows.activations.front(), c.activated);
        EXPECT_EQ(result, c.hidden ? SendResult::noWindow : SendResult::sent);
        EXPECT_EQ(fake->input.presses.empty(), c.hidden);
    }
}

}  // namespace
