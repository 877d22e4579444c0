// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/AudioCapture.h"

struct SpeexResamplerState_;

namespace pippet {

// Captured float buffers to 16 kHz mono 16-bit samples: channels averaged, then resampled with
// speexdsp at its default desktop quality.
class SpeexConverter final : public AudioConverter {
public:
    // None when speexdsp refuses the rate.
    static std::unique_ptr<AudioConverter> create(AudioFormat from);
    ~SpeexConverter() override;

    QByteArray convert(const float* samples, int frames) override;

private:
    SpeexConverter(SpeexResamplerState_* state, AudioFormat from) : m_state(state), m_from(from) {}

    SpeexResamplerState_* m_state;
    AudioFormat m_from;
};

}  // namespace pippet
