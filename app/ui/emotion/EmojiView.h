// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QQuickItem>

#include <functional>

#include "common/Clock.h"
#include "common/Scheduler.h"
#include "emotion/Clip.h"
#include "emotion/EmojiViewGestures.h"
#include "emotion/EmojiViewStage.h"
#include "platform/FramePresenter.h"

class QPainter;

namespace pippet {

// The face player inside a session widget's emoji panel. Plays clips at their own frame timing,
// changes faces with a short fade and pop, scales its content while the ring is open, replays a
// finished face when the pointer enters, and reports clicks, double clicks, right clicks and drags.
// It knows nothing of sessions: the widget says what to show and what each gesture does.
//
// Time comes from the injected clock and scheduler; while nothing moves no timer runs. Main thread.
class EmojiView : public QQuickItem {
    Q_OBJECT

public:
    EmojiView(Clock& clock, Scheduler& scheduler, QQuickItem* parent = nullptr);
    ~EmojiView() override;

    // Gestures; an unset callback is not called. Right click and Control-click get the pointer's
    // global position.
    std::function<void(QPointF globalPosition)> onRightClick;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // Play each face once and stay on its last frame (true), or loop. From the next face on.
    bool playOnce() const { return m_stage.playOnce(); }
    void setPlayOnce(bool playOnce) { m_stage.setPlayOnce(playOnce); }

    void show(ClipPtr clip, bool animated);
    // Swaps a face shown from its first frame for its whole clip (see EmojiViewStage::complete);
    // false when `first` is no longer the current face.
    bool complete(const ClipPtr& first, ClipPtr clip);
    // Scales the content about its centre, springing from the scale on screen (0.6 while the ring
    // is open, 1 otherwise).
    void setScale(double factor, bool animated = true);
    // Plays the current face again when it was played once and has ended.
    void replay();

    // The clip the face on screen came in with: a new one means a new face. A face shown from its
    // first frame keeps that one-frame clip here while its whole clip plays.
    const ClipPtr& lastClip() const { return m_stage.shownClip(); }
    const EmojiViewStage& stage() const { return m_stage; }
    // Whether a redraw is scheduled: false while the face stands still.
    bool animating() const { return m_wake.pending(); }

    // Sends every picture of the face straight to the window through `presenter` instead of the scene
    // graph, which then draws nothing of the face; after each frame the scene graph does draw (an
    // expose, a resize) the picture is sent again. Falls back to the scene graph for good when the
    // presenter refuses a picture. The view must be in its window.
    void setPresenter(std::unique_ptr<FramePresenter> presenter);
    bool presentsDirectly() const { return m_presenter != nullptr; }

    // Without a compositing manager translucent pixels turn black: shape the window to the face.
    void setShaped(bool shaped);
    bool shaped() const { return m_shaped; }

    // The view as it looks now, `devicePixelRatio` pixels per point, transparent around the face.
    QImage render(qreal devicePixelRatio = 1.0) const;
    void paint(QPainter& painter, const QRectF& bounds) const;

    // Seconds on the view's time axis.
    double now() const;

signals:
    // A picture went straight to the window (see setPresenter).
    void presented();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;

private:
    // Something changed: drop what has ended, redraw, and wake up when the picture next changes.
    void changed();
    // Tells the stage the face's size in device pixels, which bounds the motion worth drawing.
    void measure();
    void reshape();
    // Draws the picture of this instant and hands it to the presenter.
    void present();
    void paint(QPainter& painter, const QRectF& bounds, double t) const;
    // Where a frame of `size` pixels stands inside `bounds`, scaled to fit.
    static QRectF fitted(const QSizeF& size, const QRectF& bounds);

    Clock& m_clock;
    Scheduler& m_scheduler;
    qint64 m_origin;  // clock milliseconds at time 0 of the view's axis
    EmojiViewStage m_stage;
    EmojiViewGestures m_gestures;
    Scheduler::Handle m_wake;
    bool m_shaped = false;
    std::unique_ptr<FramePresenter> m_presenter;
    QImage m_picture;  // reused for pictures that are composed (fades, pops, the ring's scale)
};

}  // namespace pippet
