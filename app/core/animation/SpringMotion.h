// SPDX-License-Identifier: MIT
#pragma once

#include "animation/Spring.h"

namespace pippet {

// One value moved by a spring on a time axis in seconds (any clock: the caller passes "now").
// A new target starts from the value shown at that moment, so retargeting in mid-flight never
// jumps; like the platform's spring animations it starts again with the spring's own initial
// velocity rather than carrying the old one over. After its settling duration the motion rests
// exactly on its target.
class SpringMotion {
public:
    explicit SpringMotion(Spring spring, double value = 0.0);

    // Move towards `target`, starting at `now` from the value at `now`.
    void animateTo(double target, double now);
    // Move from `from` to `target`, starting at `now` (a fresh animation with a fixed start value).
    void animate(double from, double target, double now);
    // Stop wherever asked, without animation.
    void jumpTo(double value);
    // From the next animation on, end it as soon as it stays within `tolerance` of its target, in
    // the value's own units, when that comes before the spring's own settling; 0 (the default)
    // keeps the spring's own. For a value on screen whose last swings no pixel would show.
    void setTolerance(double tolerance) { m_tolerance = tolerance; }

    double value(double now) const;
    double velocity(double now) const;
    double target() const { return m_target; }
    bool isMoving(double now) const { return m_animating && now < m_start + m_duration; }
    // The moment the running animation ends (its start plus the spring's settling duration).
    double endTime() const { return m_start + m_duration; }
    const Spring& spring() const { return m_spring; }

private:
    Spring m_spring;
    double m_settling;  // the spring's own settling duration
    double m_duration;  // of the running animation
    double m_from;
    double m_target;
    double m_start = 0.0;
    double m_tolerance = 0.0;
    bool m_animating = false;
};

}  // namespace pippet
