// SPDX-License-Identifier: MIT
#include "voice/VoiceCall.h"

#include <utility>

namespace pippet {

void VoiceCall::cancel() const {
    if (!m_state) return;
    // The state belongs to the session thread; the cancellation joins it there.
    HttpSession::post([state = m_state] {
        state->cancelled = true;
        // Aborting finishes the reply at once, which clears state->abort: call a copy.
        const std::function<void()> abort = std::exchange(state->abort, {});
        if (abort) abort();
    });
}

}  // namespace pippet
