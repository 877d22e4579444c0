// SPDX-License-Identifier: MIT
#include "ring/RingBubble.h"

#include <algorithm>

#include "ring/Shine.h"

namespace pippet {

namespace {

constexpr double pressedScale = 0.86;
constexpr double holdingScale = 1.12;
constexpr double hoverScale = 1.06;

QMatrix4x4 scaledAboutCentre(double scale) {
    QMatrix4x4 matrix;
    const float half = float(RingBubble::side / 2.0);
    matrix.translate(half, half);
    matrix.scale(float(scale), float(scale));
    matrix.translate(-half, -half);
    return matrix;
}

}  // namespace

RingBubble::RingBubble(RingItem item, int index, QObject* parent)
    : QObject(parent),
      m_item(item),
      m_index(index),
      m_light(Shine::restingLight),
      m_changeMotion(Spring::fromResponse(0.5, 0.85), 1.0),
      m_pressScale(item == RingItem::mic ? Spring::fromResponse(0.3, 0.55) : Spring::fromResponse(0.28, 0.5), 1.0),
      m_hoverScale(Spring::fromResponse(0.3, 0.6), 1.0),
      m_lightX(Spring::fromResponse(0.25, 1.0), Shine::restingLight.x()),
      m_lightY(Spring::fromResponse(0.25, 1.0), Shine::restingLight.y()) {}

QString RingBubble::kind() const {
    switch (m_content.kind) {
        case BubbleContent::Kind::action:
            return QStringLiteral("action");
        case BubbleContent::Kind::mic:
            return QStringLiteral("mic");
        case BubbleContent::Kind::info:
            break;
    }
    return QStringLiteral("info");
}

QString RingBubble::mic() const {
    switch (m_content.mic) {
        case BubbleContent::Mic::bars:
            return QStringLiteral("bars");
        case BubbleContent::Mic::liveBars:
            return QStringLiteral("liveBars");
        case BubbleContent::Mic::progress:
            return QStringLiteral("progress");
        case BubbleContent::Mic::speaking:
            return QStringLiteral("speaking");
        case BubbleContent::Mic::symbol:
            break;
    }
    return QStringLiteral("symbol");
}

void RingBubble::setContent(const BubbleContent& content, double now) {
    if (m_hasContent && content == m_content) return;
    // A new figure or a swapped symbol comes in over the old one; other changes, and the first
    // content, simply apply.
    if (m_hasContent && (content.value != m_content.value || content.symbol != m_content.symbol)) {
        m_previous = m_content;
        m_changeMotion.animate(0.0, 1.0, now);
        m_change = 0.0;
        onMotion();
    }
    m_content = content;
    m_hasContent = true;
    emit contentChanged();
}

void RingBubble::press() {
    // The figures are not buttons.
    if (m_pressed || !m_interactive || m_content.kind == BubbleContent::Kind::info) return;
    m_pressed = true;
    if (m_item != RingItem::mic) m_pressScale.animateTo(pressedScale, now());
    onPress();
    onMotion();
}

void RingBubble::release() {
    if (!m_pressed) return;
    m_pressed = false;
    if (m_item != RingItem::mic) m_pressScale.animateTo(1.0, now());
    onMotion();
    onRelease();
}

void RingBubble::setHolding(bool holding, double now) {
    if (holding == m_holding) return;
    m_holding = holding;
    m_pressScale.animateTo(holding ? holdingScale : 1.0, now);
    onMotion();
}

void RingBubble::hover(double x, double y) {
    // Only glossy bubbles follow the pointer.
    if (!m_content.glossy) return;
    const double t = now();
    if (!m_hovering) {
        m_hovering = true;
        m_hoverScale.animateTo(hoverScale, t);
    }
    const Spring follow = Spring::fromResponse(0.25, 1.0);
    m_lightX = SpringMotion(follow, m_lightX.value(t));
    m_lightY = SpringMotion(follow, m_lightY.value(t));
    m_lightX.animateTo(std::clamp(x / side, 0.0, 1.0), t);
    m_lightY.animateTo(std::clamp(y / side, 0.0, 1.0), t);
    onMotion();
}

void RingBubble::leave() {
    if (!m_hovering) return;
    const double t = now();
    m_hovering = false;
    m_hoverScale.animateTo(1.0, t);
    const Spring back = Spring::fromResponse(0.5, 1.0);
    m_lightX = SpringMotion(back, m_lightX.value(t));
    m_lightY = SpringMotion(back, m_lightY.value(t));
    m_lightX.animateTo(Shine::restingLight.x(), t);
    m_lightY.animateTo(Shine::restingLight.y(), t);
    onMotion();
}

void RingBubble::setFrame(QPointF center, double opacity, const QMatrix4x4& flight, bool interactive, double now) {
    m_center = center;
    m_opacity = opacity;
    m_flight = flight;
    m_interactive = interactive;
    m_change = std::clamp(m_changeMotion.value(now), 0.0, 1.0);
    m_light = QPointF(m_lightX.value(now), m_lightY.value(now));
    m_transform = flight * scaledAboutCentre(m_pressScale.value(now) * m_hoverScale.value(now));
    emit frameChanged();
}

void RingBubble::setBars(QVariantList bars) {
    m_bars = std::move(bars);
}

bool RingBubble::moving(double now) const {
    return m_changeMotion.isMoving(now) || m_pressScale.isMoving(now) || m_hoverScale.isMoving(now) ||
           m_lightX.isMoving(now) || m_lightY.isMoving(now);
}

}  // namespace pippet
