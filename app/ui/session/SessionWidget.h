// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QMenu>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/Scheduler.h"
#include "platform/CompositingMonitor.h"
#include "platform/FramePresenter.h"
#include "platform/TerminalServices.h"
#include "session/HostApp.h"
#include "session/Typist.h"
#include "session/WidgetHost.h"
#include "shared/Attachment.h"
#include "shared/Catalog.h"
#include "shared/EventKind.h"

class QWindow;
class QQuickWindow;

namespace pippet {

class Brain;
class EmojiView;
class RingModel;
class RingView;
class UsageMeter;
struct UsageSnapshot;
class WidgetVoice;

// What a widget needs besides its host; all of it belongs to the composition root (or a test) and
// outlives every widget.
struct WidgetServices {
    Clock& clock;
    Scheduler& scheduler;
    TerminalServices& terminal;
    Typist& typist;
    // The voice controller; none: replies are not read aloud and the voice bubbles do nothing.
    WidgetVoice* voice = nullptr;
    Random random = systemRandom();
    // Where the pointer is, in global coordinates; empty: QCursor::pos().
    std::function<QPointF()> pointer = {};
    // Whether translucent windows blend with what lies below (a compositing manager runs); empty: on
    // the xcb platform no, elsewhere yes. Without it the emoji panel is shaped to the face.
    std::function<bool()> compositing = {};
    // Called once for each panel after its native window exists, to keep it on every desktop and
    // out of the task bar and the pager; empty: nothing beyond the window flags.
    std::function<void(QWindow&)> decoratePanel = {};
    // Asks the compositing manager to blur what lies behind a region of a panel (the ring's glass);
    // empty: no blur.
    std::function<void(QWindow&, const QRegion&)> blurBehind = {};
    // Followed while the widget lives: both panels are shaped when the compositing manager stops and
    // unshaped when one starts. Takes the place of `compositing` when set.
    CompositingMonitor* compositingMonitor = nullptr;
    // Something that puts the face's pictures straight into the emoji panel's window, which costs far
    // less than a scene-graph frame; empty, or nothing for a window: the scene graph draws the face.
    std::function<std::unique_ptr<FramePresenter>(QWindow&)> framePresenter = {};
};

// The on-screen presence of one attached Claude Code process: a frameless floating panel with the
// session's animated emoji, and a second panel for the ring of controls and the voice caption. Owns
// the session's face state machine and feeds it the session's events; turns clicks into bringing
// the terminal forward, double clicks into opening and closing the ring, right clicks into the
// widget menu and drags into moves. Main thread only.
//
// Geometry is in Qt's global coordinates: origin at the top left of the virtual desktop, y down.
class SessionWidget : public QObject {
    Q_OBJECT

public:
    using SendResult = pippet::SendResult;

    // Creates both panels and shows the emoji panel at `origin` (top-left corner), square with the
    // host's `size` setting, and starts the brain, which shows the first face at once.
    SessionWidget(Attachment attachment, const Catalog& catalog, QPointF origin, WidgetHost* host,
                  WidgetServices services, QObject* parent = nullptr);
    // Closes the widget when close() has not run yet.
    ~SessionWidget() override;

    int32_t pid() const { return m_attachment.pid; }
    const Attachment& attachment() const { return m_attachment; }
    // The session manager replaces the record when it changed on disk.
    void setAttachment(const Attachment& attachment);
    // The working folder's name, or "Claude Code" when it has none.
    QString title() const;

    // The emoji panel's frame; always a square of the `size` setting.
    QRectF emojiFrame() const { return m_emojiFrame; }
    // Whether the emoji panel's frame intersects `rect`.
    bool occupies(const QRectF& rect) const { return m_emojiFrame.intersects(rect); }

    // The terminal application of the session; none when none was found.
    const std::optional<HostApp>& host() const { return m_host; }
    // The user's last action on the widget; the distant past (year 1, UTC) until the first one.
    QDateTime lastTouched() const { return m_lastTouched; }

    // Applies the host's current settings: window level, ring pin, playOnce, size.
    void applySettings();
    // One session event; `info` is the event's whole user information (its "text" is read).
    void handle(EventKind kind, const QString& detail, const QVariantMap& info);
    // Shows a listening face while true.
    void setListening(bool listening);
    // Brings the session's terminal forward, looking it up again when it is gone.
    void focusHost();
    // Stops the brain and the timers and closes both panels. Idempotent.
    void close();
    bool closed() const { return m_closed; }

