// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>

#include <optional>
#include <vector>

#include "animation/SpringMotion.h"
#include "ring/Tween.h"

namespace pippet {

// How the ring's bubbles and its caption move, on a time axis in seconds. Opening, bubble i flies
// out linearly over 0.95 s after 0.03·i s and fades in (ease-out, 0.24 s) after 0.12 + 0.03·i s;
// closing, every bubble flies back within 0.3 s and fades out (ease-in) within 0.12 s. A change of
// direction in mid-flight starts from where each bubble stands. The caption comes and goes with a
// spring (response 0.38 s, damping fraction 0.8), scaling from 0.85 and fading.
class RingMotion {
public:
    static constexpr double stagger = 0.03;
    static constexpr double fadeInDelay = 0.12;
    static constexpr double fadeInDuration = 0.24;
    static constexpr double fadeOutDuration = 0.12;
    static constexpr double captionFromScale = 0.85;

    // One bubble as drawn: its opacity and its flight (see LiquidFlight).
    struct Bubble {
        double opacity = 0.0;
        double t = 0.0;
        bool closing = true;
    };
    struct Caption {
        std::optional<QRectF> rect;  // where it stands, kept while it goes away
        double opacity = 0.0;
        double scale = captionFromScale;
    };

    RingMotion();

    // The bubble views are made (`count` of them) at the emoji's centre, invisible; or removed.
    void setShown(bool shown, int count);
    // Expands (true) or collapses the ring from wherever the bubbles stand at `now`.
    void setOpen(bool open, double now);
    // The caption's place, none when it goes.
    void setCaption(const std::optional<QRectF>& rect, double now);

    bool shown() const { return m_shown; }
    int count() const { return int(m_bubbles.size()); }
    Bubble bubble(int index, double now) const;
    Caption caption(double now) const;
    // Whether anything still moves at `now`.
    bool moving(double now) const;

private:
    struct Flight {
        Tween opacity;
        Tween t;
        bool closing = true;
    };
    bool m_shown = false;
    bool m_open = false;
    std::vector<Flight> m_bubbles;
    std::optional<QRectF> m_captionRect;
    SpringMotion m_captionPresence;
};

}  // namespace pippet
