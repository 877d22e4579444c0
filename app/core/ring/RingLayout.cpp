// SPDX-License-Identifier: MIT
#include "ring/RingLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pippet {

namespace {

// Places bubbles and caption in screen coordinates, then derives the panel that encloses them and
// converts the results to the panel's own y-down coordinates. A single full circle is preferred;
// if it does not fit on screen, the items fill the widest free arc of successive rings from the
// inside out. The caption comes after the bubbles, because it stands clear of the outermost ring
// used. A separate path places the caption when the ring is hidden.
constexpr double kHalfBubble = RingLayout::bubble / 2.0;             // 29
constexpr double kPitch = RingLayout::bubble + RingLayout::gap;      // 68, centre to centre
constexpr double kScreenMargin = 6.0;                                // bubbles keep off the edges
constexpr double kMaxRadius = 800.0;                                 // rings stop here
constexpr double kFrameMargin = 40.0;                                // panel around its content
constexpr double kCaptionWidth = RingLayout::captionSize.width();    // 300
constexpr double kCaptionHeight = RingLayout::captionSize.height();  // 40

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Rectangles here keep y as the bottom edge (screen coordinates); these name the edges plainly.
double minX(const QRectF& r) {
    return r.x();
}
double maxX(const QRectF& r) {
    return r.x() + r.width();
}
double minY(const QRectF& r) {
    return r.y();
}
double maxY(const QRectF& r) {
    return r.y() + r.height();
}

// Inset without normalising: a visible frame narrower than twice the margin leaves no room at all.
QRectF inset(const QRectF& r, double by) {
    return QRectF(r.x() + by, r.y() + by, r.width() - 2 * by, r.height() - 2 * by);
}

// Grows to enclose each rectangle added. It has no empty state, so it must start from a real
// rectangle, here the emoji.
struct Bounds {
    double x0, y0, x1, y1;
    void add(const QRectF& r) {
        x0 = std::min(x0, minX(r));
        y0 = std::min(y0, minY(r));
        x1 = std::max(x1, maxX(r));
        y1 = std::max(y1, maxY(r));
    }
};

QPointF onCircle(double radius, double degrees) {
    // Offsets have y downwards, angles count counter-clockwise on screen.
    return QPointF(radius * std::cos(radians(degrees)), -radius * std::sin(radians(degrees)));
}

}  // namespace

RingLayout::Validity RingLayout::validity(double cx, double cy, double radius, const QRectF& area) {
    Validity valid{};
    for (int i = 0; i < 360; ++i) {
        // The angle counts counter-clockwise with y up, so the sine is added here, whereas offsets
        // negate it. The whole square of the bubble is tested, not just its centre.
        const double x = cx + radius * std::cos(radians(i));
        const double y = cy + radius * std::sin(radians(i));
        valid[i] = x - kHalfBubble >= minX(area) && x + kHalfBubble <= maxX(area) &&
                   y - kHalfBubble >= minY(area) && y + kHalfBubble <= maxY(area);
    }
    return valid;
}

RingLayout::Run RingLayout::longestRun(const Validity& valid) {
    // Starting the walk right after an invalid degree keeps a run across 359 and 0 in one piece.
    // With 100 to 200 blocked, the run starts at 201 and is 259 long.
    const auto firstInvalid = std::find(valid.begin(), valid.end(), false);
    if (firstInvalid == valid.end()) return {0, 360};
    const int blocked = static_cast<int>(firstInvalid - valid.begin());
    Run best;
    Run current;
    for (int step = 1; step <= 360; ++step) {
        const int degree = (blocked + step) % 360;
        if (valid[degree]) {
            if (current.length == 0) current.start = degree;
            ++current.length;
            // The strict comparison keeps the first of equally long runs. If no degree is valid,
            // the length stays 0.
            if (current.length > best.length) best = current;
        } else {
            current.length = 0;
        }
    }
    return best;
}

