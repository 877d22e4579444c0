// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../shell/PrivateBus.h"
#include "../shell/PrivateDesktop.h"

namespace pippet::test {

namespace fs = std::filesystem;

inline qint64 monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a sanitizer or Qt prints when the program it watches goes wrong.
inline bool sanitizerReport(const std::string& errors) {
    static const QRegularExpression report(
        QStringLiteral(R"((ERROR: (Address|Leak|Thread|Memory)Sanitizer|UndefinedBehaviorSanitizer|)"
                       R"(: runtime error: |^ASSERT: |^ASSERT failure ))"),
        QRegularExpression::MultilineOption);
    return report.match(QString::fromStdString(errors)).hasMatch();
}

// Why a finished run of the application counts as a crash: a signal ended it. Empty when it exited.
inline std::string crashOf(const QProcess& process) {
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::CrashExit) return {};
    return "pippet (" + process.program().toStdString() + ") was ended by signal " +
           std::to_string(process.exitCode());
}

// One face the running application reported on screen.
struct ShownFace {
    int pid = 0;
    QString id;
    qint64 time = 0;  // CLOCK_MONOTONIC nanoseconds
};

// A private world for the real application: its own X display with a window manager and a
// compositor, its own session bus, HOME and XDG folders, and the build's pippet and pipctl.
class AppWorld {
public:
    static fs::path buildDir() { return PIPPET_BUILD_DIR; }
    static fs::path pippet() { return buildDir() / "bin" / "pippet"; }
    static fs::path pipctl() { return buildDir() / "libexec" / "pippet" / "pipctl"; }
    static fs::path hookInput(const char* name) {
        return fs::path(PIPPET_FIXTURES) / "hooks" / (std::string(name) + ".json");
    }

    // Why the world cannot be made here; empty when it can.
    static QString missing() {
        if (!PrivateDesktop::available({QStringLiteral("openbox"), QStringLiteral("xcompmgr"),
                                        QStringLiteral("xterm"), QStringLiteral("xdotool"),
                                        QStringLiteral("import"), QStringLiteral("xprop"),
                                        QStringLiteral("dbus-daemon")}))
            return QStringLiteral(
                "needs an X display and Xvfb, openbox, xcompmgr, xterm, xdotool, xprop, "
                "ImageMagick and dbus-daemon");
#ifndef PIPPET_TEST_PROBE
        return QStringLiteral("configure with -DPIPPET_TEST_PROBE=ON (the ci preset does)");
#endif
        if (!fs::exists(pippet()) || !fs::exists(pipctl()))
            return QStringLiteral("build pippet and pipctl first");
        if (!fs::exists(hookInput("Stop")))
            return QStringLiteral("the Claude Code hook recordings are missing");
        return {};
    }

    AppWorld() {
        std::string pattern = (fs::temp_directory_path() / "pippet-e2e-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        m_root = pattern;
        m_desktop = std::make_unique<PrivateDesktop>(DesktopOptions{true, true});
        if (!m_desktop->ok()) return;
        for (const char* name : {"home", "data", "config", "cache", "run"})
            fs::create_directories(m_root / name);
        ::chmod((m_root / "run").c_str(), 0700);
        // Everything started from here on, the bus and what it activates included, lives in this world.
        set("HOME", m_root / "home");
        set("XDG_DATA_HOME", m_root / "data");
        set("XDG_CONFIG_HOME", m_root / "config");
        set("XDG_CACHE_HOME", m_root / "cache");
        set("XDG_RUNTIME_DIR", m_root / "run");
        set("DISPLAY", m_desktop->display().toStdString());
        set("PIPPET_DEBUG", "1");
        set("PIPCTL", pipctl());
        set("QT_QPA_PLATFORM", "xcb");
        // Nothing leaves the machine: no icon server is configured, so none is asked.
        ::unsetenv("PIPPET_ICON_SERVER");
        m_bus = std::make_unique<PrivateBus>();
        if (!m_bus->ok()) return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8().constData(), 1);
        m_client = m_bus->connect(QStringLiteral("e2e"));
        m_ready = m_client.isConnected();
    }
    ~AppWorld() {
        // An instance that is gone but left its pid file behind never ran its clean exit.
        if (const std::string text = readText(data() / "app.pid");
            !text.empty() && ::kill(std::stoi(text), 0) != 0)
            m_crashes.push_back("pippet " + text + " ended without quitting (its app.pid is left)");
        stopApp();
        // An instance the bus started is no child of ours: its pid file names it.
        if (const std::string text = readText(data() / "app.pid"); !text.empty()) {
            const pid_t pid = std::stoi(text);
            ::kill(pid, SIGTERM);
            waitUntil([pid] { return ::kill(pid, 0) != 0; });
        }
        // A test whose own checks passed still fails when the application it drove crashed.
        if (sanitizerReport(appErrors()))
            m_crashes.push_back("a sanitizer or assertion reported on pippet's stderr");
        if (!m_crashes.empty()) {
            std::string report;
            for (const std::string& crash : m_crashes) report += crash + "\n";
            ADD_FAILURE() << report << appErrors();
        }
        const bool keep = !m_crashes.empty() || qEnvironmentVariableIsSet("PIPPET_E2E_KEEP");
        // The stand-ins lead their own process groups (xterm made them session leaders): their
        // background loops go with them, also when they outlived their terminal.
        for (const int pid : m_sessions) ::kill(-pid, SIGKILL);
        m_terminals.clear();
        m_bus.reset();
        if (m_desktop) {
            if (const QString trouble = m_desktop->windowManagerTrouble(); !trouble.isEmpty())
                std::fprintf(stderr, "window manager: %s\n", qPrintable(trouble));
        }
        m_desktop.reset();
        std::error_code error;
        if (!m_root.empty() && !keep) fs::remove_all(m_root, error);
    }

