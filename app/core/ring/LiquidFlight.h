// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QSizeF>

#include "animation/AffineTransform.h"

namespace pippet {

// Carries a bubble from the emoji's centre (t = 0) to its place on the ring (t = 1) and back:
// it grows with a springy overshoot, and stretches along its path while it moves fast. The ring
// view animates `t` linearly (over `openDuration` or `closeDuration`) and asks for the transform of
// each frame; the bubble itself already stands at its place.
struct LiquidFlight {
    double t = 0.0;
    QSizeF offset;  // the bubble's place relative to the emoji's centre, y down
    bool closing = false;

    static constexpr double openDuration = 0.95;
    static constexpr double closeDuration = 0.3;

    // Everything a frame needs, for views that prefer separate scale and translation.
    struct Frame {
        double progress = 0.0;  // p: 0 at the emoji's centre, 1 at the place (overshoots on opening)
        double speed = 0.0;     // v: progress per second
        double stretch = 1.0;   // e: 1 ... 1.38
        double scale = 0.28;    // k: overall size
        double scaleX = 0.28;   // size factors across the view, about its centre
        double scaleY = 0.28;
        QPointF shift;  // −(1 − p)·offset: drawn back towards the emoji's centre
    };
    Frame frame() const;

    // The transform for a view of `size`: scaled about its centre, then shifted by `shift`.
    AffineTransform effectValue(QSizeF size) const;

    // The opening curve: a spring of response 0.55 s and damping fraction 0.48 at `seconds`.
    static double openingProgress(double seconds);
};

}  // namespace pippet
