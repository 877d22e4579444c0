// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace pippet {

// A complete audio file from speech synthesis and its container, "mp3" or "wav".
struct SynthesizedAudio {
    QByteArray data;
    QString fileExtension;
};

}  // namespace pippet
