// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

#include "ring/RingItem.h"

namespace pippet {

// Where the bubbles of an open ring stand around an emoji so that each lies wholly on screen, where
// the caption goes, and how large the ring panel must be.
//
// Inputs and `frame` are in screen coordinates: origin bottom left, y up (a rectangle's y is its
// bottom edge). Everything the views use (`emoji`, `caption`, `offsets`) has y growing downwards:
// `emoji` and `caption` from the panel's top-left corner, `offsets` from the emoji's centre. Angles
// are degrees counter-clockwise from the positive x axis in screen coordinates (90 = above).
struct RingLayout {
    QRectF frame;                   // the ring panel, screen coordinates, whole numbers
    QRectF emoji;                   // the emoji inside the panel
    double core = 0.0;              // `coreDiameter` of the emoji's width
    RingOffsets offsets;            // bubbles that found a place
    std::optional<QRectF> caption;  // the caption inside the panel, none when not asked for

    static constexpr double bubble = 58.0;  // side of a bubble's square
    static constexpr double gap = 10.0;     // core to first ring, and between neighbours
    static constexpr QSizeF captionSize{300.0, 40.0};

    // Diameter of the emoji's core: 0.5·w + 18.
    static double coreDiameter(double width) { return 0.5 * width + 18.0; }

    // `screen` is the visible frame of the emoji's screen. Never fails: bubbles that find no place
    // get no offset.
    static RingLayout compute(const QRectF& emoji, const QList<RingItem>& items, bool open, bool caption,
                              const QRectF& screen);
    // The caption alone beside the emoji (ring hidden), in screen coordinates.
    static QRectF captionBeside(const QRectF& emoji, const QRectF& screen);

    // For each whole degree, whether a bubble centred at that angle and `radius` lies inside
    // `area` (edges may touch).
    using Validity = std::array<bool, 360>;
    static Validity validity(double cx, double cy, double radius, const QRectF& area);
    // The longest run of valid degrees: its first degree counter-clockwise and its length. Among
    // equal runs, the first met walking counter-clockwise from the lowest invalid degree wins.
    struct Run {
        int start = 0;
        int length = 0;
    };
    static Run longestRun(const Validity& valid);
};

}  // namespace pippet
