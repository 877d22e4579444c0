// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "common/Scheduler.h"

namespace pippet {

// Tells a short click on the microphone bubble from a press held for 0.28 s. A press released
// sooner is one tap, at the release; a longer one is a hold: true 0.28 s after the press (pointer
// moves in between change nothing), false at the release, wherever the pointer then is.
class MicPress {
public:
    static constexpr Scheduler::Duration holdTime{280};

    explicit MicPress(Scheduler& scheduler) : m_scheduler(scheduler) {}

    std::function<void()> onTap = [] {};
    std::function<void(bool)> onHold = [](bool) {};
    // The hold state changed (for the bubble's growth).
    std::function<void()> onHoldingChanged = [] {};

    // Every change of the press gesture; only the first of a press counts.
    void press();
    // The end of the gesture; a release without a press does nothing.
    void release();
    // The bubble left the screen: its press is forgotten. A hold already reported is ended, so a
    // push-to-talk never stays on without a bubble to release it.
    void reset();

    bool pressed() const { return m_pressed; }
    bool holding() const { return m_holding; }

private:
    Scheduler& m_scheduler;
    Scheduler::Handle m_holdWork;
    bool m_pressed = false;
    bool m_holding = false;
};

}  // namespace pippet
