// SPDX-License-Identifier: MIT
// Real terminal emulators, each with the session's stand-in in its second tab or window and
// another program in the first: a focus shows the session's own tab, a send types into it and
// nowhere else, and the user's clipboard is intact afterwards. Each terminal runs on a display and
// session bus of its own (see CMakeLists.txt); a terminal that is not installed is skipped.
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "common/VirtualScheduler.h"
#include "platform/linux/LinuxTerminalServices.h"
#include "session/HostApp.h"
#include "session/Typist.h"

using namespace std::chrono_literals;
using pippet::HostApp;
using pippet::SendResult;
using pippet::Typist;
using pippet::WindowId;

namespace {

// Runs real terminals under X11 and judges focus and typing by what the shells inside them
// receive. A row starts two shells that copy their input into other.out and session.out, puts the
// first in front and calls check, which finds the terminal from the session's pid, focuses it,
// sends a text and compares files, windows and clipboard. Two clocks are at work: this function
// polls a condition every 20 ms while the Qt event loop runs, and gives false on timeout, whereas
// the Typist's delays pass only when a test advances the virtual scheduler.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A missing file and an empty one both give an empty result, so code that needs the file to be
// there asks QFile::exists as well.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Skips the test when the terminal is not installed.
#define NEEDS_PROGRAM(program)                                                                           \
    m_program = QStringLiteral(program);                                                                 \
    if (QStandardPaths::findExecutable(m_program).isEmpty())                                             \
    GTEST_SKIP() << program << " is not installed; CI installs it"

// What a row expects of the send.
enum class Expect { sent, noWindow };

// A struct, so its members are public and the free helpers kittySession and gnomeTerminal can use
// them.
struct Matrix : testing::Test {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Held by pointer, so the references that start() returns stay valid while the vector grows.
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<qint64> alsoStop;  // terminal servers started on their own (D-Bus activation)
    std::unique_ptr<pippet::LinuxTerminalServices> real;
    pippet::VirtualClock clock;
    // Built from the clock, which therefore has to be declared before it.
    pippet::VirtualScheduler scheduler{clock};
    // Accents, symbols, quotes and a $( ) mix: a wrong encoding or a shell that interprets the
    // text shows up as different bytes in session.out.
    const QString text = QStringLiteral("héllo wörld ✓ 世界 — \"quoted\" $(not run) 'x'");

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running; TearDown still runs.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            // Each variable gets a folder named after it, so XDG_CONFIG_HOME points to
            // xdg_config_home in the temporary folder and the user's own terminal settings stay
            // out of the test.
            const QString path = dir.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(path);
            // XDG_RUNTIME_DIR has to be accessible to its owner alone; the others get the same
            // rights.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(name), path);
        }
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // Inherited from a tmux or screen the tests were started in, these two would make every
        // terminal here look as if it ran inside one.
        environment.remove(QStringLiteral("TMUX"));
        environment.remove(QStringLiteral("STY"));
        // Programs the bus starts (gnome-terminal's server, dconf) see this display and these folders.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        // The bus expects a map from string to string here. A QVariantMap would go out with
        // another signature, hence the type registered above and fromValue below.
        QMap<QString, QString> activation;
        for (const char* name : {"DISPLAY", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                 "XDG_RUNTIME_DIR", "LC_ALL"})
            activation.insert(QString::fromLatin1(name), environment.value(QString::fromLatin1(name)));
        QDBusMessage update = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        update.setArguments({QVariant::fromValue(activation)});
        const QDBusMessage updated = QDBusConnection::sessionBus().call(update);
        ASSERT_EQ(updated.type(), QDBusMessage::ReplyMessage) << updated.errorMessage().toStdString();

