// SPDX-License-Identifier: MIT
#include "ring/MicPress.h"

namespace pippet {

// Turns a press and its release into a tap or a hold through one delayed job. Releasing or
// resetting cancels that job, copies the hold flag and clears both flags before calling out, so
// callbacks already read the idle state.
void MicPress::press() {
    if (m_pressed) return;
    m_pressed = true;
    m_holdWork = m_scheduler.after(holdTime, [this] {
        m_holding = true;
        onHoldingChanged();
        onHold(true);
    });
}

void MicPress::release() {
    if (!m_pressed) return;
    m_holdWork.cancel();
    const bool held = m_holding;
    m_pressed = false;
    m_holding = false;
    if (held) {
        onHoldingChanged();
        onHold(false);
    } else {
        onTap();
    }
}

void MicPress::reset() {
    m_holdWork.cancel();
    const bool held = m_holding;
    m_pressed = false;
    m_holding = false;
    if (!held) return;
    onHoldingChanged();
    onHold(false);
}

}  // namespace pippet
