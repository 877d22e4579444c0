// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace pippet::test {

// Runs the event loop until `condition` holds or `timeoutMs` passes: the peers here are real
// programs (xterm, tmux, the window manager) that answer in their own time.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Programs started for one test in a private folder (also their HOME), all stopped at the end.
class Desktop {
public:
    Desktop() {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_dir.path());
        m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_environment.remove(QStringLiteral("TMUX"));
    }
    ~Desktop() {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QProcess& start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->setWorkingDirectory(m_dir.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        process->waitForStarted(5000);
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }
    // Runs a program to its end; its standard output.
    QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // An xterm titled `title` running `command`; Ctrl+Shift+V pastes the clipboard, as in the
    // terminals that have that chord built in.
    QProcess& xterm(const QString& title, const QStringList& command) {
        return start(QStringLiteral("xterm"),
                     QStringList{QStringLiteral("-u8"), QStringLiteral("-fn"), QStringLiteral("fixed"),
                                 QStringLiteral("-xrm"),
                                 QStringLiteral("XTerm*VT100.translations: #override Ctrl Shift <Key>V: "
                                                "insert-selection(CLIPBOARD)"),
                                 QStringLiteral("-title"), title, QStringLiteral("-e")} +
                         command);
    }
    // A command that writes its process id to `pidFile`, then copies what it is typed, byte by
    // byte, to `outFile`.
    QStringList catInto(const QString& pidFile, const QString& outFile) const {
        return {QStringLiteral("sh"),
                QStringLiteral("-c"),
                QStringLiteral("echo $$ > \"$1\"; stty -icanon -echo; exec cat > \"$2\""),
                QStringLiteral("sh"),
                pidFile,
                outFile};
    }
    // The process id written to `pidFile`, once there.
    int32_t waitForPid(const QString& pidFile) {
        int32_t pid = 0;
        waitFor([&] {
            pid = readFile(pidFile).trimmed().toInt();
            return pid > 0;
        });
        return pid;
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

}  // namespace pippet::test
