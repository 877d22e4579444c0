// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace pippet {

// RIFF/WAVE files of 16-bit mono PCM, the one WAV form of the whole program.
class WAV {
public:
    static constexpr int headerSize = 44;

    // The 44-byte header followed by `pcm` (signed 16-bit little-endian mono samples). None when
    // the header cannot describe it: a negative rate, a byte rate (twice the rate) or a RIFF size
    // (36 + the PCM size) beyond 32 bits. Such a file would be unplayable or misread.
    static std::optional<QByteArray> wrap(const QByteArray& pcm, qint64 sampleRate);
};

}  // namespace pippet
