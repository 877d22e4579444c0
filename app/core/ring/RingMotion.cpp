// SPDX-License-Identifier: MIT
#include "ring/RingMotion.h"

#include <algorithm>

#include "ring/LiquidFlight.h"

namespace pippet {

// Turns changes of the ring's state into one pair of tweens per bubble and one spring for the
// caption, then samples them at the caller's `now`. setShown has to come before setOpen, which
// starts motion just for the bubbles already in the list.
RingMotion::RingMotion() : m_captionPresence(Spring::fromResponse(0.38, 0.8)) {}

void RingMotion::setShown(bool shown, int count) {
    m_shown = shown;
    m_bubbles.assign(shown ? std::size_t(std::max(0, count)) : 0, Flight{});
    // Otherwise the next setOpen(true) would count as a repeat and return early.
    if (!shown) m_open = false;
}

void RingMotion::setOpen(bool open, double now) {
    if (open == m_open) return;
    m_open = open;
    for (std::size_t i = 0; i < m_bubbles.size(); ++i) {
        Flight& flight = m_bubbles[i];
        // The direction changes at once; only t and the opacity animate.
        flight.closing = !open;
        if (open) {
            // Bubble 3 lags 0.09 s, so its fade starts at 0.21 s and ends at 0.45 s.
            const double lag = stagger * double(i);
            flight.t.animateTo(1.0, now, LiquidFlight::openDuration, lag);
            flight.opacity.animateTo(1.0, now, fadeInDuration, fadeInDelay + lag, Tween::Curve::easeOut);
        } else {
            flight.t.animateTo(0.0, now, LiquidFlight::closeDuration);
            flight.opacity.animateTo(0.0, now, fadeOutDuration, 0.0, Tween::Curve::easeIn);
        }
    }
}

void RingMotion::setCaption(const std::optional<QRectF>& rect, double now) {
    const bool present = rect.has_value();
    // A caption that only moves does not fade again.
    if (present) m_captionRect = rect;
    const double target = present ? 1.0 : 0.0;
    // Compares targets, not current values, so a repeated call in mid-fade does not restart the
    // spring.
    if (m_captionPresence.target() != target) m_captionPresence.animateTo(target, now);
}

RingMotion::Bubble RingMotion::bubble(int index, double now) const {
    if (index < 0 || std::size_t(index) >= m_bubbles.size()) return {};
    const Flight& flight = m_bubbles[std::size_t(index)];
    return {flight.opacity.value(now), flight.t.value(now), flight.closing};
}

RingMotion::Caption RingMotion::caption(double now) const {
    const double presence = m_captionPresence.value(now);
    // Zero presence alone is not enough: a caption just starting to appear has it too, but its
    // target is 1.
    if (!m_captionRect || (presence <= 0.0 && m_captionPresence.target() == 0.0)) return {};
    // The spring may overshoot: opacity is clamped while the scale follows, so presence 1.02 gives
    // 1.003.
    return {m_captionRect, std::clamp(presence, 0.0, 1.0),
            captionFromScale + (1.0 - captionFromScale) * presence};
}

bool RingMotion::moving(double now) const {
    if (m_captionPresence.isMoving(now)) return true;
    // A tween still waiting out its delay counts as moving.
    return std::any_of(m_bubbles.begin(), m_bubbles.end(),
                       [now](const Flight& flight) { return flight.t.moving(now) || flight.opacity.moving(now); });
}

}  // namespace pippet