        // Comes after the bus has the new environment, so a service started from now on gets this
        // display and these folders.
        real = pippet::LinuxTerminalServices::create();
        ASSERT_EQ(real->backend(), QStringLiteral("x11"));
        // Windows can be listed and activated only with a window manager. The session's own gets
        // 10 s, then openbox is started and the wait begins anew.
        if (!waitFor([&] { return windows().available(); }, 10000)) {
            // On a loaded machine the session's window manager may not have come up: start one.
            std::printf("no window manager after 10 s; starting openbox\n");
            start(QStringLiteral("openbox"), {});
        }
        ASSERT_TRUE(waitFor([&] { return windows().available(); })) << "needs a window manager";
    }
    void TearDown() override {
        for (auto& process : processes) {
            process->kill();
            process->waitForFinished(3000);
        }
        // A pid that could not be read is 0, and kill() with 0 would hit the test's own process
        // group; 1 is the init process.
        for (const qint64 pid : alsoStop)
            if (pid > 1) ::kill(pid_t(pid), SIGKILL);
    }

    pippet::TerminalServices& services() { return real->services(); }
    pippet::WindowSystem& windows() { return real->services().windows; }
    QString path(const QString& name) const { return dir.filePath(name); }

    // For programs that stay open: the process is kept until TearDown kills it. The environment is
    // copied here, so changes to it must come before the call.
    QProcess& start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(environment.value(QStringLiteral("HOME")));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes.push_back(std::move(process));
        return *processes.back();
    }
    // For commands that end by themselves: blocks for up to 15 s and returns what they printed. A
    // program that fails to start gives an empty string.
    QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(15000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Shell text that copies whatever it is typed, byte by byte, into `name`.out; the session's
    // stand-in writes its process id to session.pid first.
    QString catInto(const QString& name) const {
        // $$ is the shell's pid, and the exec that follows keeps it, so session.pid goes on naming
        // the process in the terminal.
        const QString pid = name == QLatin1String("session")
                                ? QStringLiteral("echo $$ > '%1'; ").arg(path(QStringLiteral("session.pid")))
                                : QString();
        // Without -icanon the terminal would hold the text back until a newline, and check could
        // not see it before Return. The .out file is created by the redirection after stty has
        // run, so its existence means the shell is ready for input.
        return pid + QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(path(name + QStringLiteral(".out")));
    }
    // For terminals that take the command as separate arguments, where no further quoting is
    // needed.
    QStringList shellRunning(const QString& name) const { return {QStringLiteral("sh"), QStringLiteral("-c"), catInto(name)}; }
    // The same as one command line, for terminals that take their command as one text.
    QString commandLine(const QString& name) const {
        QString quoted = catInto(name);
        // A single quote cannot stand inside single quotes, so each one closes the string, adds an
        // escaped quote and opens it again: '/t/other.out' becomes '\''/t/other.out'\'' within the
        // outer pair.
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        return QStringLiteral("sh -c '%1'").arg(quoted);
    }

    // Waits for both shells, not just the session's, so that neither is still starting when the
    // text is sent. The result is 0 when no pid could be read in time, and callers check for that.
    int32_t sessionPid() {
        int32_t pid = 0;
        waitFor([&] {
            pid = readFile(path(QStringLiteral("session.pid"))).trimmed().toInt();
            return pid > 0 && QFile::exists(path(QStringLiteral("session.out"))) &&
                   QFile::exists(path(QStringLiteral("other.out")));
        });
        return pid;
    }
    // Matches on the owning process, so windows that share one terminal process are all returned.
    std::vector<WindowId> windowsOf(int32_t pid) {
        std::vector<WindowId> result;
        for (const auto& window : windows().windows())
            if (window.pid == pid) result.push_back(window.id);
        return result;
    }
    // Another program, whose window has the focus when the focus starts.
    WindowId elsewhere() {
        QProcess& other = start(QStringLiteral("xterm"), QStringList{QStringLiteral("-title"), QStringLiteral("elsewhere"),
                                                                     QStringLiteral("-e")} +
                                                         shellRunning(QStringLiteral("elsewhere")));
        WindowId window = 0;
        waitFor([&] {
            const auto found = windowsOf(int32_t(other.processId()));
            // This xterm is a process of its own with one window, so the first match is the right
            // one. 0 stands for no window yet.
            window = found.empty() ? 0 : found.front();
            return window != 0;
        });
        return window;
    }

    // Finds the session's terminal, focuses it from another program's window and sends the text.
    void check(Expect expect, const char* terminalClass) {
        const int32_t session = sessionPid();
        ASSERT_GT(session, 0) << "the terminal did not start the session's stand-in";
        const WindowId away = elsewhere();
        ASSERT_NE(away, 0u);
        // The terminal just started may well be in front already. Only with the focus elsewhere
        // does coming forward prove anything.
        windows().activate(away);
        ASSERT_TRUE(waitFor([&] { return windows().activeWindow() == away; }));

        const auto host = HostApp::find(services(), session);
        ASSERT_TRUE(host) << "no terminal found for the session";
        // A terminal's server may not be a child of this test, as with gnome-terminal, so TearDown
        // needs its pid to stop it.
        alsoStop.push_back(host->pid());
        ASSERT_TRUE(host->tab());
        EXPECT_EQ(host->tab()->kind(), pippet::TerminalTab::kindOf(QString::fromLatin1(terminalClass)));

        // A click on the face: the terminal comes forward.
        host->focus();
        const bool cameForward = waitFor([&] { return windows().activePid() == host->pid(); });
        EXPECT_TRUE(cameForward)
            << "the terminal's window did not come forward";
        // Focusing may go on after the window is in front; whether the tab is hidden is read once
        // that is over.
        ASSERT_TRUE(waitFor([&] { return !host->focusPending(); }));
        // The rows that expect noWindow are those where the session's tab cannot be brought to the
        // front, and the host has to know it.
        EXPECT_EQ(host->tabHidden(), expect == Expect::noWindow);
        // Rows that cannot tell leave sessionShown empty, which counts as shown.
        const bool shown = !sessionShown || sessionShown(*host);
        EXPECT_TRUE(shown) << "the session's pane is not the one shown";
        // Where the host names a window, the right process in front is not enough: it has to be
        // this very window.
        if (host->focusedWindow()) {
            EXPECT_TRUE(waitFor([&] { return windows().activeWindow() == host->focusedWindow(); }));
        }

        // The user's clipboard holds a picture and a caption, the primary selection a text.
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(QColor(200, 30, 40));
        // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
        auto* before = new QMimeData;
        before->setImageData(picture);
        before->setText(QStringLiteral("user's caption"));
        QGuiApplication::clipboard()->setMimeData(before);
        // On X11 the primary selection is separate from the clipboard, and a paste may go through
        // either, so both are filled and compared later.
        QGuiApplication::clipboard()->setText(QStringLiteral("user's selection"), QClipboard::Selection);

        // Leaves the terminal once more, so that the send itself has to bring it forward.
        windows().activate(away);
        ASSERT_TRUE(waitFor([&] { return windows().activeWindow() == away; }));
        Typist typist(services(), scheduler);
        std::optional<SendResult> result;
        // The flag asks for Return after the text. The first callback focuses the terminal and
        // hands over the host, the second stores the outcome; result stays empty until then.
        typist.send(
            text, true,
            [&]() -> std::optional<HostApp> {
                host->focus();
                return host;
            },
            [&](SendResult value) { result = value; });
        // The real focus work has to end before virtual time moves, or the Typist's checks would
        // run against a window that is still on its way.
        ASSERT_TRUE(waitFor([&] { return !host->focusPending(); }));
        const QString out = path(QStringLiteral("session.out"));
        const QString other = path(QStringLiteral("other.out"));
        if (expect == Expect::sent) {
            // The Typist looks at the active window when its time comes, so the window manager
            // must have finished the switch first.
            ASSERT_TRUE(waitFor([&] {
                if (windows().activePid() != host->pid()) return false;
                return !host->focusedWindow() || windows().activeWindow() == host->focusedWindow();
            }));
            // The tab's own interface may switch tabs a moment after the window comes forward.
            waitFor([] { return false; }, 300);
            // One round covers a check and the delay before the paste. Up to three are allowed,
            // and the loop ends as soon as there is a result.
            for (int i = 0; i < 3 && !result; ++i) scheduler.advance(Typist::checkInterval + Typist::pasteDelay);
            // tmux and screen take the text on the terminal calls' thread.
            waitFor([&] { return result.has_value(); }, 5000);
            EXPECT_EQ(result, SendResult::sent);
            // Compared before virtual time reaches the Return, so the file must hold the text
            // alone, byte for byte.
            EXPECT_TRUE(waitFor([&] { return readFile(out) == text.toUtf8(); })) << readFile(out).toStdString();
            scheduler.advance(Typist::returnDelay);
            // Return arrives as a carriage return, which the terminal line turns into a newline
            // under its usual settings.
            EXPECT_TRUE(waitFor([&] { return readFile(out) == text.toUtf8() + '\n'; }))
                << readFile(out).toStdString();
        } else {
            // Moves virtual time on by two seconds, in which the Typist has to give up.
            scheduler.advance(2s);
            EXPECT_EQ(result, SendResult::noWindow);
            // The condition is never true, so this is a plain pause of half a second in which
            // stray input could still reach the file.
            waitFor([] { return false; }, 500);
            EXPECT_EQ(readFile(out), QByteArray());
        }
        // The user's clipboard comes back after this delay; the comparisons below depend on it
        // having passed.
        scheduler.advance(Typist::restoreDelay);
        EXPECT_EQ(readFile(other), QByteArray()) << "text reached the other tab";
        EXPECT_EQ(readFile(path(QStringLiteral("elsewhere.out"))), QByteArray()) << "text reached another program";

        const QMimeData* after = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->text(), QStringLiteral("user's caption"));
        // The picture may return in another pixel format, so it is converted before the
        // comparison.
        EXPECT_EQ(qvariant_cast<QImage>(after->imageData()).convertToFormat(QImage::Format_ARGB32), picture);
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("user's selection"));
        // Worked out again from the file, because a failed EXPECT does not stop the function and
        // the table must show what really happened.
        const bool typed = result == SendResult::sent && readFile(out) == text.toUtf8() + '\n';
        QString paste = QStringLiteral("no: `noWindow`, nothing typed");
        if (typed && host->screen()) paste = QStringLiteral("yes, screen's `paste`");
        else if (typed && host->tmux()) paste = QStringLiteral("yes, tmux's `paste-buffer`");
        else if (typed) paste = QStringLiteral("yes, ") + chordName(typist.pasteChordFor(*host));
        // The tab column says yes only if the session's tab was shown and, where a send was
        // expected, the text arrived. A failed ASSERT above returns early and leaves no row.
        record(cameForward, shown && !host->tabHidden() && (expect == Expect::noWindow || typed), paste);
    }

    // Set by NEEDS_PROGRAM at the start of a row and read by record for the version column.
    QString m_program;
    // Said after the package when the terminal runs under a window class not its own.
    QString m_asClass;
    // Whether the session's tab or pane is the one its terminal shows, where a row can tell.
    std::function<bool(const HostApp&)> sessionShown;

    static QString chordName(const pippet::KeyChord& chord) {
        QString name;
        if (chord.modifiers & pippet::KeyChord::control) name += QStringLiteral("Ctrl+");
        if (chord.modifiers & pippet::KeyChord::shift) name += QStringLiteral("Shift+");
        if (chord.modifiers & pippet::KeyChord::alt) name += QStringLiteral("Alt+");
        if (chord.keysym == pippet::KeyChord::keyInsert) return name + QStringLiteral("Insert (primary selection too)");
        // For Latin letters the keysym equals the character code, so control and shift with v read
        // as Ctrl+Shift+V.
        return name + QChar(char16_t(chord.keysym)).toUpper();
    }
    // The Debian package's version of the program, as `dpkg-query` tells it.
    QString versionOf(const QString& program) {
        const QString path = QStandardPaths::findExecutable(program);
        // The answer has the form "xterm: /usr/bin/xterm", and the part before the first colon is
        // the package. It is empty if no package owns the file, and then the bare program name is
        // used.
        const QString owner = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), path}).section(u':', 0, 0).trimmed();
        if (owner.isEmpty()) return program;
        return owner + u' ' +
               run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Version}"), owner}).trimmed();
    }
    // One row of the support table, when PIPPET_TERMINAL_MATRIX_RESULTS names a folder for them.
    void record(bool focus, bool tab, const QString& paste) {
        const QString folder = qEnvironmentVariable("PIPPET_TERMINAL_MATRIX_RESULTS");
        // The test's name labels the row and also names its file, so a repeated run replaces its
        // own row and leaves the others.
        const QString row = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        const QString version = versionOf(m_program) + m_asClass;
        // All values go into one arg() call, so a percent sign in one of them is not taken for a
        // placeholder.
        const QString line = QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                                 .arg(row, version.isEmpty() ? m_program : version, focus ? QStringLiteral("yes") : QStringLiteral("no"),
                                      tab ? QStringLiteral("yes") : QStringLiteral("no"), paste);
        std::printf("matrix: %s", line.toUtf8().constData());
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QFile file(folder + u'/' + row + QStringLiteral(".md"));
        if (file.open(QIODevice::WriteOnly)) file.write(line.toUtf8());
    }
    int32_t waitForPidFile(const QString& name) {
        int32_t pid = 0;
        waitFor([&] {
            pid = readFile(path(name)).trimmed().toInt();
            return pid > 0;
        });
        return pid;
    }
    // A failed call is reported but does not end the row, since EXPECT lets the caller go on.
    void busCall(const QString& service, const QString& object, const QString& interface, const QString& method,
                 const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, object, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
};