    bool ready() const { return m_ready; }
    const fs::path& root() const { return m_root; }
    fs::path data() const { return m_root / "data" / "Pippet"; }
    PrivateDesktop& desktop() { return *m_desktop; }
    QDBusConnection& client() { return m_client; }

    // Starts `program` (the build's pippet unless given) and waits until it owns its bus name.
    bool startApp(const fs::path& program = pippet()) {
        noteEnd();
        m_killed = m_noted = nullptr;
        m_app = std::make_unique<QProcess>();
        m_app->setProgram(QString::fromStdString(program.string()));
        m_app->setStandardErrorFile(QString::fromStdString((m_root / "pippet.err").string()),
                                    QIODevice::Append);
        m_app->setStandardOutputFile(QString::fromStdString((m_root / "pippet.out").string()),
                                     QIODevice::Append);
        m_app->start();
        if (!m_app->waitForStarted()) return false;
        return waitUntil([this] {
                   return m_app->state() != QProcess::Running ||
                          (m_client.interface()->isServiceRegistered(QStringLiteral("dev.hollin.pippet")) &&
                           fs::exists(data() / "app.pid"));
               }) &&
               m_app->state() == QProcess::Running;
    }
    QProcess* app() { return m_app.get(); }
    // Quits the application as a logout would; its exit status, or nothing when it had to be killed.
    std::optional<int> stopApp() {
        if (!m_app || m_app->state() == QProcess::NotRunning) {
            noteEnd();
            return std::nullopt;
        }
        ::kill(pid_t(m_app->processId()), SIGTERM);
        if (!m_app->waitForFinished(10000)) {
            m_app->kill();
            m_app->waitForFinished();
            m_killed = m_app.get();
            return std::nullopt;
        }
        noteEnd();
        return m_app->exitStatus() == QProcess::NormalExit ? std::optional<int>(m_app->exitCode())
                                                           : std::nullopt;
    }
    std::string appErrors() const { return readText(m_root / "pippet.err"); }

    // The faces the application reported on screen so far, from its debug lines.
    std::vector<ShownFace> faces() const {
        static const QRegularExpression line(
            QStringLiteral(R"(^pippet-debug face pid=(\d+) id=(\S*) t=(\d+)$)"),
            QRegularExpression::MultilineOption);
        std::vector<ShownFace> result;
        auto matches = line.globalMatch(QString::fromStdString(appErrors()));
        while (matches.hasNext()) {
            const auto match = matches.next();
            result.push_back({match.captured(1).toInt(), match.captured(2), match.captured(3).toLongLong()});
        }
        return result;
    }
    // The first face of `pid` reported at or after `since`.
    std::optional<ShownFace> faceSince(int pid, qint64 since) const {
        for (const ShownFace& face : faces())
            if (face.pid == pid && face.time >= since) return face;
        return std::nullopt;
    }

