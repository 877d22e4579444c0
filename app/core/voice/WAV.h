// SPDX-License-Identifier: MIT
#pragma once

#include "voice/PCMAudio.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace pippet {

// RIFF/WAVE files: 16-bit mono PCM is the one form this program writes; it reads what the cloud
// voices send.
class WAV {
public:
    static constexpr int headerSize = 44;

    // The 44-byte header followed by `pcm` (signed 16-bit little-endian mono samples). None when
    // the header cannot describe it: a negative rate, a byte rate (twice the rate) or a RIFF size
    // (36 + the PCM size) beyond 32 bits. Such a file would be unplayable or misread.
    static std::optional<QByteArray> wrap(const QByteArray& pcm, qint64 sampleRate);

    // Whether the bytes start like a RIFF/WAVE file.
    static bool recognises(const QByteArray& file);
    // The sound of a PCM (8, 16, 24 or 32-bit integer) or 32-bit float file, as 16-bit samples.
    // A data size past the end of the file (as streamed files carry) means "up to the end". None
    // for anything else: a broken header, another encoding, no samples.
    static std::optional<PCMAudio> read(const QByteArray& file);
};

}  // namespace pippet
