// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pippet::test {

// A phrase spoken by flite (its default voice, or `voice`: "slt", "rms", ...), as a 16 kHz mono WAV
// (sox resamples flite's 8 kHz). Empty when flite or sox is missing.
inline QString speakToWav(const QString& phrase, const QString& folder,
                          const QString& name = QStringLiteral("phrase"), const QString& voice = {}) {
    if (QStandardPaths::findExecutable(QStringLiteral("flite")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        return {};
    const QString raw = QDir(folder).filePath(name + QStringLiteral("-8k.wav"));
    const QString out = QDir(folder).filePath(name + QStringLiteral(".wav"));
    QStringList arguments = {QStringLiteral("-t"), phrase, QStringLiteral("-o"), raw};
    if (!voice.isEmpty()) arguments << QStringLiteral("-voice") << voice;
    if (QProcess::execute(QStringLiteral("flite"), arguments) != 0) return {};
    // Half a second of quiet on either side, as a speaker leaves it.
    if (QProcess::execute(QStringLiteral("sox"),
                          {raw, QStringLiteral("-r"), QStringLiteral("16000"), out, QStringLiteral("pad"),
                           QStringLiteral("0.5"), QStringLiteral("0.5")}) != 0)
        return {};
    return out;
}

// The 16-bit samples of a 16 kHz mono WAV (its 44-byte header skipped).
inline std::vector<std::int16_t> samplesOf(const QString& wavPath) {
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll().mid(44);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

}  // namespace pippet::test
