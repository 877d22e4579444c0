// SPDX-License-Identifier: MIT
#include "ring/Tween.h"

#include <algorithm>
#include <cmath>

namespace pippet {

namespace {

// One coordinate of a cubic Bézier from 0 to 1 with control values a and b.
double bezier(double a, double b, double s) {
    const double r = 1.0 - s;
    return 3.0 * r * r * s * a + 3.0 * r * s * s * b + s * s * s;
}

// y at x on the curve through (x1, y1) and (x2, y2); x is monotone, so bisection always finds s.
double cubic(double x1, double y1, double x2, double y2, double x) {
    double low = 0.0;
    double high = 1.0;
    double s = x;
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2.0;
        if (bezier(x1, x2, s) < x) {
            low = s;
        } else {
            high = s;
        }
    }
    return bezier(y1, y2, s);
}

}  // namespace

double Tween::ease(Curve curve, double x) {
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0.0 || x == 1.0) return x;
    switch (curve) {
        case Curve::easeIn:
            return cubic(0.42, 0.0, 1.0, 1.0, x);
        case Curve::easeOut:
            return cubic(0.0, 0.0, 0.58, 1.0, x);
        case Curve::linear:
            break;
    }
    return x;
}

void Tween::animateTo(double target, double now, double duration, double delay, Curve curve) {
    m_from = value(now);
    m_to = target;
    m_start = now;
    m_delay = std::max(0.0, delay);
    m_duration = std::max(0.0, duration);
    m_curve = curve;
}

void Tween::jumpTo(double value) {
    m_from = m_to = value;
    m_duration = 0.0;
}

double Tween::value(double now) const {
    const double elapsed = now - m_start - m_delay;
    if (elapsed <= 0.0) return m_from;
    if (m_duration <= 0.0 || elapsed >= m_duration) return m_to;
    return m_from + (m_to - m_from) * ease(m_curve, elapsed / m_duration);
}

}  // namespace pippet