    // The widgets as the running application describes them.
    QJsonArray widgets() {
        const QDBusMessage reply = m_client.call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
            QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("Widgets")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).array();
    }
    QJsonObject widget(int pid) {
        for (const QJsonValue& value : widgets())
            if (value.toObject().value(QStringLiteral("pid")).toInt() == pid) return value.toObject();
        return {};
    }
    // The face once it shows at the place it has landed on (the same place twice running): it
    // follows its terminal's window as the window manager places that, and only there takes clicks.
    std::optional<QRect> settledFace(int pid) {
        std::optional<QRect> place, last;
        if (!waitUntil([&] {
                const QJsonObject face = widget(pid);
                const int size = face.value(QStringLiteral("size")).toInt();
                last = std::exchange(place, face.value(QStringLiteral("shown")).toBool()
                                                ? std::optional<QRect>(QRect(face.value(QStringLiteral("x")).toInt(),
                                                                             face.value(QStringLiteral("y")).toInt(),
                                                                             size, size))
                                                : std::nullopt);
                return place && place == last;
            }))
            return std::nullopt;
        return place;
    }
    QString send(int pid, const QString& text, bool submit) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
            QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("Send"));
        call << pid << text << submit;
        const QDBusMessage reply = m_client.call(call, QDBus::Block, 20000);
        return reply.arguments().isEmpty() ? reply.errorMessage() : reply.arguments().first().toString();
    }

    // A terminal running the stand-in for Claude Code; gives its folder (commands, typed text).
    struct Terminal {
        fs::path dir;
        QProcess* process = nullptr;
        int claudePid = 0;
    };
    std::optional<Terminal> openTerminal(const std::string& name, const QStringList& xtermArguments,
                                         bool outlivesTerminal = false) {
        Terminal terminal;
        terminal.dir = m_root / name;
        fs::create_directories(terminal.dir);
        if (::mkfifo((terminal.dir / "commands").c_str(), 0600) != 0) return std::nullopt;
        QStringList arguments = xtermArguments;
        // xterm pastes the clipboard with Ctrl+Shift+V like most terminals (it has no such key by default).
        arguments << QStringLiteral("-xrm")
                  << QStringLiteral(
                         "XTerm*VT100.translations: #override Ctrl Shift <Key>V: "
                         "insert-selection(CLIPBOARD)")
                  << QStringLiteral("-e") << QStringLiteral("/bin/sh")
                  << QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/e2e/fake-claude.sh")
                  << QString::fromStdString(terminal.dir.string());
        if (outlivesTerminal) arguments << QStringLiteral("keep");
        terminal.process = &m_desktop->start(QStringLiteral("xterm"), arguments);
        const fs::path pidFile = terminal.dir / "claude.pid";
        if (!waitUntil([&] { return fs::exists(pidFile); })) return std::nullopt;
        terminal.claudePid = std::stoi(readText(pidFile));
        m_sessions.push_back(terminal.claudePid);
        m_terminals.push_back(terminal.process);
        // Pippet reaches a session through its terminal's window, which a user has on screen before
        // talking to it; a busy machine maps it seconds after the program inside has started.
        if (m_desktop->windowOf(terminal.process->processId()).isEmpty()) return std::nullopt;
        return terminal;
    }
    // Runs one command of the stand-in and waits until it is done.
    static bool command(const Terminal& terminal, const std::string& line) {
        const fs::path done = terminal.dir / "done";
        auto lines = [&] {
            const std::string text = readText(done);
            return std::count(text.begin(), text.end(), '\n');
        };
        const auto before = lines();
        {
            std::ofstream fifo(terminal.dir / "commands");
            fifo << line << '\n';
        }
        return waitUntil([&] { return lines() > before; });
    }

    // The composited screen as a user sees it.
    QImage screenshot() const {
        const QString file = QString::fromStdString((m_root / "screen.png").string());
        m_desktop->run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // The process id of the window that has the focus.
    qint64 activePid() const {
        return m_desktop
            ->run(QStringLiteral("xdotool"),
                  {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")})
            .trimmed()
            .toLongLong();
    }

private:
    // Notes a crash of the last application started here once it has ended (a kill of ours is none).
    void noteEnd() {
        if (!m_app || m_app.get() == m_killed || m_app.get() == m_noted) return;
        if (const std::string crash = crashOf(*m_app); !crash.empty()) {
            m_crashes.push_back(crash);
            m_noted = m_app.get();
        }
    }

    static void set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }
    static void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
    static void set(const char* name, const char* value) { ::setenv(name, value, 1); }

    fs::path m_root;
    std::unique_ptr<PrivateDesktop> m_desktop;
    std::unique_ptr<PrivateBus> m_bus;
    QDBusConnection m_client{QString()};
    std::unique_ptr<QProcess> m_app;
    const QProcess* m_killed = nullptr;
    const QProcess* m_noted = nullptr;
    std::vector<std::string> m_crashes;
    std::vector<QProcess*> m_terminals;
    std::vector<int> m_sessions;
    bool m_ready = false;
};

}  // namespace pippet::test