RingLayout RingLayout::compute(const QRectF& emoji, const QList<RingItem>& items, bool open, bool caption,
                               const QRectF& screen) {
    const double w = emoji.width();
    const double cx = emoji.x() + w / 2.0;
    const double cy = emoji.y() + emoji.height() / 2.0;
    const QRectF area = inset(screen, kScreenMargin);
    const double core = coreDiameter(w);

    RingLayout layout;
    layout.core = core;
    // With no bubbles placed, the caption keeps its distance from half the emoji's width.
    double extent = w / 2.0;

    if (open && !items.isEmpty()) {
        const auto n = static_cast<double>(items.size());
        const double innermost = core / 2.0 + gap + kHalfBubble;
        // The last term gives each bubble 68 points of circumference. For an emoji 100 wide and
        // ten items the terms are 73, 47.5 and about 108.2, so the item count sets the radius.
        const double single = std::max({innermost, 0.95 * w / 2.0, kPitch * n / (2.0 * std::numbers::pi)});
        const Validity atSingle = validity(cx, cy, single, area);
        // Every degree must be free, not only those where bubbles would stand.
        if (std::all_of(atSingle.begin(), atSingle.end(), [](bool v) { return v; })) {
            // First item straight above the emoji, the rest clockwise at equal spacing.
            for (qsizetype j = 0; j < items.size(); ++j) {
                // Four items stand at 90, 0, -90 and -180 degrees: above, right, below, left.
                const QPointF p = onCircle(single, 90.0 - static_cast<double>(j) * 360.0 / n);
                layout.offsets.insert(items[j], QSizeF(p.x(), p.y()));
            }
            extent = single + kHalfBubble;
        } else {
            // Fill rings from the inside out, each group centred in the widest free arc.
            qsizetype next = 0;
            for (double r = innermost; r < kMaxRadius && next < items.size(); r += kPitch) {
                const Run run = longestRun(validity(cx, cy, r, area));
                // A fully blocked ring is skipped, but a larger one may still reach free space, so
                // the search goes on.
                if (run.length == 0) continue;
                // The angle between two centres whose straight distance is 68: about 55.5 degrees
                // at radius 73. The cap keeps the arcsine within its domain.
                const double step =
                    2.0 * std::asin(std::min(1.0, kPitch / (2.0 * r))) * 180.0 / std::numbers::pi;
                // A run of n degrees spans n - 1, and k bubbles need k - 1 steps. At radius 73 a
                // run of 180 gives floor(179 / 55.5) + 1 = 4; a single free degree still takes one
                // bubble.
                const auto fits = static_cast<qsizetype>(std::floor((run.length - 1) / step)) + 1;
                const qsizetype k = std::min(fits, items.size() - next);
                const double middle = run.start + (run.length - 1) / 2.0;
                // The group starts at its highest angle and proceeds clockwise. For a run from 0
                // to 179 with four bubbles the middle is 89.5, and the angles are about 172.8,
                // 117.3, 61.7 and 6.2.
                const double first = middle + static_cast<double>(k - 1) * step / 2.0;
                for (qsizetype i = 0; i < k; ++i) {
                    const QPointF p = onCircle(r, first - static_cast<double>(i) * step);
                    layout.offsets.insert(items[next + i], QSizeF(p.x(), p.y()));
                }
                next += k;
                extent = r + kHalfBubble;
            }
        }
    }

    std::optional<QRectF> captionRect;
    if (caption) {
        // y names the bottom edge and grows upwards, so the caption's own height is subtracted
        // too.
        double y = cy - extent - gap - kCaptionHeight;  // below the ring
        if (y < minY(area)) y = cy + extent + gap;      // no room: above it
        double x = cx - kCaptionWidth / 2.0;
        if (x < minX(area)) x = minX(area);
        if (x + kCaptionWidth > maxX(area)) x = maxX(area) - kCaptionWidth;
        captionRect = QRectF(x, y, kCaptionWidth, kCaptionHeight);
    }

    Bounds bounds{minX(emoji), minY(emoji), maxX(emoji), maxY(emoji)};
    for (auto it = layout.offsets.cbegin(); it != layout.offsets.cend(); ++it) {
        const double bx = cx + it.value().width();
        // Offsets have y downwards, so it is subtracted to get back to screen coordinates.
        const double by = cy - it.value().height();
        bounds.add(QRectF(bx - kHalfBubble, by - kHalfBubble, bubble, bubble));
    }
    if (captionRect) bounds.add(*captionRect);
    // Rounding goes outwards on all sides, which gives whole numbers without cutting into the
    // margin.
    const double x0 = std::floor(bounds.x0 - kFrameMargin);
    const double y0 = std::floor(bounds.y0 - kFrameMargin);
    const double x1 = std::ceil(bounds.x1 + kFrameMargin);
    const double y1 = std::ceil(bounds.y1 + kFrameMargin);
    layout.frame = QRectF(x0, y0, x1 - x0, y1 - y0);

    // The panel's top edge is y1, so the distance down to the emoji's top edge becomes its y: with
    // y1 at 500 and that edge at 400, it is 100.
    layout.emoji = QRectF(minX(emoji) - x0, y1 - maxY(emoji), emoji.width(), emoji.height());
    if (captionRect)
        layout.caption =
            QRectF(minX(*captionRect) - x0, y1 - maxY(*captionRect), kCaptionWidth, kCaptionHeight);
    return layout;
}

QRectF RingLayout::captionBeside(const QRectF& emoji, const QRectF& screen) {
    const QRectF area = inset(screen, kScreenMargin);
    const double cx = emoji.x() + emoji.width() / 2.0;
    double y = emoji.y() + emoji.height() / 2.0 - kCaptionHeight / 2.0;
    if (y < minY(area)) y = minY(area);
    if (y > maxY(area) - kCaptionHeight) y = maxY(area) - kCaptionHeight;

    // In the outer thirds of the screen the caption goes on the side facing the middle. In the
    // middle third, or when that side lacks room, the code falls through to the placement below or
    // above.
    const double rel = (cx - minX(screen)) / screen.width();
    if (rel > 2.0 / 3.0) {
        const double x = minX(emoji) - gap - kCaptionWidth;
        if (x >= minX(area)) return QRectF(x, y, kCaptionWidth, kCaptionHeight);
    } else if (rel < 1.0 / 3.0) {
        const double x = maxX(emoji) + gap;
        if (x + kCaptionWidth <= maxX(area)) return QRectF(x, y, kCaptionWidth, kCaptionHeight);
    }

    double x = cx - kCaptionWidth / 2.0;
    // Replaces the vertically centred y from above, which only suits a caption at the side.
    y = minY(emoji) - gap - kCaptionHeight;
    if (y < minY(area)) y = maxY(emoji) + gap;
    if (x < minX(area)) x = minX(area);
    if (x + kCaptionWidth > maxX(area)) x = maxX(area) - kCaptionWidth;
    return QRectF(x, y, kCaptionWidth, kCaptionHeight);
}

}  // namespace pippet
