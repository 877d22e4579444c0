// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>

namespace pippet {

// A 2-D affine map, laid out as QTransform's (m11, m12, m21, m22, dx, dy) so a view can build one
// directly: x' = m11·x + m21·y + dx, y' = m12·x + m22·y + dy.
struct AffineTransform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    static constexpr AffineTransform translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }

    constexpr QPointF map(QPointF p) const {
        return QPointF(m11 * p.x() + m21 * p.y() + dx, m12 * p.x() + m22 * p.y() + dy);
    }
    // `*this` after `first`: (a * b).map(p) == a.map(b.map(p)).
    constexpr AffineTransform operator*(const AffineTransform& first) const {
        return {m11 * first.m11 + m21 * first.m12,    m12 * first.m11 + m22 * first.m12,
                m11 * first.m21 + m21 * first.m22,    m12 * first.m21 + m22 * first.m22,
                m11 * first.dx + m21 * first.dy + dx, m12 * first.dx + m22 * first.dy + dy};
    }
    constexpr bool isIdentity() const {
        return m11 == 1.0 && m12 == 0.0 && m21 == 0.0 && m22 == 1.0 && dx == 0.0 && dy == 0.0;
    }
};

}  // namespace pippet
