// SPDX-License-Identifier: MIT
#include "animation/SpringAnimation.h"

#include <cmath>

namespace pippet {

SpringAnimation::SpringAnimation(const Spring& spring, QObject* parent)
    : QVariantAnimation(parent), m_spring(spring) {
    setSpring(spring);
}

void SpringAnimation::setSpring(const Spring& spring) {
    m_spring = spring;
    const double ms = std::ceil(m_spring.settlingDuration() * 1000.0);
    setDuration(std::isfinite(ms) && ms < kMaxDurationMs ? static_cast<int>(ms) : kMaxDurationMs);
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    // The easing curve stays linear, so progress is the elapsed fraction of the duration.
    if (progress >= 1.0) return to;
    const double seconds = progress * duration() / 1000.0;
    return QVariantAnimation::interpolated(from, to, m_spring.progress(seconds));
}

}  // namespace pippet