// Two separate processes with one window each, so there are no tabs to choose between.
TEST_F(Matrix, Xterm) {
    NEEDS_PROGRAM("xterm");
    start(QStringLiteral("xterm"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("other")));
    start(QStringLiteral("xterm"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("session")));
    check(Expect::sent, "XTerm");
}

// kitty's session file: the other program in the first tab (or OS window), which has the focus.
QString kittySession(const Matrix& m, const char* split) {
    // The split stands on a line of its own between the two launches: "new_tab session" puts both
    // shells into one window, "new_os_window" gives each its own.
    return QStringLiteral("new_tab other\nlaunch %1\nfocus\n%2\nlaunch %3\n")
        .arg(m.commandLine(QStringLiteral("other")), QString::fromLatin1(split), m.commandLine(QStringLiteral("session")));
}

// The file is closed on return, so a program started next reads all of it. A failed ASSERT leaves
// just this helper, not the test that called it.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST_F(Matrix, KittyWithRemoteControl) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_tab session"));
    // As a user enables it in kitty.conf: remote control on, listening on a socket.
    QDir().mkpath(environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/kitty"));
    // Written before kitty starts, because it reads its configuration then.
    writeFile(environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/kitty/kitty.conf"),
              QStringLiteral("allow_remote_control yes\nlisten_on unix:%1\n").arg(path(QStringLiteral("kitty"))));
    start(QStringLiteral("kitty"), {QStringLiteral("--session"), path(QStringLiteral("kitty.session"))});
    check(Expect::sent, "kitty");
}

