// SPDX-License-Identifier: MIT
#include "ring/GlassItem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

#include "ring/Shine.h"

namespace pippet {

namespace {

// Paints the glass and decides which points belong to it. Setters store a value and ask for a
// repaint only when it differs. paint() then draws the rounded rectangle or the circle. The circle
// is built in layers whose order matters: tint, material, glow, highlight and, added on top, the
// rim. A Shine made from the light, glossy and hovering state supplies the geometry and strength
// of the last three, and every white in them comes from the helper below.
QColor white(double opacity) {
    QColor color(Qt::white);
    // Keeps a computed opacity inside the 0 to 1 range that setAlphaF accepts: 1.2 becomes 1.0,
    // -0.1 becomes 0.0.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

}  // namespace

GlassItem::GlassItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void GlassItem::setTint(const QColor& tint) {
    set(m_tint, tint);
}
void GlassItem::setGlossy(bool glossy) {
    set(m_glossy, glossy);
}
void GlassItem::setLight(QPointF light) {
    set(m_light, light);
}
void GlassItem::setHovering(bool hovering) {
    set(m_hovering, hovering);
}
void GlassItem::setDark(bool dark) {
    set(m_dark, dark);
}
void GlassItem::setCapsule(bool capsule) {
    set(m_capsule, capsule);
}

QColor GlassItem::material(bool dark, bool tinted) {
    // Lighter over a tint, so the tint reads through as it does under the system's thin material.
    QColor color = dark ? QColor(34, 34, 38) : QColor(250, 250, 252);
    // In light mode an alpha of 0.3 lets 70% of the tint below through, where the untinted 0.78
    // would leave only 22% of it.
    color.setAlphaF(tinted ? (dark ? 0.35f : 0.3f) : (dark ? 0.72f : 0.78f));
    return color;
}

bool GlassItem::contains(const QPointF& point) const {
    const QRectF bounds = boundingRect();
    if (m_capsule) {
        QPainterPath path;
        path.addRoundedRect(bounds, capsuleRadius, capsuleRadius);
        return path.contains(point);
    }
    const QPointF d = point - bounds.center();
    // The smaller side sets the radius. On a 58 by 58 item r is 29, so the corner, 29 off on both
    // axes, gives 1682 against 841 and is outside.
    const double r = std::min(bounds.width(), bounds.height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void GlassItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_capsule) {
        paintCapsule(*painter);
    } else {
        paintCircle(*painter);
    }
}

void GlassItem::paintCapsule(QPainter& painter) const {
    const QRectF bounds = boundingRect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, capsuleRadius, capsuleRadius);
    painter.fillPath(shape, material(m_dark, false));
    // The border inside the shape.
    const double width = 0.6;
    // A pen is centred on its path, so the path moves in by half the width, 0.3, and the corner
    // radius shrinks to 19.7 to stay parallel to the fill's edge.
    const QRectF inner = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(white(0.25), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, capsuleRadius - width / 2, capsuleRadius - width / 2);
}

void GlassItem::paintCircle(QPainter& painter) const {
    const QRectF bounds = boundingRect();
    const QSizeF size = bounds.size();
    QPainterPath circle;
    circle.addEllipse(bounds);
    // Holds for everything drawn below, so a highlight that reaches past the edge is cut to the
    // circle.
    painter.setClipPath(circle);

    // An unset tint is an invalid colour. It and a fully transparent one both get the denser,
    // untinted material.
    const bool tinted = m_tint.isValid() && m_tint.alpha() > 0;
    if (tinted) {
        QColor tint = m_tint;
        // The tint's own alpha scales the fixed opacity: 0.5 gives 0.175.
        tint.setAlphaF(float(tintOpacity * m_tint.alphaF()));
        painter.fillPath(circle, tint);
    }
    painter.fillPath(circle, material(m_dark, tinted));

    const Shine shine{m_light, m_glossy, m_hovering};
    // Glow: away from the light.
    const Shine::Glow glow = shine.glow(size);
    // Shine gives the centre as fractions of the size, so (0.5, 0.5) on a 58 point side is (29,
    // 29); the radius is used as it comes.
    QRadialGradient glowGradient(QPointF(glow.center.x() * size.width(), glow.center.y() * size.height()),
                                 glow.endRadius);
    glowGradient.setColorAt(0.0, white(glow.opacity));
    glowGradient.setColorAt(1.0, white(0.0));
    painter.fillPath(circle, glowGradient);

    // Highlight: towards the light, across its direction. The platform blurs it by 1.2 points; the
    // soft end of its gradient and antialiasing stand in for that.
    if (const auto highlight = shine.highlight(size)) {
        painter.save();
        painter.translate(highlight->center);
        // QPainter rotates in degrees, the highlight's angle is in radians. With the origin moved
        // to its centre first, the ellipse turns in place and its fade turns with it.
        painter.rotate(highlight->rotation * 180.0 / std::numbers::pi);
        const QRectF ellipse(-highlight->size.width() / 2.0, -highlight->size.height() / 2.0,
                             highlight->size.width(), highlight->size.height());
        QLinearGradient fade(ellipse.topLeft(), ellipse.bottomLeft());
        fade.setColorAt(0.0, white(highlight->topOpacity));
        fade.setColorAt(1.0, white(0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fade);
        painter.drawEllipse(ellipse);
        painter.restore();
    }

    // Rim: brightest on the light's side, added to what lies below.
    const Shine::Rim rim = shine.rim();
    QLinearGradient rimGradient(QPointF(rim.start.x() * size.width(), rim.start.y() * size.height()),
                                QPointF(rim.end.x() * size.width(), rim.end.y() * size.height()));
    for (const Shine::GradientStop& stop : rim.stops) rimGradient.setColorAt(stop.position, white(stop.opacity));
    if (rim.start == rim.end) {
        // A centred light gives the gradient no direction: the rim takes its middle stop.
        rimGradient = QLinearGradient(QPointF(0, 0), QPointF(0, 1));
        // Equal colours at both ends make the replacement's direction irrelevant. Reading index 1
        // requires at least two stops.
        rimGradient.setColorAt(0.0, white(rim.stops[1].opacity));
        rimGradient.setColorAt(1.0, white(rim.stops[1].opacity));
    }
    QPen pen(QBrush(rimGradient), rim.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the line width keeps the whole stroke inside the clip, which would otherwise cut off
    // its outer half.
    const double inset = rim.lineWidth / 2.0;
    painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace pippet
