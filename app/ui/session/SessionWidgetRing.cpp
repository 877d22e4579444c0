// SPDX-License-Identifier: MIT
// The side of a session widget that drives its ring of controls and its voice caption: where both
// panels stand, opening and closing the ring, the usage figures while it is open, and what the
// ring's bubbles do.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

#include "animation/EmojiMotion.h"
#include "emotion/EmojiView.h"
#include "emotion/FrameStore.h"
#include "ring/RingLayout.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"
#include "session/SessionWidget.h"
#include "session/WidgetVoice.h"
#include "usage/UsageMeter.h"

namespace pippet {

namespace {

constexpr Scheduler::Duration statsInterval{2000};
constexpr Scheduler::Duration appearDelay{30};
constexpr Scheduler::Duration teardownDelay{400};
constexpr Scheduler::Duration captionHideDelay{350};

// Between Qt's coordinates (y down) and the ring layout's (y up): a mirror, its own inverse.
QRectF mirrored(const QRectF& rect) {
    return QRectF(rect.x(), -rect.y() - rect.height(), rect.width(), rect.height());
}

// The smallest rectangle of whole numbers that holds `rect`.
QRectF integral(const QRectF& rect) {
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

}  // namespace

// The ring panel and the emoji panel on screen: the emoji kept on screen, the ring's geometry for an
// open ring, or the caption alone beside the emoji.
void SessionWidget::relayout() {
    if (m_closed) return;
    // The screen the emoji is on; else the primary screen; else the first.
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (QRectF(candidate->geometry()).intersects(m_emojiFrame)) {
            screen = candidate;
            break;
        }
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : m_emojiFrame;

    // An emoji whose middle ninth is on no visible area (a display went away) goes to the corner.
    const double w = m_emojiFrame.width();
    const double h = m_emojiFrame.height();
    const QRectF core = m_emojiFrame.adjusted(w / 3.0, h / 3.0, -w / 3.0, -h / 3.0);
    if (!visible.intersects(core)) {
        m_emojiFrame.moveTopLeft(QPointF(visible.right() - w - 20.0, visible.bottom() - h - 20.0));
        emit emojiFrameChanged();
    }

    RingLayout layout =
        RingLayout::compute(mirrored(m_emojiFrame), m_ring->items(), true, m_captionOn, mirrored(visible));
    QRectF frame = mirrored(layout.frame);
    if (!m_ring->shown() && m_captionOn) {
        const QRectF caption = mirrored(RingLayout::captionBeside(mirrored(m_emojiFrame), mirrored(visible)));
        frame = integral(caption.adjusted(-12.0, -12.0, 12.0, 12.0));
        layout.emoji = m_emojiFrame.translated(-frame.topLeft());
        layout.caption = caption.translated(-frame.topLeft());
    }

    placePanel();
    m_emojiView->setSize(m_emojiFrame.size());
    if (m_ringPanel->geometry() != whole(frame)) m_ringPanel->setGeometry(whole(frame));
    if (QQuickItem* content = m_ringPanel->contentItem()) content->setSize(frame.size());

    m_ring->setEmojiCenter(layout.emoji.center());
    m_ring->setOffsets(layout.offsets);
    m_ring->setCaption(m_captionOn ? layout.caption : std::nullopt);

    m_ringPanel->setMask(ringShape());
    blurRing();

    const bool takesMouse = m_ring->open() || (m_captionOn && !m_ring->shown());
    if (m_ringPanel->flags().testFlag(Qt::WindowTransparentForInput) == takesMouse)
        m_ringPanel->setFlag(Qt::WindowTransparentForInput, !takesMouse);

    if (m_ring->shown() || m_captionOn) {
        if (!m_ringPanel->isVisible()) m_ringPanel->show();
        // The emoji always stays above its ring.
        m_panel->raise();
    } else if (m_ringPanel->isVisible()) {
        m_ringPanel->hide();
    }

    if (WidgetHost* host = m_hostApp.get()) {
        QScreen* own = m_panel->screen() ? m_panel->screen() : QGuiApplication::primaryScreen();
        const double scale = own ? own->devicePixelRatio() : 2.0;
        host->store().setPixelSize(int(std::lround(m_emojiFrame.width() * scale)));
    }
}

void SessionWidget::setCompositing(bool compositing) {
    if (compositing == m_compositing || m_closed) return;
    m_compositing = compositing;
    m_emojiView->setShaped(!compositing);
    m_ringPanel->setMask(ringShape());
}

// The ring panel never covers its emoji's core (the face as the open ring shrinks it; the bubbles
// keep clear of it), whatever order the window manager stacks the panels in, so a click on the face
// always reaches the face. Without a compositing manager the panel shows only
// where the ring draws: its bubbles where they fly and its caption; elsewhere it would be an opaque
// black box around the emoji.
QRegion SessionWidget::ringShape() const {
    QRegion shape = m_compositing ? QRegion(QRect(QPoint(0, 0), m_ringPanel->size())) : m_ringView->shape();
    const double core = RingLayout::coreDiameter(m_emojiFrame.width());
    const QPointF centre = m_ring->emojiCenter();
    shape -= QRegion(QRectF(centre - QPointF(core / 2.0, core / 2.0), QSizeF(core, core)).toAlignedRect(),
                     QRegion::Ellipse);
    // An empty mask would mean no mask at all.
    return shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape;
}

// Behind the bubbles at their places and the caption, the compositing manager blurs the desktop
// where it can, as the system material would.
void SessionWidget::blurRing() {
    if (!m_services.blurBehind || !m_compositing) return;
    QRegion region;
    if (m_ring->shown()) {
        const QPointF centre = m_ring->emojiCenter();
        const double half = RingLayout::bubble / 2.0;
        for (const QSizeF& offset : m_ring->offsets()) {
            const QPointF at = centre + QPointF(offset.width(), offset.height());
            region += QRegion(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half).toAlignedRect(),
                              QRegion::Ellipse);
        }
    }
    if (const auto caption = m_ring->caption()) region += caption->toAlignedRect();
    if (region == m_blurred) return;
    m_blurred = region;
    m_services.blurBehind(*m_ringPanel, region);
}

void SessionWidget::makeRingView() {
    m_ringView = std::make_unique<RingView>(*m_ring, *m_ringPanel, m_services.clock, m_services.scheduler);
    m_ringView->onFrame = [this] {
        if (!m_compositing && !m_closed && m_ringPanel->isVisible()) m_ringPanel->setMask(ringShape());
    };
    m_ringView->onExposed = [this] {
        if (!m_closed && m_panel->isVisible()) m_panel->raise();
    };
}

void SessionWidget::openRing() {
    if (m_ring->open() || m_closed) return;
    m_closeWork.cancel();
    m_ring->setShown(true);
    relayout();
    m_ring->setNow(m_services.clock.now());
    refreshStats();
    m_statsTimer = m_services.scheduler.every(statsInterval, [this] {
        m_ring->setNow(m_services.clock.now());
        refreshStats();
    });
    m_openWork = m_services.scheduler.after(appearDelay, [this] {
        if (!m_ring->shown()) return;
        m_ring->setOpen(true);
        relayout();
        m_emojiView->setScale(EmojiMotion::ringOpenScale, true);
    });
}

void SessionWidget::closeRing() {
    if (!m_ring->open()) return;
    m_statsTimer.cancel();
    m_ring->setOpen(false);
    m_emojiView->setScale(EmojiMotion::restScale, true);
    m_closeWork = m_services.scheduler.after(teardownDelay, [this] {
        if (m_ring->open()) return;
        m_ring->setShown(false);
        relayout();
    });
}

void SessionWidget::toggleRing() {
    touch();
    if (m_ring->open()) {
        closeRing();
    } else {
        openRing();
    }
}

void SessionWidget::setCaption(bool on) {
    if (on == m_captionOn || m_closed) return;
    m_captionOn = on;
    if (on) {
        m_captionWork.cancel();
        relayout();
        return;
    }
    m_ring->setCaption(std::nullopt);
    m_captionWork = m_services.scheduler.after(captionHideDelay, [this] {
        if (!m_captionOn) relayout();
    });
}

void SessionWidget::refreshStats() {
    QPointer<SessionWidget> self(this);
    m_meter->refresh(QString::fromStdString(m_attachment.transcript), [self](const UsageSnapshot& snapshot) {
        if (self && !self->m_closed) self->applyUsage(snapshot);
    });
}

void SessionWidget::applyUsage(const UsageSnapshot& snapshot) {
    if (!m_ring->loaded()) m_ring->setLoaded(true);
    // An equal snapshot changes nothing, so nothing animates.
    if (!(snapshot == m_ring->usage())) m_ring->setUsage(snapshot);
}

void SessionWidget::setSpeakerOn(bool on) {
    m_speakerOn = on;
    m_ring->setSpeakerOn(on);
}

void SessionWidget::wireRing() {
    QPointer<SessionWidget> self(this);
    auto voice = [self]() -> WidgetVoice* { return self ? self->m_services.voice : nullptr; };
    m_ring->onBackground = [self] {
        if (self) self->closeRing();
    };
    m_ring->onCaptionTap = [self, voice] {
        if (WidgetVoice* v = voice()) v->captionTapped(*self);
    };
    m_ring->onCaptionClose = [self, voice] {
        if (WidgetVoice* v = voice(); v && v->inConversation(*self)) v->endConversation();
    };
    m_ring->onSettings = [self] {
        if (!self) return;
        self->closeRing();
        if (WidgetHost* host = self->m_hostApp.get()) host->openSettings();
    };
    m_ring->onPin = [self] {
        if (!self) return;
        // The new value comes back to every widget through applySettings.
        if (WidgetHost* host = self->m_hostApp.get())
            host->updateSettings([](Settings& settings) { settings.topmost = !settings.topmost; });
    };
    m_ring->onFocus = [self] {
        if (!self) return;
        self->closeRing();
        self->focusHost();
    };
    m_ring->onSpeaker = [self, voice] {
        if (!self) return;
        self->touch();
        self->setSpeakerOn(!self->m_speakerOn);
        if (WidgetVoice* v = voice(); v && !self->m_speakerOn) v->stopSpeaking(*self);
    };
    m_ring->onMicTap = [self, voice] {
        if (!self) return;
        self->touch();
        if (WidgetVoice* v = voice()) v->micTapped(*self);
    };
    m_ring->onMicHold = [self, voice](bool held) {
        if (!self) return;
        self->touch();
        WidgetVoice* v = voice();
        if (!v) return;
        if (held) {
            v->pushStart(*self);
        } else {
            v->pushEnd();
        }
    };
}

}  // namespace pippet
