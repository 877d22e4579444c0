// SPDX-License-Identifier: MIT
#pragma once

#include "voice/Speaker.h"

namespace pippet {

// The voice settings' "Test Voice": reads a sample with exactly the chosen voice settings through a
// speaker of its own, so a test never stops a reply being read in a session, nor the other way
// round. Its speaker reports nothing: a failing cloud voice is simply heard as the system voice.
// The composition root keeps the one instance. Main thread only.
class TestVoice {
public:
    // `services.synthesizer` must be this test voice's own, not the reply speaker's.
    explicit TestVoice(Speaker::Services services) : m_speaker(std::move(services)) {}

    void speak(const QString& text, const Settings& settings) { m_speaker.speak(text, settings); }
    const Speaker& speaker() const { return m_speaker; }

private:
    Speaker m_speaker;
};

}  // namespace pippet
