// SPDX-License-Identifier: MIT
#include "emotion/EmojiViewGestures.h"

#include <QLineF>

namespace pippet {

void EmojiViewGestures::rightPress(QPointF global) {
    // A right press breaks a click series.
    m_lastPressAt.reset();
    if (onRightClick) onRightClick(global);
}

void EmojiViewGestures::press(QPointF global, bool control, qint64 msecs) {
    if (control) {
        // Nothing else follows from this press: no click, drag or double click at its release.
        m_downAt.reset();
        m_moved = false;
        m_dragging = false;
        m_lastPressAt.reset();
        if (onRightClick) onRightClick(global);
        return;
    }
    const bool series = m_lastPressAt && msecs - *m_lastPressAt >= 0 &&
                        msecs - *m_lastPressAt <= m_doubleClickMs &&
                        QLineF(m_lastPressPos, global).length() <= m_doubleClickDistance;
    m_clickCount = series ? m_clickCount + 1 : 1;
    m_lastPressAt = msecs;
    m_lastPressPos = global;
    m_downAt = global;
    m_moved = false;
    m_dragging = false;
}

void EmojiViewGestures::move(QPointF global) {
    if (!m_downAt || m_dragging) return;
    const double distance = QLineF(*m_downAt, global).length();
    if (distance > moveThreshold) m_moved = true;
    if (distance > dragThreshold) {
        m_dragging = true;
        // A drag is no click: the next press starts a new series.
        m_lastPressAt.reset();
        if (onDragStart) onDragStart();
    }
}

void EmojiViewGestures::release() {
    if (m_dragging) {
        if (onDragEnd) onDragEnd();
    } else if (m_downAt && !m_moved) {
        if (m_clickCount == 2) {
            if (onDoubleClick) onDoubleClick();
        } else if (m_clickCount == 1) {
            if (onClick) onClick();
        }
    }
    if (m_moved) m_lastPressAt.reset();
    m_downAt.reset();
    m_moved = false;
    m_dragging = false;
}

void EmojiViewGestures::cancel() {
    if (!m_downAt) return;
    const bool wasDragging = m_dragging;
    m_downAt.reset();
    m_moved = false;
    m_dragging = false;
    m_lastPressAt.reset();
    if (wasDragging && onDragEnd) onDragEnd();
}

}  // namespace pippet
