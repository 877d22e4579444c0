// SPDX-License-Identifier: MIT
#include "ring/RingBubble.h"

#include <algorithm>

#include <QTransform>

#include "ring/Shine.h"

namespace pippet {

namespace {

// Turns pointer input and new content into spring motions, and samples them into the numbers QML
// reads. Presses, hovers and content changes set state, start springs and call onMotion, which may
// run a frame at once. Each frame passes through setFrame(), which evaluates the springs at one
// time and emits frameChanged or lookChanged only for values that differ. Flags the comparison
// can't see, such as the press, go through m_lookDirty, which must be set before onMotion.
constexpr double pressedScale = 0.86;
// Above 1, as a held microphone grows: a side of 58 becomes about 65.
constexpr double holdingScale = 1.12;
constexpr double hoverScale = 1.06;

}  // namespace

// Every spring starts at rest on its target, so a new bubble is not moving.
RingBubble::RingBubble(RingItem item, int index, QObject* parent)
    : QObject(parent),
      m_item(item),
      m_index(index),
      m_light(Shine::restingLight),
      m_changeMotion(Spring::fromResponse(0.5, 0.85), 1.0),
      m_tintMotion(Spring::fromResponse(0.5, 1.0), 1.0),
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
    // The first content passes even if it equals the default one, so that m_hasContent is set.
    if (m_hasContent && content == m_content) return;
    // A new figure or a swapped symbol comes in over the old one; other changes, and the first
    // content, simply apply.
    if (m_hasContent && (content.value != m_content.value || content.symbol != m_content.symbol)) {
        // Must be taken before m_content is overwritten below, as it is what the transition fades
        // out.
        m_previous = m_content;
        m_changeMotion.animate(0.0, 1.0, now);
        // Set now rather than at the next frame: contentChanged lets QML read the new figure at
        // once, and a change still at 1 would show it in full. As setFrame() may then find no
        // difference, the dirty flag makes it report.
        m_change = 0.0;
        m_lookDirty = true;
        onMotion();
    }
    // A toggle's tint comes and goes with a soft blend.
    if (m_hasContent && content.tint != m_content.tint) {
        m_previousTint = m_content.tint;
        m_tintMotion.animate(0.0, 1.0, now);
        m_tintChange = 0.0;
        m_lookDirty = true;
        onMotion();
    }
    m_content = content;
    m_hasContent = true;
    emit contentChanged();
}

void RingBubble::press() {
    // Comes before the checks, so even a press that does nothing ends the help text.
    onHover(false);
    // The figures are not buttons.
    if (m_pressed || !m_interactive || m_content.kind == BubbleContent::Kind::info) return;
    m_pressed = true;
    m_lookDirty = true;
    // The microphone's scale belongs to setHolding(), which drives the same spring.
    if (m_item != RingItem::mic) m_pressScale.animateTo(pressedScale, now());
    onPress();
    onMotion();
}

void RingBubble::release() {
    // Without an accepted press there is no action; reset() also clears the flag, so a release
    // after it does nothing.
    if (!m_pressed) return;
    m_pressed = false;
    m_lookDirty = true;
    if (m_item != RingItem::mic) m_pressScale.animateTo(1.0, now());
    onMotion();
    // Last, because the action can change the ring, and the bubble's own state is settled by now.
    onRelease();
}

// Jumps every spring to its rest value instead of animating, then publishes a transparent,
// non-interactive frame at the last centre.
void RingBubble::reset(double now) {
    m_pressed = false;
    m_holding = false;
    m_hovering = false;
    m_pressScale.jumpTo(1.0);
    m_hoverScale.jumpTo(1.0);
    m_lightX.jumpTo(Shine::restingLight.x());
    m_lightY.jumpTo(Shine::restingLight.y());
    m_changeMotion.jumpTo(1.0);
    m_tintMotion.jumpTo(1.0);
    m_lookDirty = true;
    setFrame(m_center, 0.0, LiquidFlight{0.0, QSizeF(), true}, false, now);
}

void RingBubble::setHolding(bool holding, double now) {
    if (holding == m_holding) return;
    m_holding = holding;
    m_pressScale.animateTo(holding ? holdingScale : 1.0, now);
    onMotion();
}

