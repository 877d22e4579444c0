// SPDX-License-Identifier: MIT
#pragma once

#include "animation/Spring.h"

namespace pippet {

// The springs of the emoji panel. Each runs for its settling duration.
struct EmojiMotion {
    // A new face pops in: its scale springs from 0.82 to 1, already moving (two travels per second).
    static Spring popSpring() { return Spring(1.0, 260.0, 15.0, 2.0); }
    static constexpr double popFrom = 0.82;
    static constexpr double popTo = 1.0;

    // The whole face shrinks while the ring is open and grows back when it closes, starting from the
    // scale on screen (1 when nothing has been shown yet).
    static Spring scaleSpring() { return Spring(1.0, 300.0, 22.0); }
    static constexpr double ringOpenScale = 0.6;
    static constexpr double restScale = 1.0;
};

}  // namespace pippet
