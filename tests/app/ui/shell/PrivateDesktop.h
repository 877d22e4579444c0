// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "PrivateBus.h"

namespace pippet::test {

// An X display of one test's own (Xvfb), optionally with a window manager and a compositing manager,
// so pointer clicks, focus changes and screenshots never meet another test's windows. Every program
// it starts is stopped by its process id when the desktop goes.
struct DesktopOptions {
    bool windowManager = false;
    bool compositor = false;
    QString screen = QStringLiteral("1280x800x24");
};

class PrivateDesktop {
public:
    using Options = DesktopOptions;

    // Whether the tools are installed and the tests may use X at all (they run where DISPLAY is set).
    static bool available(const QStringList& tools = {}) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
        for (const QString& tool : QStringList{QStringLiteral("Xvfb")} + tools)
            if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
        return true;
    }

    explicit PrivateDesktop(const Options& options = DesktopOptions()) {
        // -noreset: by default the server resets when its last client leaves (the readiness probe
        // below, or a test's short tool), and closes any client that connects meanwhile, so the
        // next program would now and then fail with "Can't open display".
        auto& server = start(QStringLiteral("Xvfb"),
                             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), options.screen, QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset")},
                             false);
        // The display number arrives once the server accepts connections.
        if (!server.waitForReadyRead(15000)) return;
        const QString number = QString::fromUtf8(server.readLine()).trimmed();
        if (number.isEmpty()) return;
        m_display = QLatin1Char(':') + number;
        // Nothing starts until the server has let a client in.
        if (!waitUntil([this] { return answers(); })) {
            m_display.clear();
            return;
        }
        if (options.windowManager) startWindowManager();
        if (options.compositor) startCompositor();
    }
    ~PrivateDesktop() {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
    }
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool ok() const { return !m_display.isEmpty(); }
    const QString& display() const { return m_display; }

    // The environment of this process with DISPLAY pointing here.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        return environment;
    }

    // Starts a program on this display; it is stopped with the desktop.
    QProcess& start(const QString& program, const QStringList& arguments, bool onDisplay = true,
                    const QProcessEnvironment& extra = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment =
            onDisplay ? this->environment() : QProcessEnvironment::systemEnvironment();
        for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
        process->setProcessEnvironment(environment);
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start();
        process->waitForStarted();
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

    // Runs a short tool on this display to its end and gives its standard output.
    QString run(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForFinished(15000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The first top-level window of a process, once it has mapped one (xdotool reads _NET_WM_PID).
    QString windowOf(qint64 pid) const {
        QString window;
        waitUntil([&] {
            window =
                run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--pid"), QString::number(pid)})
                    .section(QLatin1Char('\n'), 0, 0)
                    .trimmed();
            return !window.isEmpty();
        });
        return window;
    }

    // Whether a client can open the display.
    bool answers() const {
        QProcess probe;
        probe.setProcessEnvironment(environment());
        probe.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("0"),
                     QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return probe.waitForFinished(15000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    // Starts openbox and waits until it has announced itself on the root window; one that ends, or
    // is still waiting at the bound, without announcing itself is started again (up to three times).
    void startWindowManager() {
        auto announced = [this] {
            return run(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        };
        for (int attempt = 0; attempt < 3 && !m_windowManagerAnnounced; ++attempt) {
            m_windowManager = &start(QStringLiteral("openbox"), {});
            m_windowManagerAnnounced =
                waitUntil([&] { return announced() || m_windowManager->state() == QProcess::NotRunning; }) &&
                announced();
            if (m_windowManagerAnnounced) break;
            if (m_windowManager->state() != QProcess::NotRunning) {
                m_windowManager->kill();
                m_windowManager->waitForFinished();
            }
            m_windowManagerFailures += QString::fromLocal8Bit(m_windowManager->readAllStandardError());
        }
    }

    // Why the window manager this desktop was given is not managing windows (empty when it is): a
    // test that fails without one says so.
    QString windowManagerTrouble() const {
        if (!m_windowManager) return {};
        QString trouble;
        if (!m_windowManagerAnnounced)
            trouble = QStringLiteral("openbox never announced itself on the root window");
        if (m_windowManager->state() == QProcess::NotRunning) {
            if (!trouble.isEmpty()) trouble += QStringLiteral("; ");
            trouble +=
                QStringLiteral("openbox ended (exit code %1, %2)")
                    .arg(m_windowManager->exitCode())
                    .arg(m_windowManager->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                              : QStringLiteral("exited"));
        }
        if (!m_windowManagerFailures.isEmpty())
            trouble += QStringLiteral(
                           "%1openbox was started again after it ended or never announced itself, with: %2")
                           .arg(trouble.isEmpty() ? QString() : QStringLiteral("; "),
                                m_windowManagerFailures.trimmed());
        if (!trouble.isEmpty())
            trouble += QStringLiteral("; its output: ") +
                       QString::fromLocal8Bit(m_windowManager->readAllStandardOutput().right(1000) +
                                              m_windowManager->readAllStandardError().right(2000));
        return trouble;
    }

    // A compositing manager that comes and goes while programs run.
    void startCompositor() { m_compositor = &start(QStringLiteral("xcompmgr"), {}); }
    void stopCompositor() {
        if (!m_compositor) return;
        m_compositor->kill();
        m_compositor->waitForFinished(5000);
        m_compositor = nullptr;
    }

    // Moves the pointer and clicks a button through XTEST, as a user would.
    void click(int x, int y, int button = 1) const {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                        QStringLiteral("click"), QString::number(button)});
    }

private:
    QString m_display;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcess* m_compositor = nullptr;
    QProcess* m_windowManager = nullptr;
    bool m_windowManagerAnnounced = false;
    QString m_windowManagerFailures;  // what earlier openbox starts that ended printed
};

}  // namespace pippet::test