void RingBubble::hover(double x, double y) {
    // Told for every bubble, since those that are not glossy have help text too.
    onHover(true);
    // Only glossy bubbles follow the pointer.
    if (!m_content.glossy) return;
    const double t = now();
    if (!m_hovering) {
        m_hovering = true;
        m_lookDirty = true;
        m_hoverScale.animateTo(hoverScale, t);
    }
    const Spring follow = Spring::fromResponse(0.25, 1.0);
    // A new motion starts at the current value, so the spring can be swapped without a jump in the
    // light.
    m_lightX = SpringMotion(follow, m_lightX.value(t));
    m_lightY = SpringMotion(follow, m_lightY.value(t));
    // The light is a fraction of the side: x = 14.5 gives 0.25, and 60, past the edge, gives 1.
    m_lightX.animateTo(std::clamp(x / side, 0.0, 1.0), t);
    m_lightY.animateTo(std::clamp(y / side, 0.0, 1.0), t);
    onMotion();
}

void RingBubble::leave() {
    onHover(false);
    if (!m_hovering) return;
    const double t = now();
    m_hovering = false;
    m_lookDirty = true;
    m_hoverScale.animateTo(1.0, t);
    const Spring back = Spring::fromResponse(0.5, 1.0);
    m_lightX = SpringMotion(back, m_lightX.value(t));
    m_lightY = SpringMotion(back, m_lightY.value(t));
    m_lightX.animateTo(Shine::restingLight.x(), t);
    m_lightY.animateTo(Shine::restingLight.y(), t);
    onMotion();
}

// The calls apply to a point from last to first: centre to the origin, scale, back, then shift. At
// scale 0.5 the edges 0 and 58 land on 14.5 and 43.5 before the shift.
QMatrix4x4 RingBubble::transform() const {
    QMatrix4x4 matrix;
    matrix.translate(float(m_shift.x()), float(m_shift.y()));
    const float half = float(side / 2.0);
    matrix.translate(half, half);
    matrix.scale(float(m_scaleX), float(m_scaleY));
    matrix.translate(-half, -half);
    return matrix;
}

void RingBubble::setFrame(QPointF center, double opacity, const LiquidFlight& flight, bool interactive, double now) {
    const LiquidFlight::Frame frame = flight.frame();
    // Press and hover multiply: 0.86 and 1.06 together give about 0.91.
    const double grow = m_pressScale.value(now) * m_hoverScale.value(now);
    const double scaleX = frame.scaleX * grow;
    const double scaleY = frame.scaleY * grow;
    if (center != m_center || opacity != m_opacity || scaleX != m_scaleX || scaleY != m_scaleY ||
        frame.shift != m_shift || interactive != m_interactive) {
        m_center = center;
        m_opacity = opacity;
        const AffineTransform a = flight.effectValue(QSizeF(side, side));
        m_flight = QMatrix4x4(QTransform(a.m11, a.m12, a.m21, a.m22, a.dx, a.dy));
        m_scaleX = scaleX;
        m_scaleY = scaleY;
        m_shift = frame.shift;
        m_interactive = interactive;
        emit frameChanged();
    }
    // A spring may pass its target, but a blend must stay between 0 and 1. The scales above keep
    // their bounce.
    const double change = std::clamp(m_changeMotion.value(now), 0.0, 1.0);
    const double tintChange = std::clamp(m_tintMotion.value(now), 0.0, 1.0);
    const QPointF light(m_lightX.value(now), m_lightY.value(now));
    if (change != m_change || tintChange != m_tintChange || light != m_light || m_lookDirty) {
        m_change = change;
        m_tintChange = tintChange;
        m_light = light;
        m_lookDirty = false;
        emit lookChanged();
    }
}

void RingBubble::setBars(QVariantList bars) {
    m_bars = std::move(bars);
    // Emits nothing itself: the next setFrame() reports the bars, so they are set before it in a
    // frame.
    m_lookDirty = true;
}

bool RingBubble::moving(double now) const {
    return m_changeMotion.isMoving(now) || m_tintMotion.isMoving(now) || m_pressScale.isMoving(now) || m_hoverScale.isMoving(now) ||
           m_lightX.isMoving(now) || m_lightY.isMoving(now);
}

}  // namespace pippet
