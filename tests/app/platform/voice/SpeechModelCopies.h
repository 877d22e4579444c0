// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

#include "platform/linux/PocketSphinxModels.h"

namespace pippet::test {

// What the recogniser logs while a model loads.
class LogCapture {
public:
    LogCapture() {
        current() = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            const std::lock_guard lock(current()->m_mutex);
            current()->m_lines.append(message);
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QString text() {
        const std::lock_guard lock(m_mutex);
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    QtMessageHandler m_previous = nullptr;
    std::mutex m_mutex;
    QStringList m_lines;
};

// A copy in `folder` of the installed English model, every file a link to the installed one but
// `broken` (a path inside the model's folder "en-us"), which `make` writes; false without a model.
inline bool modelCopy(const QString& folder, const QString& broken,
                      const std::function<bool(const QString&)>& make) {
    const QString installed = PocketSphinxModels::defaultFolder() + QStringLiteral("/en-us");
    if (!QFileInfo(installed).isDir()) return false;
    QDirIterator files(installed, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = QDir(installed).relativeFilePath(file);
        const QString copy = folder + QStringLiteral("/en-us/") + name;
        QDir().mkpath(QFileInfo(copy).path());
        if (name != broken && !QFile::link(file, copy)) return false;
    }
    return make(folder + QStringLiteral("/en-us/") + broken);
}

// The first `bytes` bytes of the installed model's file `name`; a negative count leaves out that
// many bytes of its end.
inline std::function<bool(const QString&)> truncated(const QString& name, qint64 bytes) {
    return [name, bytes](const QString& copy) {
        QFile in(PocketSphinxModels::defaultFolder() + QStringLiteral("/en-us/") + name);
        QFile out(copy);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
        const qint64 kept = bytes < 0 ? in.size() + bytes : bytes;
        return out.write(in.read(kept)) == kept;
    };
}

template <typename Done>
bool processUntil(Done done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The model checks this process started and has not reaped: running, or ended and not waited for.
inline std::vector<pid_t> checksLeft() {
    std::vector<pid_t> left;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...", where comm is cut to 15 bytes.
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 2 || fields[1].toInt() != ::getpid()) continue;
        if (text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1) == "pippet-speech-c")
            left.push_back(entry.toInt());
    }
    return left;
}

}  // namespace pippet::test
