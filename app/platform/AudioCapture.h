// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pippet {

// The format a microphone delivers: 32-bit float samples, interleaved.
struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;
};

// Microphone capture from the default source, at the source's own rate and channel count, in
// buffers of `bufferFrames` frames. Buffers arrive on the capture's own thread; start and stop are
// called from one thread at a time, off the main thread: start may wait seconds on the server.
class AudioCapture {
public:
    static constexpr int bufferFrames = 1024;

    // One buffer: `frames` frames of `channels` interleaved float samples, valid during the call only.
    using Buffer = std::function<void(const float* samples, int frames, int channels)>;
    // Capture ended by itself (the sound server went away or the source disappeared).
    using Ended = std::function<void()>;

    virtual ~AudioCapture() = default;

    // Starts capturing. The source's format, or the error's text: an empty text means there is no
    // microphone at all (no sound server, or no source).
    struct Started {
        std::optional<AudioFormat> format;
        QString error;
    };
    virtual Started start(Buffer onBuffer, Ended onEnded) = 0;
    // Stops capturing; no buffer arrives once it returns. Idempotent.
    virtual void stop() = 0;
};

// Turns captured buffers into 16 kHz mono 16-bit samples. One per capture; not thread-safe.
class AudioConverter {
public:
    virtual ~AudioConverter() = default;
    // The converted samples of one buffer, little-endian; empty on a conversion error.
    virtual QByteArray convert(const float* samples, int frames) = 0;
};

}  // namespace pippet