    // Types text into the session's terminal; `done` runs exactly once on the main thread.
    void send(const QString& text, bool submit, std::function<void(SendResult)> done);

    // The ring of controls.
    RingModel& ring() { return *m_ring; }
    void openRing();
    void closeRing();
    void toggleRing();
    // Shows (true) or hides (false) the voice caption.
    void setCaption(bool on);
    bool captionOn() const { return m_captionOn; }
    bool speakerOn() const { return m_speakerOn; }

    // The panels and the face player, for the ring view, the menus and tests.
    QQuickWindow& panel() { return *m_panel; }
    QQuickWindow& ringPanel() { return *m_ringPanel; }
    RingView& ringView() { return *m_ringView; }
    EmojiView& emojiView() { return *m_emojiView; }
    Brain& brain() { return *m_brain; }
    // The face id requested last; empty before the first.
    const QString& currentId() const { return m_currentId; }
    bool dragging() const { return m_dragging; }
    // The settings' glass appearance in force: "dark", "light" or "" (the system's).
    const QString& glass() const { return m_glass; }

    // Numbers a bare reply may hold to show as a keycap: "3", " 3! ", "-1" give 3, 3, 1; "11",
    // "3.5" and "three" give nothing.
    static std::optional<int> keycapNumber(const QString& text);
    // Year 1, UTC: earlier than any real moment.
    static QDateTime distantPast();

signals:
    // The emoji panel moved (drags, size changes, the keep-on-screen rule).
    void emojiFrameChanged();

private:
    // A panel's frame in whole pixels, each edge rounded to the nearest.
    static QRect whole(const QRectF& rect);
    Settings currentSettings() const;
    // The terminal found for the session: the ring shows its icon and name, and a focus bubble.
    void adoptHost(std::optional<HostApp> host);
    void touch();
    void display(const QString& face, bool animated);
    void startDrag();
    void endDrag();
    void followTick();
    void scheduleFollow();
    void relayout();
    void setEmojiOrigin(QPointF origin);
    void refreshStats();
    void applyUsage(const UsageSnapshot& snapshot);
    void speakAfterStop(const QVariantMap& info);
    void showMenu(QPointF globalPosition);
    void wireRing();
    void makeRingView();
    void setSpeakerOn(bool on);
    QPointF pointer() const;
    void later(Scheduler::Duration delay, Scheduler::Callback callback);
    void panelMoved();
    void placePanel();
    QRegion ringShape() const;
    void blurRing();
    // Shapes both panels to what they draw, or lifts their shapes so translucency blends.
    void setCompositing(bool compositing);

    Attachment m_attachment;
    WidgetHost::Ref m_hostApp;
    WidgetServices m_services;
    std::unique_ptr<RingModel> m_ring;
    std::unique_ptr<QQuickWindow> m_panel;
    std::unique_ptr<QQuickWindow> m_ringPanel;
    std::unique_ptr<RingView> m_ringView;  // draws into the ring panel: goes before it
    EmojiView* m_emojiView = nullptr;  // owned by the emoji panel
    std::unique_ptr<Brain> m_brain;
    std::unique_ptr<UsageMeter> m_meter;
    std::optional<HostApp> m_host;
    QRectF m_emojiFrame;
    quint64 m_showToken = 0;
    QString m_currentId;
    Scheduler::Handle m_statsTimer;
    Scheduler::Handle m_closeWork;
    Scheduler::Handle m_openWork;
    Scheduler::Handle m_captionWork;
    bool m_speakerOn = false;
    QDateTime m_lastTouched = distantPast();
    bool m_captionOn = false;
    bool m_dragging = false;
    Scheduler::Handle m_follow;
    bool m_following = false;  // the emoji panel is being pulled (dragging or settling)
    qint64 m_followStart = 0;
    qint64 m_followTicks = 0;
    // Positions asked of the emoji panel whose reports may still come back from the window system.
    std::deque<QPoint> m_requested;
    double m_pull = 0.0;
    QPointF m_dragGoal;
    QString m_glass;
    bool m_closed = false;
    bool m_compositing = true;  // translucent windows blend; else both panels are shaped
    QRegion m_blurred;          // what the compositing manager was asked to blur behind the ring
    QPointer<QMenu> m_menu;
    std::vector<Scheduler::Handle> m_later;  // one-shot work that must not outlive the widget
};

}  // namespace pippet