TEST_F(Matrix, KittyWithoutRemoteControlTabs) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_tab session"));
    start(QStringLiteral("kitty"), {QStringLiteral("--session"), path(QStringLiteral("kitty.session"))});
    // Both tabs share one window and kitty cannot be told to switch, so a send could land in the
    // other tab. Nothing may be typed.
    check(Expect::noWindow, "kitty");
}

TEST_F(Matrix, KittyWithoutRemoteControlWindows) {
    NEEDS_PROGRAM("kitty");
    // The same kitty without remote control, but each shell has a window of its own, and bringing
    // that window forward is enough.
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_os_window"));
    start(QStringLiteral("kitty"), {QStringLiteral("--session"), path(QStringLiteral("kitty.session"))});
    check(Expect::sent, "kitty");
}

TEST_F(Matrix, Konsole) {
    NEEDS_PROGRAM("konsole");
    // The session's tab is opened second through konsole's own interface, then the first shown.
    QProcess& konsole =
        start(QStringLiteral("konsole"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("other")));
    // The process id is part of the bus name, so this reaches the konsole started here and no
    // other one.
    const QString service = QStringLiteral("org.kde.konsole-%1").arg(konsole.processId());
    const QString window = QStringLiteral("/Windows/1");
    const QString windowInterface = QStringLiteral("org.kde.konsole.Window");
    ASSERT_TRUE(waitFor([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service); }));
    // The first tab has to be running before the second is made, or the order of the two would not
    // be certain.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path(QStringLiteral("other.out"))); }));
    QDBusMessage create = QDBusMessage::createMethodCall(service, window, windowInterface, QStringLiteral("newSession"));
    const QDBusMessage created = QDBusConnection::sessionBus().call(create, QDBus::Block, 5000);
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage);
    // The reply carries the new session's number, which is also the last part of its object path:
    // session 2 is /Sessions/2.
    const int tab = created.arguments().value(0).toInt();
    busCall(service, QStringLiteral("/Sessions/%1").arg(tab), QStringLiteral("org.kde.konsole.Session"),
            QStringLiteral("runCommand"), {QStringLiteral("exec ") + commandLine(QStringLiteral("session"))});
    // The command must have been taken up before the tab is switched away.
    ASSERT_GT(sessionPid(), 0);
    // With two tabs and the second in front, one step back shows the first.
    busCall(service, window, windowInterface, QStringLiteral("prevSession"));
    check(Expect::sent, "konsole");
}

