// SPDX-License-Identifier: MIT
#pragma once

namespace pippet {

// One value animated along a timing curve on a time axis in seconds (any clock: the caller passes
// "now"). A new target starts from the value shown at that moment, so reversing in mid-flight never
// jumps; the value waits out the delay where it stands.
class Tween {
public:
    enum class Curve { linear, easeIn, easeOut };

    Tween() = default;
    explicit Tween(double value) : m_from(value), m_to(value) {}

    void animateTo(double target, double now, double duration, double delay = 0.0,
                   Curve curve = Curve::linear);
    void jumpTo(double value);

    double value(double now) const;
    double target() const { return m_to; }
    bool moving(double now) const { return m_from != m_to && now < m_start + m_delay + m_duration; }

    // The platform's standard timing curves, cubic Béziers through (0, 0) and (1, 1): ease-in
    // (0.42, 0, 1, 1) and ease-out (0, 0, 0.58, 1). `x` is the fraction of the duration.
    static double ease(Curve curve, double x);

private:
    double m_from = 0.0;
    double m_to = 0.0;
    double m_start = 0.0;
    double m_delay = 0.0;
    double m_duration = 0.0;
    Curve m_curve = Curve::linear;
};

}  // namespace pippet
