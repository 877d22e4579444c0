// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>

#include <functional>
#include <optional>

namespace pippet {

// Turns raw presses, moves and releases over the emoji into the five gestures its widget handles:
// click, double click, right click, drag start and drag end. A press goes through idle, pressed,
// moved (more than 5 points: no click will follow) and dragging (more than 10 points: drag start
// reported once), and back to idle at release. The view itself moves nothing. Positions are global
// (screen) coordinates; times are milliseconds on any monotonic axis.
class EmojiViewGestures {
public:
    static constexpr double moveThreshold = 5.0;
    static constexpr double dragThreshold = 10.0;

    // Presses within `doubleClickMs` and `doubleClickDistance` of the previous one count as the
    // next click of a series (2 for a double click, 3 for a triple click...).
    explicit EmojiViewGestures(int doubleClickMs = 400, double doubleClickDistance = 5.0)
        : m_doubleClickMs(doubleClickMs), m_doubleClickDistance(doubleClickDistance) {}

    // An unset callback is not called.
    std::function<void(QPointF globalPosition)> onRightClick;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    void rightPress(QPointF global);
    // The primary button went down; with Control held it is a right click and nothing else.
    void press(QPointF global, bool control, qint64 msecs);
    void move(QPointF global);
    void release();
    // The press was taken away before its release (the pointer grab was lost): no click, but a
    // drag ends. Nothing without a press.
    void cancel();

    bool pressed() const { return m_downAt.has_value(); }
    bool moved() const { return m_moved; }
    bool dragging() const { return m_dragging; }
    // The click count of the current (or last) press.
    int clickCount() const { return m_clickCount; }

private:
    int m_doubleClickMs;
    double m_doubleClickDistance;
    std::optional<QPointF> m_downAt;
    bool m_moved = false;
    bool m_dragging = false;
    int m_clickCount = 0;
    std::optional<qint64> m_lastPressAt;
    QPointF m_lastPressPos;
};

}  // namespace pippet