TEST_F(Matrix, Tilix) {
    NEEDS_PROGRAM("tilix");
    start(QStringLiteral("tilix"), {QStringLiteral("-e"), commandLine(QStringLiteral("other"))});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path(QStringLiteral("other.out"))); }));
    // A second call hands the request to the tilix already running and ends, hence run and not
    // start.
    run(QStringLiteral("tilix"), {QStringLiteral("-a"), QStringLiteral("app-new-session"), QStringLiteral("-e"),
                                  commandLine(QStringLiteral("session"))});
    ASSERT_GT(sessionPid(), 0);
    // Tilix's window offers its actions on the bus; this one brings the first session back to the
    // front. The empty list and map are the action's parameters and platform data.
    busCall(QStringLiteral("com.gexperts.Tilix"), QStringLiteral("/com/gexperts/Tilix/window/1"),
            QStringLiteral("org.gtk.Actions"), QStringLiteral("Activate"),
            {QStringLiteral("switch-to-session-0"), QVariantList{}, QVariantMap{}});
    check(Expect::sent, "tilix");
}

// gnome-terminal opens each invocation's tab in a new window of its one server process.
void gnomeTerminal(Matrix& m, bool shellIntegration) {
    // Without this setting both windows still belong to one server process, and the last two
    // gnome-terminal rows differ in nothing else: with it the send goes through, without it the
    // send is refused.
    if (shellIntegration)
        m.run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.Terminal.Legacy.Settings"),
                                            QStringLiteral("shell-integration-enabled"), QStringLiteral("true")});
    // The command ends once the server has opened the window, so run can wait for it. The server
    // itself is stopped through the pid that check stores.
    m.run(QStringLiteral("gnome-terminal"), QStringList{QStringLiteral("--window"), QStringLiteral("--")} +
                                                m.shellRunning(QStringLiteral("other")));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(m.path(QStringLiteral("other.out"))); }));
    m.run(QStringLiteral("gnome-terminal"), QStringList{QStringLiteral("--window"), QStringLiteral("--")} +
                                                m.shellRunning(QStringLiteral("session")));
}

