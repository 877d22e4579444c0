// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

namespace pippet {

// The geometry of the light inside a glass bubble: a soft glow on the side away from the light, a
// glossy highlight towards it and a rim brightest on the light's side. Drawing is left to the view;
// this says where and how strong. Unit points run 0 ... 1 across the bubble, origin top left, y down.
struct Shine {
    QPointF light{0.32, 0.12};
    bool glossy = false;
    bool hovering = false;

    // Where the light rests when the pointer is not over the bubble: upper left.
    static constexpr QPointF restingLight{0.32, 0.12};

    struct Glow {
        QPointF center;  // unit point
        double opacity;  // of white at the centre, fading to clear
        double endRadius;
    };
    struct Highlight {
        QPointF center;     // points
        QSizeF size;        // of the ellipse before rotation
        double rotation;    // radians about its centre, positive turns clockwise on screen
        double topOpacity;  // of white at its top edge, fading to 0 at its bottom
        double blurRadius;
    };
    struct GradientStop {
        double position;
        double opacity;  // of white
    };
    struct Rim {
        QPointF start;  // unit point on the light's side; equal to `end` when the light is centred
        QPointF end;
        std::array<GradientStop, 3> stops;
        double lineWidth;  // stroked inside the circle, blended with plus-lighter
    };

    // Unit vector from the bubble's centre towards the light; zero when the light is at the centre.
    QPointF direction() const;
    Glow glow(QSizeF size) const;
    // Only glossy bubbles have one.
    std::optional<Highlight> highlight(QSizeF size) const;
    Rim rim() const;
};

}  // namespace pippet
