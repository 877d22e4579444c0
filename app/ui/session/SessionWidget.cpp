// SPDX-License-Identifier: MIT
#include "session/SessionWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include "animation/EmojiMotion.h"
#include "emotion/Brain.h"
#include "emotion/EmojiView.h"
#include "emotion/FrameStore.h"
#include "ring/RingLayout.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"
#include "session/WidgetVoice.h"
#include "usage/Transcript.h"
#include "usage/UsageMeter.h"

namespace pippet {

namespace {

// Keeps one session's emoji on screen and turns the session's events and the user's clicks and
// drags into faces, moves and calls on the terminal, the voice and the ring. Events go through
// handle() to the brain, which answers by calling display(); that fetches a clip from the host's
// store and gives it to the emoji view. m_emojiFrame is the shared truth about position: drags,
// size changes and moves by the window system write it, and placePanel() carries it to the panel.
// Work that finishes later holds a QPointer to the widget, and close() sets m_closed before it
// stops timers, brain and panels.
constexpr double defaultSide = 128.0;
constexpr double followStart = 0.06;  // the pull of a new drag
constexpr double followStep = 0.012;  // added at every tick
// Reached after (0.3 - 0.06) / 0.012 = 20 ticks, a sixth of a second, so a drag starts softly and
// then tightens. The step is added before the pull is used, so the first tick already pulls with
// 0.072.
constexpr double followMax = 0.3;
constexpr int followRate = 120;  // ticks per second
constexpr Scheduler::Duration transcriptDelay{300};

// The emoji's side from the settings; a broken value gives the default rather than a window of
// no size.
double sideOf(const Settings& settings) {
    // The finite test has to come before the clamp, since a NaN would pass through std::clamp
    // unchanged. Other positive values are only limited: 5 becomes 16 and 10000 becomes 4096.
    if (!std::isfinite(settings.size) || settings.size <= 0.0) return defaultSide;
    return std::clamp(settings.size, 16.0, 4096.0);
}

Qt::WindowFlags panelFlags(bool topmost) {
    // The panel must not take the keyboard focus, or a click on the emoji would take it from the
    // window the user is typing in.
    Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    if (topmost) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QImage iconImage(const WindowIcon& icon) {
    if (icon.isNull()) return {};
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        // Source rows lie back to back, so row y starts at y * width; the product is formed in
        // size_t to keep it out of int range. The icon must hold at least width * height pixels.
        std::copy_n(icon.argb.data() + std::size_t(y) * std::size_t(icon.width), icon.width,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

// One code point at each end of the text, for trimming.
bool trimmed(char32_t c) {
    // A minus sign counts as punctuation and is trimmed, so "-1" reads as 1. A plus is a
    // mathematical symbol to Unicode and stays, which is why keycapNumber() skips it by itself.
    return QChar::isSpace(c) || QChar::isPunct(c);
}

std::unique_ptr<QQuickWindow> makePanel(bool topmost) {
    // An application-wide default that has to be set before the window is created; without an
    // alpha channel the transparent colour could not let the desktop through.
    QQuickWindow::setDefaultAlphaBuffer(true);
    auto panel = std::make_unique<QQuickWindow>();
    panel->setFlags(panelFlags(topmost));
    panel->setColor(Qt::transparent);
    return panel;
}

}  // namespace

QRect SessionWidget::whole(const QRectF& rect) {
    // Position and size are rounded separately, so a panel of side 128 stays 128 wide wherever it
    // stands. Halves round away from zero, also at the negative coordinates of a screen left of
    // the primary one.
    return QRect(int(std::lround(rect.x())), int(std::lround(rect.y())), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

QDateTime SessionWidget::distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

std::optional<int> SessionWidget::keycapNumber(const QString& text) {
    const std::u32string points = text.toStdU32String();
    std::size_t begin = 0;
    std::size_t end = points.size();
    while (begin < end && trimmed(points[begin])) ++begin;
    while (end > begin && trimmed(points[end - 1])) --end;
    if (begin < end && points[begin] == U'+') ++begin;
    // Text that held nothing but spaces, punctuation or a single plus ends here. With "+10!" the
    // digits "10" are left.
    if (begin == end) return std::nullopt;
    int value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = points[i];
        if (c < U'0' || c > U'9') return std::nullopt;
        value = value * 10 + int(c - U'0');
        // Leaving at the first value above 10 also keeps a long row of digits from overflowing the
        // int. Leading zeros do no harm: "007" gives 7.
        if (value > 10) return std::nullopt;
    }
    return value;
}

// The order of the steps matters: both panels exist before the views that draw into them, and the
// emoji view with its callbacks exists before the brain starts, because the brain's first face
// goes straight through display() to that view.
SessionWidget::SessionWidget(Attachment attachment, const Catalog& catalog, QPointF origin, WidgetHost* host,
                             WidgetServices services, QObject* parent)
    : QObject(parent),
      m_attachment(std::move(attachment)),
      m_hostApp(host ? host->ref() : WidgetHost::Ref()),
      m_services(std::move(services)),
      m_ring(std::make_unique<RingModel>(m_services.clock.now())),
      m_meter(std::make_unique<UsageMeter>()) {
    const Settings settings = currentSettings();
    const double side = sideOf(settings);
    m_emojiFrame = QRectF(origin, QSizeF(side, side));

    // Inside tmux the terminal is known once tmux has answered; elsewhere at once.
    QPointer<SessionWidget> self(this);
    // The answer can arrive inside this call, before the panels exist. adoptHost() can cope with
    // that because it touches only m_host and the ring model, which the initialiser list has
    // already built.
    HostApp::lookUp(m_services.terminal, pid(), [self](std::optional<HostApp> host) {
        if (self && !self->m_closed) self->adoptHost(std::move(host));
    });
    m_ring->setPinned(settings.topmost);
    wireRing();

    m_panel = makePanel(settings.topmost);
    m_ringPanel = makePanel(settings.topmost);
    // Clicks pass through the ring panel until relayout() finds an open ring or a caption standing
    // alone, and clears the flag.
    m_ringPanel->setFlag(Qt::WindowTransparentForInput, true);
    m_panel->setTitle(title());
    m_ringPanel->setTitle(title());
    for (QQuickWindow* window : {m_panel.get(), m_ringPanel.get()}) {
        window->create();
        if (m_services.decoratePanel) m_services.decoratePanel(*window);
    }

    makeRingView();
    m_emojiView = new EmojiView(m_services.clock, m_services.scheduler, m_panel->contentItem());
    m_emojiView->setPlayOnce(settings.playOnce);
    if (m_services.framePresenter) m_emojiView->setPresenter(m_services.framePresenter(*m_panel));
    // A monitor gives the present state and then reports changes. Without one the question is
    // asked once here, and the answer holds for the widget's life unless setCompositing() is
    // called.
    if (CompositingMonitor* monitor = m_services.compositingMonitor) {
        m_compositing = monitor->active();
        connect(monitor, &CompositingMonitor::changed, this, &SessionWidget::setCompositing);
    } else {
        m_compositing = m_services.compositing ? m_services.compositing()
                                               : QGuiApplication::platformName() != QLatin1String("xcb");
    }
    m_emojiView->setShaped(!m_compositing);
    m_emojiView->onClick = [this] {
        touch();
        focusHost();
    };
    m_emojiView->onDoubleClick = [this] { toggleRing(); };
    m_emojiView->onRightClick = [this](QPointF global) { showMenu(global); };
    m_emojiView->onDragStart = [this] { startDrag(); };
    m_emojiView->onDragEnd = [this] { endDrag(); };
    // A move along both axes calls panelMoved() twice. The first call takes the position off
    // m_requested; the second then normally ends at the comparison with the current frame.
    connect(m_panel.get(), &QWindow::xChanged, this, &SessionWidget::panelMoved);
    connect(m_panel.get(), &QWindow::yChanged, this, &SessionWidget::panelMoved);

    // The settings callback holds its own reference to the host and falls back to default settings
    // once the host is gone. The face callback may hold a plain this, because the widget owns the
    // brain.
    m_brain = std::make_unique<Brain>(
        catalog, [ref = m_hostApp] { return ref ? ref->settings() : Settings(); },
        [this](const QString& face) { display(face, true); }, m_services.clock, m_services.scheduler,
        m_services.random);

    applySettings();
    relayout();
    m_panel->show();
    m_panel->raise();
    m_brain->start();
    m_ring->setNow(m_services.clock.now());
    refreshStats();
}

SessionWidget::~SessionWidget() {
    // Timers and the brain call back into the widget through a plain this, so they are stopped
    // while the members they use still exist.
    close();
}

Settings SessionWidget::currentSettings() const {
    WidgetHost* host = m_hostApp.get();
    return host ? host->settings() : Settings();
}

QString SessionWidget::title() const {
    const QString name = HostApp::folderName(QString::fromStdString(m_attachment.cwd));
    return name.isEmpty() ? QStringLiteral("Claude Code") : name;
}

void SessionWidget::setAttachment(const Attachment& attachment) {
    // A new transcript path takes effect at the next usage refresh or spoken reply; a reply
    // already waiting keeps the path it was given.
    m_attachment = attachment;
    if (m_panel) {
        m_panel->setTitle(title());
        m_ringPanel->setTitle(title());
    }
}

void SessionWidget::touch() {
    m_lastTouched = m_services.clock.now();
    if (WidgetHost* host = m_hostApp.get()) host->widgetTouched(*this);
}

void SessionWidget::display(const QString& face, bool animated) {
    WidgetHost* host = m_hostApp.get();
    if (!host || m_closed) return;
    m_currentId = face;
    // Numbers the requests so that late answers can be told apart: if face A got token 1 and is
    // still decoding when B gets token 2, A's clip finds 2 in m_showToken and is dropped.
    const quint64 token = ++m_showToken;
    QPointer<SessionWidget> self(this);
    // A face decoded for the first time shows its first frame at once; the whole clip then takes
    // its place without a second transition.
    auto first = std::make_shared<ClipPtr>();
    host->store().clip(
        face,
        [self, token, animated, first](const ClipPtr& clip) {
            // A newer face was asked for meanwhile: this one is dropped, not shown and replaced.
            if (!clip || !self || self->m_closed || self->m_showToken != token) return;
            // Without an earlier first frame, or when complete() declines, the clip is shown in
            // the ordinary way with the transition that was asked for.
            if (*first && self->m_emojiView->complete(*first, clip)) return;
            self->m_emojiView->show(clip, animated);
        },
        [self, token, animated, first](const ClipPtr& clip) {
            if (!clip || !self || self->m_closed || self->m_showToken != token) return;
            *first = clip;
            self->m_emojiView->show(clip, animated);
        });
}

void SessionWidget::applySettings() {
    if (!m_hostApp || m_closed) return;
    const Settings settings = currentSettings();

    for (QQuickWindow* window : {m_panel.get(), m_ringPanel.get()}) {
        // The flag is touched only on a real change, so that other settings do not disturb the
        // native windows.
        if (window->flags().testFlag(Qt::WindowStaysOnTopHint) != settings.topmost)
            window->setFlag(Qt::WindowStaysOnTopHint, settings.topmost);
    }
    const QString glass = QString::fromStdString(settings.glass);
    // Any other word counts as no choice and leaves the system's appearance in force.
    m_glass = glass == QLatin1String("dark") || glass == QLatin1String("light") ? glass : QString();
    m_ringPanel->setProperty("glass", m_glass);
    m_ringView->setGlass(m_glass);

    m_ring->setPinned(settings.topmost);
    m_emojiView->setPlayOnce(settings.playOnce);

    const double side = sideOf(settings);
    if (std::abs(m_emojiFrame.width() - side) > 0.5) {
        const QPointF centre = m_emojiFrame.center();
        // The emoji grows and shrinks about its centre: side 128 at (100, 100) has its centre at
        // (164, 164), so side 64 lands at (132, 132).
        m_emojiFrame = QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
        // Comes before display(), because relayout() tells the frame store the new pixel size and
        // the face must be requested at that size.
        relayout();
        emit emojiFrameChanged();
        // The face again at the new pixel size, without a transition.
        if (!m_currentId.isEmpty()) display(m_currentId, false);
    }
}

void SessionWidget::handle(EventKind kind, const QString& detail, const QVariantMap& info) {
    if (m_closed) return;
    const QVariant text = info.value(QStringLiteral("text"));
    // The type is compared exactly, so a number under "text" is not converted and a missing value
    // does not pass for an empty reply.
    const bool hasText = text.metaType() == QMetaType::fromType<QString>();
    if (kind == EventKind::stop && hasText) {
        // The keycap goes to the brain ahead of the stop event itself: a reply of "3" sends the
        // icon keycap_3 first, then the stop.
        if (auto number = keycapNumber(text.toString()))
            m_brain->handle(EventKind::icon, QStringLiteral("keycap_%1").arg(*number));
    }
    m_brain->handle(kind, detail);
    if (kind == EventKind::attach) m_emojiView->replay();
    if (kind == EventKind::stop) {
        speakAfterStop(info);
        // A closed ring needs no refresh here, since openRing() fetches the figures when it opens.
        if (m_ring->open()) {
            m_ring->setNow(m_services.clock.now());
            refreshStats();
        }
    }
}

void SessionWidget::speakAfterStop(const QVariantMap& info) {
    WidgetVoice* voice = m_services.voice;
    if (!voice || !(m_speakerOn || voice->inConversation(*this))) return;
    const QVariant value = info.value(QStringLiteral("text"));
    const QString text = value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
    QPointer<SessionWidget> self(this);
    if (!text.isEmpty()) {
        // The zero delay moves speaking out of the event handling, and going through later() lets
        // close() drop it while it still waits.
        later(Scheduler::Duration::zero(), [self, text] {
            if (self && self->m_services.voice) self->m_services.voice->speakReply(text, *self);
        });
        return;
    }
    // The transcript as it is named at the moment of the event.
    const QString transcript = QString::fromStdString(m_attachment.transcript);
    later(transcriptDelay, [self, transcript] {
        // Reading the transcript could hold up the interface, so it runs on a pool thread. From
        // here on close() can no longer cancel it, and self is tested only after the return to the
        // main thread.
        QThreadPool::globalInstance()->start([self, transcript] {
            QString reply = Transcript::lastReply(transcript);
            // Posted to the application object and not to the widget, which the main thread might
            // destroy while this thread is using it.
            QMetaObject::invokeMethod(
                qApp,
                [self, reply = std::move(reply)] {
                    if (self && self->m_services.voice) self->m_services.voice->speakReply(reply, *self);
                },
                Qt::QueuedConnection);
        });
    });
}

void SessionWidget::setListening(bool listening) {
    if (!m_closed) m_brain->setListening(listening);
}

void SessionWidget::adoptHost(std::optional<HostApp> host) {
    m_host = std::move(host);
    // The ring: the terminal's icon and name, and its bubbles (no focus bubble without a terminal).
    if (m_host) {
        const QImage icon = iconImage(m_host->icon());
        if (!icon.isNull()) m_ring->setHostIcon(QVariant::fromValue(icon));
        m_ring->setHostName(m_host->name());
    }
    QList<RingItem> items;
    for (RingItem item : allRingItems) {
        if (item != RingItem::focus || m_host) items.append(item);
    }
    // An unchanged list is not set again, so the ring has no needless change to react to.
    if (items != m_ring->items()) m_ring->setItems(items);
}

void SessionWidget::focusHost() {
    if (m_host && m_host->running()) {
        m_host->focus();
        return;
    }
    // Inside tmux the answer comes later, so this function may return before the terminal has been
    // brought forward.
    QPointer<SessionWidget> self(this);
    HostApp::lookUp(m_services.terminal, pid(), [self](std::optional<HostApp> host) {
        if (!self || self->m_closed) return;
        self->m_host = std::move(host);
        if (self->m_host) self->m_host->focus();
    });
}

void SessionWidget::send(const QString& text, bool submit, std::function<void(SendResult)> done) {
    QPointer<SessionWidget> self(this);
    auto start = [self, text, submit](std::function<void(SendResult)> done) {
        // The widget may have been destroyed during the lookup; the caller still gets its one
        // answer.
        if (!self) return done(SendResult::noWindow);
        self->m_services.typist.send(
            text, submit,
            [self]() -> std::optional<HostApp> {
                if (!self) return std::nullopt;
                self->focusHost();
                return self->m_host;
            },
            std::move(done));
    };
    // The typist's callback returns m_host right after focusHost(), whose own lookup might not
    // have answered by then. A terminal that is gone is therefore looked up before typing starts,
    // not during it.
    if (!m_services.typist.trusted() || (m_host && m_host->running())) return start(std::move(done));
    // The terminal is looked up again first (inside tmux, tmux answers off the main thread); a tmux
    // that does not answer ends the send.
    auto finish = std::make_shared<std::function<void(SendResult)>>(std::move(done));
    HostApp::lookUp(
        m_services.terminal, pid(),
        [self, start, finish](std::optional<HostApp> host) {
            if (self && !self->m_closed) self->m_host = std::move(host);
            start(std::move(*finish));
        },
        [finish] { (*finish)(SendResult::noAnswer); });
}

void SessionWidget::close() {
    if (m_closed) return;
    // Set first, so that handlers triggered by the steps below, such as move reports from the
    // panels, return at once. The panels and views stay allocated until the destructor, so their
    // accessors remain valid after closing.
    m_closed = true;
    m_statsTimer.cancel();
    m_follow.cancel();
    m_following = false;
    m_closeWork.cancel();
    m_openWork.cancel();
    m_captionWork.cancel();
    m_later.clear();
    m_dragging = false;
    if (m_brain) m_brain->stop();
    if (m_services.voice) m_services.voice->widgetClosed(*this);
    if (m_menu) m_menu->close();
    if (m_panel) {
        m_panel->hide();
        m_panel->close();
    }
    if (m_ringPanel) {
        m_ringPanel->hide();
        m_ringPanel->close();
    }
}

void SessionWidget::later(Scheduler::Duration delay, Scheduler::Callback callback) {
    // Handles of finished work are swept out at each call, which keeps the list from growing over
    // a long session.
    std::erase_if(m_later, [](const Scheduler::Handle& handle) { return !handle.pending(); });
    m_later.push_back(m_services.scheduler.after(delay, std::move(callback)));
}

void SessionWidget::showMenu(QPointF globalPosition) {
    WidgetHost* host = m_hostApp.get();
    if (!host || m_closed) return;
    std::unique_ptr<QMenu> menu = host->menu(*this);
    if (!menu) return;
    if (m_menu) m_menu->close();
    // From here the menu looks after itself: hiding deletes it, and the QPointer then turns null,
    // so close() and the next right click can test it.
    m_menu = menu.release();
    // Deleted only once its chosen action has run.
    connect(m_menu.data(), &QMenu::aboutToHide, m_menu.data(), &QObject::deleteLater);
    m_menu->popup(globalPosition.toPoint());
}

QPointF SessionWidget::pointer() const {
    return m_services.pointer ? m_services.pointer() : QPointF(QCursor::pos());
}

void SessionWidget::startDrag() {
    if (!m_hostApp || m_closed || currentSettings().locked) return;
    if (m_ring->open()) closeRing();
    m_dragging = true;
    m_pull = followStart;
    // A new drag can begin while the last one is still settling; without this two chains of ticks
    // would pull the panel at once.
    m_follow.cancel();
    m_following = true;
    m_followStart = m_services.clock.msecsSinceEpoch();
    m_followTicks = 0;
    scheduleFollow();
}

void SessionWidget::scheduleFollow() {
    // 120 ticks a second on average, on a millisecond scheduler.
    ++m_followTicks;
    // Counted from the start of the drag, not from the last tick, so rounding does not add up:
    // ticks 1, 2 and 3 fall due after 8, 17 and 25 ms. A late tick gets a shorter delay, down to
    // zero, until the schedule is met again.
    const qint64 due = m_followStart + (m_followTicks * 1000 + followRate / 2) / followRate;
    const qint64 delay = std::max<qint64>(0, due - m_services.clock.msecsSinceEpoch());
    m_follow = m_services.scheduler.after(Scheduler::Duration(delay), [this] { followTick(); });
}

void SessionWidget::endDrag() {
    // The ticks go on after the release, pulling towards the last goal until followTick() finds
    // the emoji settled.
    m_dragging = false;
}

void SessionWidget::followTick() {
    if (m_dragging) {
        const QPointF at = pointer();
        // The goal puts the emoji's centre under the pointer.
        m_dragGoal = QPointF(at.x() - m_emojiFrame.width() / 2.0, at.y() - m_emojiFrame.height() / 2.0);
    }
    m_pull = std::min(m_pull + followStep, followMax);
    const QPointF origin = m_emojiFrame.topLeft();
    // Each tick covers a share of the remaining way. At a pull of 0.3 with the goal at 200, an
    // origin of 100 moves to 130; from 199 the step gives 199.3, rounds back to 199 and counts as
    // stalled.
    const QPointF next = origin + m_pull * (m_dragGoal - origin);
    QPointF rounded(std::round(next.x()), std::round(next.y()));
    // Close to the goal a step can round away to nothing; without this the panel would stop a
    // point short and the timer would never end. It then takes the goal itself.
    const bool stalled = rounded == origin && origin != m_dragGoal;
    // While the button is held a stall takes the goal but does not settle, so the ticks keep
    // watching the pointer.
    const bool settled =
        !m_dragging && (stalled || std::hypot(next.x() - m_dragGoal.x(), next.y() - m_dragGoal.y()) < 0.5);
    if (settled || stalled) rounded = QPointF(std::round(m_dragGoal.x()), std::round(m_dragGoal.y()));
    setEmojiOrigin(rounded);
    if (settled) {
        // Cleared before relayout(), which may itself move an emoji left off the screen; later
        // moves by the window system are then heeded again.
        m_following = false;
        relayout();
        return;
    }
    // The caption stands beside the emoji and has to travel with it; otherwise the full layout
    // waits until the emoji has settled.
    if (m_captionOn) relayout();
    scheduleFollow();
}

void SessionWidget::setEmojiOrigin(QPointF origin) {
    if (m_emojiFrame.topLeft() == origin) return;
    m_emojiFrame.moveTopLeft(origin);
    placePanel();
    emit emojiFrameChanged();
}

// Moves the emoji panel to `emojiFrame`, remembering the position so that its report, which may
// come back late, is not taken for a move by someone else.
void SessionWidget::placePanel() {
    const QRect frame = whole(m_emojiFrame);
    if (m_panel->geometry() == frame) return;
    // Recorded before the geometry is set, because the move signal may be sent from inside that
    // call.
    m_requested.push_back(frame.topLeft());
    // Some requests bring no report, for example when only the size changed, so the list is
    // bounded.
    if (m_requested.size() > 256) m_requested.pop_front();
    m_panel->setGeometry(frame);
}

void SessionWidget::panelMoved() {
    if (m_closed) return;
    const QPoint at = m_panel->position();
    // Our own moves come back, in order, possibly long after a newer one was asked for.
    const auto own = std::find(m_requested.begin(), m_requested.end(), at);
    if (own != m_requested.end()) {
        // Older requests go too, since the window system may merge moves: with A, B and C
        // outstanding, a report of B drops A and B and leaves C.
        m_requested.erase(m_requested.begin(), own + 1);
        return;
    }
    // During a pull a foreign position is ignored, as the ticks go on placing the panel from
    // m_emojiFrame.
    if (m_following || at == whole(m_emojiFrame).topLeft()) return;
    // Moved by the window system (or the user through it): the emoji goes along.
    m_requested.clear();
    // The frame follows the panel here and the panel is not placed again, so the widget does not
    // fight the window manager over the position.
    m_emojiFrame.moveTopLeft(QPointF(at));
    emit emojiFrameChanged();
}

}  // namespace pippet