TEST_F(Matrix, GnomeTerminalWithShellIntegration) {
    NEEDS_PROGRAM("gnome-terminal");
    gnomeTerminal(*this, true);
    check(Expect::sent, "Gnome-terminal");
}

TEST_F(Matrix, GnomeTerminalWithoutShellIntegration) {
    NEEDS_PROGRAM("gnome-terminal");
    gnomeTerminal(*this, false);
    check(Expect::noWindow, "Gnome-terminal");
}

TEST_F(Matrix, Xfce4TerminalWindows) {
    NEEDS_PROGRAM("xfce4-terminal");
    // --disable-server keeps both windows in the process started here. The first -e belongs to the
    // first window, the second to the one after --window.
    start(QStringLiteral("xfce4-terminal"), {QStringLiteral("--disable-server"), QStringLiteral("-e"), commandLine(QStringLiteral("other")),
                                             QStringLiteral("--window"), QStringLiteral("-e"),
                                             commandLine(QStringLiteral("session"))});
    check(Expect::sent, "Xfce4-terminal");
}

TEST_F(Matrix, Xfce4TerminalTabs) {
    NEEDS_PROGRAM("xfce4-terminal");
    QProcess& terminal = start(QStringLiteral("xfce4-terminal"),
                               {QStringLiteral("--disable-server"), QStringLiteral("-e"), commandLine(QStringLiteral("other")),
                                QStringLiteral("--tab"), QStringLiteral("-e"), commandLine(QStringLiteral("session"))});
    ASSERT_GT(sessionPid(), 0);
    // The first tab in front: xfce4-terminal's own key for it.
    ASSERT_TRUE(waitFor([&] { return !windowsOf(int32_t(terminal.processId())).empty(); }));
    // Both tabs live in the one window of this process, so the first match is the window to send
    // the key to.
    const WindowId window = windowsOf(int32_t(terminal.processId())).front();
    // --sync waits until the window is active; without it the key could go to whichever window has
    // the focus at that moment.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window),
                                    QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+1")});
    check(Expect::noWindow, "Xfce4-terminal");
}

TEST_F(Matrix, Alacritty) {
    NEEDS_PROGRAM("alacritty");
    start(QStringLiteral("alacritty"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("other")));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path(QStringLiteral("other.out"))); }));
    // A second window of the same process.
    ASSERT_TRUE(waitFor([&] {
        // The running alacritty may not be listening for messages yet, so the command is tried
        // afresh until it exits with 0.
        QProcess message;
        message.setProcessEnvironment(environment);
        message.start(QStringLiteral("alacritty"), QStringList{QStringLiteral("msg"), QStringLiteral("create-window"),
                                                               QStringLiteral("-e")} +
                                                       shellRunning(QStringLiteral("session")));
        return message.waitForFinished(5000) && message.exitCode() == 0;
    }));
    check(Expect::sent, "Alacritty");
}

