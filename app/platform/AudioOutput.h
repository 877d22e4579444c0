// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace pippet {

// One sound file being played. Main thread only; onFinish arrives on the main thread, once, when
// the sound has played out or could not be played (never after stop()).
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual void play() = 0;
    // Silences it at once.
    virtual void stop() = 0;

    // Whether it played to its end, and why not when it did not (a ready-to-show message).
    std::function<void(bool successfully, const QString& error)> onFinish = [](bool, const QString&) {};
};

// The sound output (PulseAudio on Linux) and the decoders of the files it plays.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A player for a complete MP3 or WAV file, recognised from its bytes; none when the bytes are
    // neither or do not decode, with the reason in `error`.
    virtual std::unique_ptr<AudioPlayer> makePlayer(const QByteArray& file, QString& error) = 0;
};

}  // namespace pippet
