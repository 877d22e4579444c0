// SPDX-License-Identifier: MIT
#include "platform/linux/ProcessTmuxClient.h"

#include <QProcess>
#include <QStandardPaths>

namespace pippet {

std::optional<QString> ProcessTmuxClient::run(const QStringList& arguments, const QByteArray& input) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tmux"));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) return std::nullopt;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace pippet