TEST_F(Matrix, ScreenInXterm) {
    NEEDS_PROGRAM("screen");
    // Set before anything starts, since start and run copy the environment. It keeps screen's
    // sockets apart from the user's, and the quit command below needs the same value.
    environment.insert(QStringLiteral("SCREENDIR"), path(QStringLiteral("screen")));
    QDir().mkpath(path(QStringLiteral("screen")));
    // Screen refuses a socket folder that other users can access.
    QFile::setPermissions(path(QStringLiteral("screen")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Screen numbers its windows from 0, so "select 0" returns to the other program after the
    // session's window was made last.
    writeFile(path(QStringLiteral("screenrc")),
              QStringLiteral("screen -t other %1\nscreen -t session %2\nselect 0\n")
                  .arg(commandLine(QStringLiteral("other")), commandLine(QStringLiteral("session"))));
    start(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("screen"), QStringLiteral("-c"),
                                    path(QStringLiteral("screenrc")), QStringLiteral("-S"), QStringLiteral("work")});
    check(Expect::sent, "XTerm");
    // Screen's server runs apart from xterm and would outlive it. A failed ASSERT in check returns
    // only from check, so this line is still reached.
    run(QStringLiteral("screen"), {QStringLiteral("-S"), QStringLiteral("work"), QStringLiteral("-X"), QStringLiteral("quit")});
}

// kitty listens, as its configuration says, but remote control stays off: every command is refused.
TEST_F(Matrix, KittyRemoteControlRefused) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_tab session"));
    // The options are given on the command line, so this kitty has a socket to connect to but
    // answers no command.
    start(QStringLiteral("kitty"), {QStringLiteral("-o"), QStringLiteral("allow_remote_control=no"), QStringLiteral("--listen-on"),
                                    QStringLiteral("unix:") + path(QStringLiteral("kitty.sock")), QStringLiteral("--session"),
                                    path(QStringLiteral("kitty.session"))});
    check(Expect::noWindow, "kitty");
}

// The session's tab is dragged out into a window of its own: its WINDOWID still names the first
// window, which now shows the other tab.
TEST_F(Matrix, KittyTabMovedToAnotherWindow) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_tab session"));
    const QString socket = QStringLiteral("unix:") + path(QStringLiteral("kitty.sock"));
    QProcess& kitty = start(QStringLiteral("kitty"), {QStringLiteral("-o"), QStringLiteral("allow_remote_control=yes"),
                                                      QStringLiteral("--listen-on"), socket, QStringLiteral("--session"),
                                                      path(QStringLiteral("kitty.session"))});
    const int32_t session = sessionPid();
    ASSERT_GT(session, 0);
    ASSERT_TRUE(waitFor([&] { return !windowsOf(int32_t(kitty.processId())).empty(); }));
    run(QStringLiteral("kitty"), {QStringLiteral("@"), QStringLiteral("--to"), socket, QStringLiteral("detach-tab"),
                                  QStringLiteral("--match"), QStringLiteral("pid:%1").arg(session)});
    // The move is complete when the process has two windows; check must not start while the second
    // is still being made.
    ASSERT_TRUE(waitFor([&] { return windowsOf(int32_t(kitty.processId())).size() == 2; }));
    check(Expect::sent, "kitty");
}

// The terminal goes away after it came forward and before the paste: nothing is typed anywhere.
TEST_F(Matrix, XtermClosingMidSend) {
    NEEDS_PROGRAM("xterm");
    start(QStringLiteral("xterm"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("other")));
    QProcess& terminal =
        start(QStringLiteral("xterm"), QStringList{QStringLiteral("-e")} + shellRunning(QStringLiteral("session")));
    const int32_t session = sessionPid();
    ASSERT_GT(session, 0);
    const WindowId away = elsewhere();
    auto host = HostApp::find(services(), session);
    ASSERT_TRUE(host);
    QGuiApplication::clipboard()->setText(QStringLiteral("user's caption"));
    Typist typist(services(), scheduler);
    std::optional<SendResult> result;
    // Same send as in check, but virtual time is then moved in parts, so the terminal can be
    // closed between two steps.
    typist.send(
        text, true,
        [&]() -> std::optional<HostApp> {
            host->focus();
            return host;
        },
        [&](SendResult value) { result = value; });
    // The terminal must really be in front, or the next check would not count it and the paste
    // would not be the step cut off.
    ASSERT_TRUE(waitFor([&] { return windows().activePid() == host->pid(); }));
    scheduler.advance(Typist::checkInterval);  // the check that sees it frontmost
    // Only the check has run so far and the delay before the paste is still to come.
    terminal.kill();
    terminal.waitForFinished(5000);
    // The window manager hands the focus to another window, maybe another program's.
    windows().activate(away);
    ASSERT_TRUE(waitFor([&] { return windows().activeWindow() == away; }));
    // Long enough in virtual time for the Typist's remaining steps to run out, including putting
    // the clipboard back.
    scheduler.advance(3s);
    EXPECT_EQ(result, SendResult::noWindow);
    // Real time for stray input to show up in the files before they are found empty.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(readFile(path(QStringLiteral("elsewhere.out"))), QByteArray());
    EXPECT_EQ(readFile(path(QStringLiteral("other.out"))), QByteArray());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("user's caption"));
    record(true, true, QStringLiteral("closed before the paste: `noWindow`, nothing typed"));
}

