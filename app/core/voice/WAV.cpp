// SPDX-License-Identifier: MIT
#include "voice/WAV.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

namespace pippet {

namespace {

void appendU32(QByteArray& bytes, quint32 value) {
    char buffer[4];
    qToLittleEndian<quint32>(value, buffer);
    bytes.append(buffer, 4);
}

void appendU16(QByteArray& bytes, quint16 value) {
    char buffer[2];
    qToLittleEndian<quint16>(value, buffer);
    bytes.append(buffer, 2);
}

}  // namespace

std::optional<QByteArray> WAV::wrap(const QByteArray& pcm, qint64 sampleRate) {
    constexpr qint64 max32 = std::numeric_limits<quint32>::max();
    const qint64 size = pcm.size();
    if (sampleRate < 0 || sampleRate > max32 / 2 || size > max32 - 36) return std::nullopt;

    QByteArray bytes;
    bytes.reserve(headerSize + pcm.size());
    bytes.append("RIFF", 4);
    appendU32(bytes, static_cast<quint32>(36 + size));
    bytes.append("WAVE", 4);
    bytes.append("fmt ", 4);
    appendU32(bytes, 16);
    appendU16(bytes, 1);  // PCM
    appendU16(bytes, 1);  // mono
    appendU32(bytes, static_cast<quint32>(sampleRate));
    appendU32(bytes, static_cast<quint32>(sampleRate * 2));
    appendU16(bytes, 2);
    appendU16(bytes, 16);
    bytes.append("data", 4);
    appendU32(bytes, static_cast<quint32>(size));
    bytes.append(pcm);
    return bytes;
}

}  // namespace pippet
