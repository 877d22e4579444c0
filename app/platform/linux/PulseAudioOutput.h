// SPDX-License-Identifier: MIT
#pragma once

#include "platform/AudioOutput.h"

namespace pippet {

// Plays complete MP3 (libmpg123) and WAV files through PulseAudio, each on a thread of its own
// so the interface never waits for the sound server. PULSE_SERVER chooses the server.
class PulseAudioOutput final : public AudioOutput {
public:
    std::unique_ptr<AudioPlayer> makePlayer(const QByteArray& file, QString& error) override;
};

}  // namespace pippet
