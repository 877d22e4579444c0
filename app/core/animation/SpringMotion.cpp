// SPDX-License-Identifier: MIT
#include "animation/SpringMotion.h"

#include <algorithm>
#include <cmath>

namespace pippet {

// Each motion is stored only as its two ends, start time and duration, and reads compute the value
// from these and the caller's clock. The spring's settling time is solved once here for animate()
// to reuse.
SpringMotion::SpringMotion(Spring spring, double value)
    : m_spring(spring),
      m_settling(m_spring.settlingDuration()),
      m_duration(m_settling),
      m_from(value),
      m_target(value) {}

void SpringMotion::animateTo(double target, double now) {
    // value(now) is evaluated before animate() overwrites the ends and start it depends on.
    animate(value(now), target, now);
}

void SpringMotion::animate(double from, double target, double now) {
    m_from = from;
    m_target = target;
    m_start = now;
    m_animating = true;
    m_duration = m_settling;
    const double travel = std::abs(target - from);
    // The spring takes tolerance as a fraction of travel: 0.5 over a travel of 100 becomes 0.005.
    // Zero travel is excluded because it would divide by zero.
    if (m_tolerance > 0.0 && travel > 0.0)
        m_duration = std::min(m_settling, m_spring.settlingDuration(m_tolerance / travel));
}

void SpringMotion::jumpTo(double value) {
    m_from = value;
    m_target = value;
    m_animating = false;
}

double SpringMotion::value(double now) const {
    if (!m_animating) return m_target;
    // An animation that ends as it starts (a travel within the tolerance) shows its target at once.
    if (now >= m_start + m_duration) return m_target;
    if (now <= m_start) return m_from;
    return m_spring.value(m_from, m_target, now - m_start);
}

double SpringMotion::velocity(double now) const {
    if (!isMoving(now) || now < m_start) return 0.0;
    return m_spring.velocity(m_from, m_target, now - m_start);
}

}  // namespace pippet
