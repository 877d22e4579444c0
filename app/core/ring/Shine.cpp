// SPDX-License-Identifier: MIT
#include "ring/Shine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pippet {

// Derives the glow, the highlight and the rim from a single vector, so the three stay aligned as
// the light moves. The glow steps against that vector, the highlight along it, and the rim's
// gradient runs from one side to the other. With the light at the centre all of them collapse onto
// the middle.
QPointF Shine::direction() const {
    const double dx = light.x() - 0.5;
    const double dy = light.y() - 0.5;
    // The floor keeps a centred light from dividing by zero: the direction is then simply zero.
    const double length = std::max(0.001, std::hypot(dx, dy));
    return QPointF(dx / length, dy / length);
}

Shine::Glow Shine::glow(QSizeF size) const {
    const QPointF u = direction();
    // The resting light gives u of about (-0.43, -0.90), which puts the glow near (0.69, 0.91), at
    // the lower right.
    return {QPointF(0.5 - 0.45 * u.x(), 0.5 - 0.45 * u.y()), glossy ? 0.16 : 0.07, 0.6 * size.width()};
}

std::optional<Shine::Highlight> Shine::highlight(QSizeF size) const {
    if (!glossy) return std::nullopt;
    const QPointF u = direction();
    const double w = size.width();
    const double h = size.height();
    // Long axis across the direction of the light.
    const double rotation = std::atan2(light.y() - 0.5, light.x() - 0.5) + std::numbers::pi / 2.0;
    // Light straight above gives -π/2 + π/2 = 0, so the wide axis lies level.
    return Highlight{QPointF(w / 2.0 + 0.27 * w * u.x(), h / 2.0 + 0.27 * h * u.y()),
                     QSizeF(0.56 * w, 0.26 * h), rotation, hovering ? 0.5 : 0.38, 1.2};
}

Shine::Rim Shine::rim() const {
    const QPointF u = direction();
    const double near = glossy ? 0.75 : 0.32;
    const double far = glossy ? 0.3 : 0.12;
    return {QPointF(0.5 + 0.5 * u.x(), 0.5 + 0.5 * u.y()),
            QPointF(0.5 - 0.5 * u.x(), 0.5 - 0.5 * u.y()),
            {GradientStop{0.0, near}, GradientStop{0.45, 0.04}, GradientStop{1.0, far}},
            glossy ? 1.1 : 0.7};
}

}  // namespace pippet
