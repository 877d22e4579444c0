// SPDX-License-Identifier: MIT
#include "voice/WAV.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pippet {

namespace {

// Builds WAV files from raw samples and turns WAV files back into 16-bit samples. Writing checks
// that the sizes fit their header fields, then appends the header field by field through the
// little-endian helpers, with the samples last. Reading walks the chunks in file order: the format
// chunk sets how samples are decoded, and the first data chunk after it ends the walk, each of its
// samples passing through one conversion function. Nothing is shared between calls.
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
    // The rate is capped at half the 32-bit range because the byte rate below doubles it, and the
    // PCM size leaves room for the 36 added to it.
    if (sampleRate < 0 || sampleRate > max32 / 2 || size > max32 - 36) return std::nullopt;

    QByteArray bytes;
    bytes.reserve(headerSize + pcm.size());
    bytes.append("RIFF", 4);
    // Counts everything after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header, so 32000 bytes of PCM give 32036.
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

namespace pippet {

namespace {

constexpr quint16 formatPCM = 1;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xFFFE;

// Integer samples keep their top 16 bits. The caller has already checked format and width, so the
// default case is 32-bit only.
qint16 sampleAt(const uchar* at, quint16 format, int bits) {
    if (format == formatFloat) {
        const float value = qFromLittleEndian<float>(at);
        if (!(value == value)) return 0;  // NaN
        return static_cast<qint16>(qBound(-1.0f, value, 1.0f) * 32767.0f);
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
            return static_cast<qint16>((int(at[0]) - 128) << 8);
        case 16:
            return qFromLittleEndian<qint16>(at);
        case 24:
            // Skips the lowest of the three bytes.
            return static_cast<qint16>(qFromLittleEndian<qint16>(at + 1));
        default:
            return static_cast<qint16>(qFromLittleEndian<qint32>(at) >> 16);
    }
}

}  // namespace

bool WAV::recognises(const QByteArray& file) {
    return file.size() >= 12 && file.startsWith("RIFF") && file.mid(8, 4) == "WAVE";
}

std::optional<PCMAudio> WAV::read(const QByteArray& file) {
    if (!recognises(file)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    const qint64 size = file.size();
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    bool haveFormat = false;
    qint64 at = 12;
    while (at + 8 <= size) {
        const QByteArray id = file.mid(at, 4);
        // Held in 64 bits so that adding a size near 4 GiB to the offset cannot overflow.
        const qint64 chunkSize = qFromLittleEndian<quint32>(bytes + at + 4);
        const qint64 body = at + 8;
        if (id == "fmt ") {
            if (chunkSize < 16 || body + 16 > size) return std::nullopt;
            format = qFromLittleEndian<quint16>(bytes + body);
            channels = qFromLittleEndian<quint16>(bytes + body + 2);
            rate = qFromLittleEndian<quint32>(bytes + body + 4);
            bits = qFromLittleEndian<quint16>(bytes + body + 14);
            if (format == formatExtensible) {
                if (chunkSize < 40 || body + 26 > size) return std::nullopt;
                format = qFromLittleEndian<quint16>(bytes + body + 24);  // the sub-format's tag
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return std::nullopt;
            const bool integer = format == formatPCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = format == formatFloat && bits == 32;
            // These bounds also keep the frame size below above zero, so the division is defined.
            if (!(integer || floating) || channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return std::nullopt;
            const int frameBytes = channels * bits / 8;
            const qint64 available = std::min(chunkSize, size - body);
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
            const qint64 frames = available / frameBytes;
            if (frames == 0) return std::nullopt;
            PCMAudio audio;
            audio.sampleRate = static_cast<int>(rate);
            audio.channels = channels;
            audio.samples.reserve(static_cast<size_t>(frames * channels));
            for (qint64 i = 0; i < frames * channels; ++i)
                audio.samples.push_back(sampleAt(bytes + body + i * (bits / 8), format, bits));
            return audio;
        }
        at = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace pippet
