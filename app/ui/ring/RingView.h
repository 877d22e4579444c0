// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "common/Clock.h"
#include "common/Scheduler.h"
#include "animation/SpringMotion.h"
#include "ring/MicPress.h"
#include "ring/RingContent.h"
#include "ring/RingMotion.h"

class QQuickItem;
class QQuickWindow;

namespace pippet {

class RingBubble;
class RingModel;

// The ring of one session widget, drawn by QML in the widget's ring panel: the bubbles flying out
// of the emoji and back, the caption, and the background that closes the ring. Reads the widget's
// ring model and writes nothing to it: the user's actions leave through the model's callbacks.
//
// All motion runs on the injected clock and scheduler: while something moves the view redraws
// every 1/60 s; while nothing moves no timer runs. The QML scene is made the first time there is
// something to show. Main thread only.
class RingView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> bubbles READ bubbleObjects NOTIFY bubblesChanged)
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    Q_PROPERTY(bool captionVisible READ captionVisible NOTIFY captionFrameChanged)
    Q_PROPERTY(QRectF captionRect READ captionRect NOTIFY captionFrameChanged)
    Q_PROPERTY(double captionOpacity READ captionOpacity NOTIFY captionFrameChanged)
    Q_PROPERTY(double captionScale READ captionScale NOTIFY captionFrameChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY captionContentChanged)
    Q_PROPERTY(bool captionPlaceholder READ captionPlaceholder NOTIFY captionContentChanged)
    // An error, status or placeholder, shown from its first word; else a transcript, cut at its head.
    Q_PROPERTY(bool captionMessage READ captionMessage NOTIFY captionContentChanged)
    // The text a new caption text replaces: it fades out as the new one fades in (0 → 1).
    Q_PROPERTY(QString previousCaptionText READ previousCaptionText NOTIFY captionContentChanged)
    Q_PROPERTY(bool previousCaptionPlaceholder READ previousCaptionPlaceholder NOTIFY captionContentChanged)
    Q_PROPERTY(bool previousCaptionMessage READ previousCaptionMessage NOTIFY captionContentChanged)
    Q_PROPERTY(double captionTextChange READ captionTextChange NOTIFY captionFrameChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY captionContentChanged)
    Q_PROPERTY(bool canClose READ canClose NOTIFY captionContentChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY captionContentChanged)
    // 0 → 1 as the send symbol or the close button comes (and back as it goes).
    Q_PROPERTY(double sendPresence READ sendPresence NOTIFY captionFrameChanged)
    Q_PROPERTY(double closePresence READ closePresence NOTIFY captionFrameChanged)
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor red READ red NOTIFY paletteChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY paletteChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY paletteChanged)
    Q_PROPERTY(QImage hostIcon READ hostIcon NOTIFY hostIconChanged)

public:
    static constexpr Scheduler::Duration frameInterval{16};
    // How long the pointer rests on a bubble before its help text shows.
    static constexpr Scheduler::Duration helpDelay{700};

    RingView(RingModel& model, QQuickWindow& panel, Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~RingView() override;

    // "dark", "light" or "" (the desktop's palette).
    void setGlass(const QString& glass);

    // One per ring item; while the ring is not shown they stay, invisible and deaf to the pointer.
    const std::vector<RingBubble*>& bubbles() const { return m_bubbles; }
    RingBubble* bubble(RingItem item) const;
    QList<QObject*> bubbleObjects() const;
    bool open() const;
    bool captionVisible() const { return m_caption.rect.has_value() && m_caption.opacity > 0.0; }
    QRectF captionRect() const { return m_caption.rect.value_or(QRectF()); }
    double captionOpacity() const { return m_caption.opacity; }
    double captionScale() const { return m_caption.scale; }
    QString captionText() const { return m_captionContent.text; }
    bool captionPlaceholder() const { return m_captionContent.placeholder; }
    bool captionMessage() const { return m_captionContent.message; }
    QString previousCaptionText() const { return m_previousCaption.text; }
    bool previousCaptionPlaceholder() const { return m_previousCaption.placeholder; }
    bool previousCaptionMessage() const { return m_previousCaption.message; }
    double captionTextChange() const { return m_captionTextShown; }
    bool canSend() const { return m_captionContent.canSend; }
    bool canClose() const { return m_captionContent.canClose; }
    bool recording() const { return m_captionContent.recording; }
    double sendPresence() const { return m_sendShown; }
    double closePresence() const { return m_closeShown; }
    double time() const { return m_time; }
    bool dark() const { return m_dark; }
    QColor accent() const;
    QColor red() const { return QColor(255, 59, 48); }
    QColor primary() const;
    QColor secondary() const;
    QString fontFamily() const;
    QImage hostIcon() const;
    const MicPress& micPress() const { return m_micPress; }
    const RingMotion& motion() const { return m_motion; }
    // Whether a redraw is scheduled.
    bool animating() const { return m_wake.pending(); }
    // The QML scene, once made.
    QQuickItem* root() const { return m_root; }

    // What the ring draws right now, in panel coordinates: the bubbles where they fly and the
    // caption. Without a compositing manager the panel is shaped to it.
    QRegion shape() const;
    // Called after every frame that moved something (the widget reshapes its panel).
    std::function<void()> onFrame = [] {};
    // Called when the window system has put the panel on screen (the widget raises its emoji
    // again: a window manager stacks a newly mapped window on top).
    std::function<void()> onExposed = [] {};

    // From QML.
    Q_INVOKABLE void background();
    Q_INVOKABLE void captionTap();
    Q_INVOKABLE void captionClose();

    // Seconds on the view's time axis.
    double now() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void bubblesChanged();
    void openChanged();
    void captionFrameChanged();
    void captionContentChanged();
    void timeChanged();
    void paletteChanged();
    void hostIconChanged();

private:
    void ensureScene();
    void rebuild();
    void refreshContent();
    void refreshCaption();
    void openChangedInModel();
    void captionMoved();
    // Writes the frame for `now` and schedules the next one while anything moves.
    void tick();
    void wake();
    bool voiceActive() const;
    void hovered(RingBubble* bubble, bool on);

    RingModel& m_model;
    QQuickWindow& m_panel;
    Clock& m_clock;
    Scheduler& m_scheduler;
    qint64 m_origin;
    RingMotion m_motion;
    MicPress m_micPress;
    std::vector<RingBubble*> m_bubbles;  // children of this object
    RingMotion::Caption m_caption;
    CaptionContent m_captionContent;
    // The caption before the last change of the model's text, and that change's cross-fade.
    CaptionContent m_previousCaption;
    QString m_captionModelText;
    SpringMotion m_captionTextChange;
    double m_captionTextShown = 1.0;
    SpringMotion m_sendPresence;
    SpringMotion m_closePresence;
    double m_sendShown = 0.0;
    double m_closeShown = 0.0;
    double m_time = 0.0;
    QString m_glass;
    bool m_dark = false;
    QQuickItem* m_root = nullptr;
    Scheduler::Handle m_wake;
    Scheduler::Handle m_help;
    RingBubble* m_helpBubble = nullptr;
};

}  // namespace pippet