// tmux in xterm, the session in the second of two tmux windows while the first shows: tmux makes
// the session's pane current, and the text goes into the pane.
TEST_F(Matrix, TmuxInXterm) {
    NEEDS_PROGRAM("tmux");
    // A socket of its own keeps this server apart from any tmux the user runs, and the empty
    // configuration keeps tmux at its defaults, such as numbering windows from 0.
    const QStringList tmux{QStringLiteral("-S"), path(QStringLiteral("tmux.sock")), QStringLiteral("-f"),
                           QStringLiteral("/dev/null")};
    run(QStringLiteral("tmux"), tmux +
                                    QStringList{"new-session", "-d", "-s", "work", "-x", "100", "-y", "30"} +
                                    shellRunning(QStringLiteral("other")));
    // The tmux server detaches and is no child of this test, so its pid is stored for TearDown in
    // case the test ends before kill-server.
    alsoStop.push_back(
        run(QStringLiteral("tmux"), tmux + QStringList{"display-message", "-p", "#{pid}"}).toLongLong());
    run(QStringLiteral("tmux"),
        tmux + QStringList{"new-window", "-t", "work"} + shellRunning(QStringLiteral("session")));
    ASSERT_GT(sessionPid(), 0);
    // Creating the session's window also showed it; this goes back to the other program's.
    run(QStringLiteral("tmux"), tmux + QStringList{"select-window", "-t", "work:0"});
    // mid(0, 2) passes on just the socket option, as the configuration matters only when the
    // server starts.
    start(QStringLiteral("xterm"),
          QStringList{QStringLiteral("-e"), QStringLiteral("tmux")} + tmux.mid(0, 2) +
              QStringList{QStringLiteral("attach"), QStringLiteral("-t"), QStringLiteral("work")});
    // Until xterm's client has attached there is no terminal that shows this tmux session, and
    // check would find none.
    ASSERT_TRUE(
        waitFor([&] { return !run(QStringLiteral("tmux"), tmux + QStringList{"list-clients"}).isEmpty(); }));
    // Asks tmux which pane the host's client shows now and compares it with the session's pane. It
    // refers to the local tmux list, so it may be called only while this test body runs, as check
    // does.
    sessionShown = [&](const HostApp& host) {
        return host.tmux() &&
               run(QStringLiteral("tmux"),
                   tmux + QStringList{"display-message", "-p", "-c", host.tmux()->clientTty, "#{pane_id}"})
                       .trimmed() == host.tmux()->pane;
    };
    check(Expect::sent, "XTerm");
    run(QStringLiteral("tmux"), tmux + QStringList{QStringLiteral("kill-server")});
}

// kitty under a window class of its own stands for every terminal whose tabs are not known here
// (terminator, wezterm, an editor's terminal): the session's tab counts as shown only where its
// WINDOWID names a window no other shell of the terminal is in.
TEST_F(Matrix, UnknownTerminalTabs) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_tab session"));
    // The class is how a terminal is recognised here, so under an unknown one kitty gets no
    // treatment of its own.
    start(QStringLiteral("kitty"), {QStringLiteral("--class"), QStringLiteral("Unknownterm"),
                                    QStringLiteral("--session"), path(QStringLiteral("kitty.session"))});
    // Added to the version column, so the table does not pass this row off as plain kitty.
    m_asClass = QStringLiteral(" as class `Unknownterm`");
    check(Expect::noWindow, "Unknownterm");
}

TEST_F(Matrix, UnknownTerminalWindows) {
    NEEDS_PROGRAM("kitty");
    writeFile(path(QStringLiteral("kitty.session")), kittySession(*this, "new_os_window"));
    start(QStringLiteral("kitty"), {QStringLiteral("--class"), QStringLiteral("Unknownterm"),
                                    QStringLiteral("--session"), path(QStringLiteral("kitty.session"))});
    m_asClass = QStringLiteral(" as class `Unknownterm`");
    // Each shell is alone in its window, so even an unknown terminal can be brought forward with
    // the right shell in it.
    check(Expect::sent, "Unknownterm");
}

}  // namespace
