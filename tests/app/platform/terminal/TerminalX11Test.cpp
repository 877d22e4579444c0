// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <csignal>

#include "Desktop.h"
#include "common/VirtualScheduler.h"
#include "platform/linux/LinuxTerminalRemote.h"
#include "platform/linux/LinuxTerminalServices.h"
#include "session/HostApp.h"
#include "session/Typist.h"
#include "shared/Proc.h"

using namespace std::chrono_literals;
using pippet::HostApp;
using pippet::SendResult;
using pippet::Typist;
using pippet::WindowId;
using pippet::test::Desktop;
using pippet::test::readFile;
using pippet::test::waitFor;

namespace {

// Real terminals on the test display: xterm, and tmux shown by an xterm.
struct TerminalX11Test : testing::Test {
    QTemporaryDir data;
    std::unique_ptr<pippet::LinuxTerminalServices> real;
    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler{clock};

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        real = pippet::LinuxTerminalServices::create();
        ASSERT_EQ(real->backend(), QStringLiteral("x11"));
        if (!waitFor([&] { return windows().available(); })) GTEST_SKIP() << "needs a window manager";
    }
    pippet::TerminalServices& services() { return real->services(); }
    pippet::WindowSystem& windows() { return real->services().windows; }

    WindowId waitForWindow(qint64 pid) {
        WindowId found = 0;
        waitFor([&] {
            for (const auto& window : windows().windows())
                if (window.pid == pid) found = window.id;
            return found != 0;
        });
        return found;
    }
    bool waitForActive(WindowId window) {
        return waitFor([&] { return windows().activeWindow() == window; });
    }

    // Sends on virtual time, letting the real programs answer in between: the terminal comes
    // forward, the paste arrives, then Return, then the clipboard goes back.
    SendResult sendAndWatch(Typist& typist, const QString& text, const HostApp& host, const QString& out) {
        std::optional<SendResult> result;
        typist.send(
            text, true,
            [&]() -> std::optional<HostApp> {
                host.focus();
                return host;
            },
            [&](SendResult value) { result = value; });
        EXPECT_TRUE(waitFor([&] { return windows().activePid() == host.pid() && !host.focusPending(); }));
        scheduler.advance(Typist::checkInterval + Typist::pasteDelay);
        // tmux takes the text on the terminal calls' thread.
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(result, SendResult::sent);
        EXPECT_TRUE(waitFor([&] { return readFile(out) == text.toUtf8(); })) << readFile(out).toStdString();
        scheduler.advance(Typist::returnDelay);
        EXPECT_TRUE(waitFor([&] { return readFile(out) == text.toUtf8() + '\n'; }))
            << readFile(out).toStdString();
        scheduler.advance(Typist::restoreDelay - Typist::returnDelay);
        return result.value_or(SendResult::noWindow);
    }
};

TEST_F(TerminalX11Test, FindsFocusesAndTypesIntoTheXtermOfAProcess) {
    Desktop desktop;
    const QString folder = QStringLiteral("proj-%1").arg(QCoreApplication::applicationPid());
    const QString out = desktop.path(QStringLiteral("out"));
    QProcess& terminal = desktop.xterm(QStringLiteral("~/src/%1 - xterm").arg(folder),
                                       desktop.catInto(desktop.path(QStringLiteral("pid")), out));
    QProcess& other =
        desktop.xterm(QStringLiteral("another terminal"), {QStringLiteral("sleep"), QStringLiteral("300")});
    const int32_t session = desktop.waitForPid(desktop.path(QStringLiteral("pid")));
    const WindowId terminalWindow = waitForWindow(terminal.processId());
    const WindowId otherWindow = waitForWindow(other.processId());
    ASSERT_NE(terminalWindow, 0u);
    ASSERT_NE(otherWindow, 0u);

    const auto host = HostApp::find(services(), session);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->pid(), terminal.processId());
    EXPECT_EQ(host->tty(), QString::fromStdString(pippet::Proc::tty(session).value_or("none")));
    EXPECT_EQ(host->name(), QStringLiteral("XTerm"));
    EXPECT_FALSE(host->tmux());

    windows().activate(otherWindow);
    ASSERT_TRUE(waitForActive(otherWindow));
    host->focus();
    ASSERT_TRUE(waitForActive(terminalWindow));
    EXPECT_EQ(windows().activePid(), terminal.processId());

    // The user's clipboard holds a picture and a caption; both are back after the paste.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 40));
    auto* before = new QMimeData;
    before->setImageData(picture);
    before->setText(QStringLiteral("user's caption"));
    QGuiApplication::clipboard()->setMimeData(before);

    windows().activate(otherWindow);
    ASSERT_TRUE(waitForActive(otherWindow));
    Typist typist(services(), scheduler);
    ASSERT_TRUE(typist.trusted());
    const QString text = QStringLiteral("héllo wörld ✓ — \"quoted\" $(not run) 'x'");
    EXPECT_EQ(sendAndWatch(typist, text, *host, out), SendResult::sent);

    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text(), QStringLiteral("user's caption"));
    EXPECT_EQ(qvariant_cast<QImage>(after->imageData()).convertToFormat(QImage::Format_ARGB32), picture);
}

// A tmux server of its own whose session "work" copies what it is typed to `out`, with a second
// window current and an xterm attached to it; the server is killed at the end.
struct TmuxDesktop {
    Desktop desktop;
    QString out = desktop.path(QStringLiteral("out"));
    QStringList tmux{QStringLiteral("-S"), desktop.path(QStringLiteral("tmux.sock")), QStringLiteral("-f"),
                     QStringLiteral("/dev/null")};
    int32_t session = 0;
    qint64 terminal = 0;

