// SPDX-License-Identifier: MIT
#include "ring/LiquidFlight.h"

#include <algorithm>
#include <cmath>

#include "animation/Spring.h"

namespace pippet {

namespace {

// Flight speeds past this many points per second stretch the bubble by the maximum.
constexpr double kStretchSpeed = 1500.0;
constexpr double kMaxStretch = 0.38;
// The opening speed is read off the curve over this step, in seconds.
constexpr double kSpeedStep = 0.004;

const Spring& openingSpring() {
    static const Spring spring = Spring::fromResponse(0.55, 0.48);
    return spring;
}

}  // namespace

double LiquidFlight::openingProgress(double seconds) {
    return openingSpring().progress(seconds);
}

LiquidFlight::Frame LiquidFlight::frame() const {
    // NaN counts as the start, like any t below 0.
    const double b = t >= 1.0 ? 1.0 : (t > 0.0 ? t : 0.0);
    Frame f;
    if (closing) {
        // Starts back slowly, then speeds up until it vanishes into the emoji.
        f.progress = 1.0 - (1.0 - b) * (1.0 - b);
        f.speed = 2.0 * (1.0 - b) / closeDuration;
    } else {
        const double s = openDuration * b;
        f.progress = openingProgress(s);
        f.speed = std::abs(openingProgress(s + kSpeedStep) - f.progress) / kSpeedStep;
    }
    const double distance = std::hypot(offset.width(), offset.height());
    f.stretch = 1.0 + std::min(kMaxStretch, distance * f.speed / kStretchSpeed);
    f.scale = std::max(0.2, 0.72 * f.progress + 0.28);
    if (std::abs(offset.width()) >= std::abs(offset.height())) {
        f.scaleX = f.stretch * f.scale;
        f.scaleY = f.scale / f.stretch;
    } else {
        f.scaleX = f.scale / f.stretch;
        f.scaleY = f.stretch * f.scale;
    }
    f.shift = QPointF(-offset.width() * (1.0 - f.progress), -offset.height() * (1.0 - f.progress));
    return f;
}

AffineTransform LiquidFlight::effectValue(QSizeF size) const {
    const Frame f = frame();
    const double cx = size.width() / 2.0;
    const double cy = size.height() / 2.0;
    return AffineTransform::translation(cx + f.shift.x(), cy + f.shift.y()) *
           AffineTransform::scale(f.scaleX, f.scaleY) * AffineTransform::translation(-cx, -cy);
}

}  // namespace pippet
