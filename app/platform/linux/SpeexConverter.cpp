// SPDX-License-Identifier: MIT
#include "platform/linux/SpeexConverter.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pippet {

// Turns interleaved float buffers into 16 kHz mono 16-bit samples: convert() mixes each frame down
// to one value and feeds the result to the speexdsp state that create() made. That state carries
// the signal over from one buffer to the next, so a converter serves one stream, in order.
// Failures give a null converter or an empty array.
std::unique_ptr<AudioConverter> SpeexConverter::create(AudioFormat from) {
    if (from.sampleRate <= 0 || from.channels <= 0) return nullptr;
    int error = 0;
    SpeexResamplerState* state = speex_resampler_init(1, static_cast<spx_uint32_t>(std::lround(from.sampleRate)),
                                                      16000, SPEEX_RESAMPLER_QUALITY_DESKTOP, &error);
    if (!state || error != RESAMPLER_ERR_SUCCESS) return nullptr;
    // Skips the filter's start-up delay, so the output does not open with padding zeros.
    speex_resampler_skip_zeros(state);
    return std::unique_ptr<AudioConverter>(new SpeexConverter(state, from));
}

SpeexConverter::~SpeexConverter() { speex_resampler_destroy(m_state); }

QByteArray SpeexConverter::convert(const float* samples, int frames) {
    if (!samples || frames <= 0) return {};
    std::vector<spx_int16_t> mono(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < m_from.channels; ++channel) sum += samples[frame * m_from.channels + channel];
        // Clamped before scaling: a mean of 1.5 becomes 32767 instead of overflowing 16 bits.
        const float value = std::clamp(sum / static_cast<float>(m_from.channels), -1.0f, 1.0f) * 32767.0f;
        mono[static_cast<std::size_t>(frame)] = static_cast<spx_int16_t>(std::lround(value));
    }
    // Room for the whole buffer at the new rate plus the resampler's carry-over.
    spx_uint32_t outFrames = static_cast<spx_uint32_t>(frames * (16000.0 / m_from.sampleRate)) + 32;
    std::vector<spx_int16_t> out(outFrames);
    spx_uint32_t inFrames = static_cast<spx_uint32_t>(frames);
    if (speex_resampler_process_int(m_state, 0, mono.data(), &inFrames, out.data(), &outFrames) !=
        RESAMPLER_ERR_SUCCESS)
        return {};
    // outFrames now holds the samples written, two bytes each: 160 samples give 320 bytes.
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(outFrames * 2));
}

}  // namespace pippet