    ~TmuxDesktop() { run({QStringLiteral("kill-server")}); }
    QString run(const QStringList& command) { return desktop.run(QStringLiteral("tmux"), tmux + command); }
    void start() {
        desktop.run(QStringLiteral("tmux"),
                    tmux + QStringList{"new-session", "-d", "-s", "work", "-x", "100", "-y", "30"} +
                        desktop.catInto(desktop.path(QStringLiteral("pid")), out));
        session = desktop.waitForPid(desktop.path(QStringLiteral("pid")));
        // Another window becomes current, so focusing must bring the session's back.
        run({"new-window", "-t", "work", "sleep", "300"});
        terminal = desktop
                       .xterm(QStringLiteral("tmux client"),
                              QStringList{QStringLiteral("tmux")} + tmux.mid(0, 2) +
                                  QStringList{QStringLiteral("attach"), QStringLiteral("-t"),
                                              QStringLiteral("work")})
                       .processId();
    }
};

TEST_F(TerminalX11Test, FindsThePaneInsideTmuxAndPastesIntoIt) {
    TmuxDesktop tmux;
    tmux.start();
    ASSERT_GT(tmux.session, 0);
    const WindowId terminalWindow = waitForWindow(tmux.terminal);
    ASSERT_NE(terminalWindow, 0u);
    ASSERT_TRUE(waitFor([&] { return !tmux.run({"list-clients"}).isEmpty(); }));

    const auto host = HostApp::find(services(), tmux.session);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->pid(), tmux.terminal);
    ASSERT_TRUE(host->tmux());
    const QString paneOfSession = tmux.run({"list-panes", "-a", "-F", "#{pane_pid} #{pane_id}"});
    EXPECT_TRUE(paneOfSession.contains(QStringLiteral("%1 %2\n").arg(tmux.session).arg(host->tmux()->pane)))
        << paneOfSession.toStdString();

    host->focus();
    ASSERT_TRUE(waitFor([&] { return !host->focusPending(); }));
    EXPECT_EQ(tmux.run({"display-message", "-p", "-t", "work", "#{window_id}"}).trimmed(),
              host->tmux()->window);
    EXPECT_TRUE(waitForActive(terminalWindow));

    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard stays"));
    Typist typist(services(), scheduler);
    const QString text = QStringLiteral("into tmux ✓ \"$HOME\" `id`");
    EXPECT_EQ(sendAndWatch(typist, text, *host, tmux.out), SendResult::sent);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard stays"));
    // The named buffer is gone after use; the user's tmux buffers are untouched.
    EXPECT_EQ(tmux.run({"list-buffers"}), QString());
}

// The server stops (SIGSTOP) just as a dictated phrase is sent: the send fails within about one
// call's time limit rather than one per call, and when the server runs again nothing of the phrase
// reaches the pane, neither through tmux nor through keys typed into the xterm showing it.
TEST_F(TerminalX11Test, AStoppedTmuxServerFailsTheSendAndGetsNothingWhenItWakes) {
    TmuxDesktop tmux;
    tmux.start();
    ASSERT_NE(waitForWindow(tmux.terminal), 0u);
    ASSERT_TRUE(waitFor([&] { return !tmux.run({"list-clients"}).isEmpty(); }));
    const auto host = HostApp::find(services(), tmux.session);
    ASSERT_TRUE(host && host->tmux());
    const pid_t server = tmux.run({"display-message", "-p", "#{pid}"}).trimmed().toInt();
    ASSERT_GT(server, 1);

    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    struct Resume {
        pid_t server;
        ~Resume() { ::kill(server, SIGCONT); }
    } resume{server};
    Typist typist(services(), scheduler);
    std::optional<SendResult> result;
    QElapsedTimer elapsed;
    elapsed.start();
    typist.send(
        QStringLiteral("a late phrase"), true,
        [&]() -> std::optional<HostApp> {
            host->focus();
            return host;
        },
        [&](SendResult value) { result = value; });
    // The send's own checks run on virtual time, the calls into tmux on real time.
    ASSERT_TRUE(waitFor(
        [&] {
            scheduler.advance(Typist::checkInterval);
            return result.has_value();
        },
        4 * pippet::LinuxTerminalRemote::timeoutMs));
    EXPECT_EQ(result, SendResult::noAnswer);
    EXPECT_LT(elapsed.elapsed(), pippet::LinuxTerminalRemote::timeoutMs * 3 / 2);
    scheduler.advance(Typist::unreadLimit);

    ::kill(server, SIGCONT);
    // Whatever waited for the server is handled before a mark sent now reaches the pane.
    tmux.run({"send-keys", "-t", host->tmux()->pane, "mark", "Enter"});
    ASSERT_TRUE(waitFor([&] { return readFile(tmux.out).contains("mark"); }));
    EXPECT_EQ(readFile(tmux.out), QByteArray("mark\n"));
}

TEST_F(TerminalX11Test, APaneOfATmuxSessionNoClientShowsHasNoTerminal) {
    Desktop desktop;
    const QStringList tmux{QStringLiteral("-S"), desktop.path(QStringLiteral("tmux.sock")),
                           QStringLiteral("-f"), QStringLiteral("/dev/null")};
    desktop.run(QStringLiteral("tmux"), tmux + QStringList{"new-session", "-d", "-s", "alone"} +
                                            desktop.catInto(desktop.path(QStringLiteral("pid")),
                                                            desktop.path(QStringLiteral("out"))));
    const int32_t session = desktop.waitForPid(desktop.path(QStringLiteral("pid")));
    EXPECT_FALSE(HostApp::find(services(), session));
    desktop.run(QStringLiteral("tmux"), tmux + QStringList{QStringLiteral("kill-server")});
}

}  // namespace
