// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <vector>

namespace pippet {

// Decoded sound ready for the output: signed 16-bit samples, channels interleaved.
struct PCMAudio {
    std::vector<qint16> samples;
    int sampleRate = 0;
    int channels = 0;

    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
};

}  // namespace pippet
