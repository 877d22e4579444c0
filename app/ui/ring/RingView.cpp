// SPDX-License-Identifier: MIT
#include "ring/RingView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QToolTip>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "ring/GlassItem.h"
#include "ring/LiquidFlight.h"
#include "ring/RingBubble.h"
#include "ring/RingModel.h"
#include "ring/SymbolItem.h"

// Keeps the ring's bubbles and caption in step with the model and runs their animation. Model
// signals replace content or start springs, then call wake(), which runs tick() unless a frame is
// already scheduled. tick() samples every motion at one time, writes the results to the bubbles
// and caption, calls onFrame and schedules itself again while something moves. In the other
// direction, the bubbles' callbacks carry presses to the model. The QML scene is made only when
// first needed, in an engine shared by all rings.
static void initRingResources() {
    // Q_INIT_RESOURCE declares a function of the global namespace, so it can't be used inside
    // namespace pippet.
    Q_INIT_RESOURCE(ring);
}

namespace pippet {

namespace {

// One engine for every ring panel: the first ring opened pays for it, a widget never opened nothing.
QQmlEngine& sharedEngine() {
    // The application object owns the engine and deletes it; the QPointer then turns null instead
    // of dangling.
    static QPointer<QQmlEngine> engine;
    if (!engine) {
        initRingResources();
        // Both types must be registered before a QML file that imports them is loaded.
        qmlRegisterType<GlassItem>("Pippet.Ring", 1, 0, "Glass");
        qmlRegisterType<SymbolItem>("Pippet.Ring", 1, 0, "Symbol");
        engine = new QQmlEngine(QCoreApplication::instance());
    }
    return *engine;
}


}  // namespace

RingView::RingView(RingModel& model, QQuickWindow& panel, Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_panel(panel),
      m_clock(clock),
      m_scheduler(scheduler),
      m_origin(clock.msecsSinceEpoch()),
      m_micPress(scheduler),
      m_captionTextChange(Spring::fromResponse(0.15, 1.0), 1.0),
      m_sendPresence(Spring::fromResponse(0.3, 0.7)),
      m_closePresence(Spring::fromResponse(0.3, 0.7)) {
    m_micPress.onTap = [this] { m_model.onMicTap(); };
    m_micPress.onHold = [this](bool held) { m_model.onMicHold(held); };
    m_micPress.onHoldingChanged = [this] {
        // The ring may have no microphone among its items, hence the check.
        if (RingBubble* mic = bubble(RingItem::mic)) mic->setHolding(m_micPress.holding(), now());
        wake();
    };
    setGlass(QString());
    // The panel's events pass through eventFilter(), which looks for the moment it is exposed.
    m_panel.installEventFilter(this);

    connect(&m_model, &RingModel::shownChanged, this, &RingView::rebuild);
    connect(&m_model, &RingModel::itemsChanged, this, &RingView::rebuild);
    connect(&m_model, &RingModel::openChanged, this, &RingView::openChangedInModel);
    connect(&m_model, &RingModel::offsetsChanged, this, &RingView::wake);
    connect(&m_model, &RingModel::emojiCenterChanged, this, &RingView::wake);
    connect(&m_model, &RingModel::captionChanged, this, &RingView::captionMoved);
    for (auto signal : {&RingModel::usageChanged, &RingModel::loadedChanged, &RingModel::nowChanged,
                        &RingModel::pinnedChanged, &RingModel::speakerOnChanged, &RingModel::hostNameChanged})
        connect(&m_model, signal, this, &RingView::refreshContent);
    connect(&m_model, &RingModel::modelLoadingChanged, this, &RingView::refreshCaption);
    for (auto signal : {&RingModel::conversationChanged, &RingModel::micChanged})
        connect(&m_model, signal, this, [this] {
            refreshContent();
            refreshCaption();
            wake();
        });
    connect(&m_model, &RingModel::captionTextChanged, this, &RingView::refreshCaption);
    // The level needs no handler of its own, as tick() reads it when it computes the bars.
    connect(&m_model, &RingModel::levelChanged, this, &RingView::wake);
    connect(&m_model, &RingModel::hostIconChanged, this, [this] {
        refreshContent();
        emit hostIconChanged();
    });
    // Stored before the first refresh, so the text already there does not count as new and
    // cross-fade.
    m_captionModelText = m_model.captionText();
    refreshCaption();
}

RingView::~RingView() {
    // The scheduled frame captures this view and must not run after it.
    m_wake.cancel();
    // The scene goes before the bubbles it reads, which are children of this object and are
    // deleted later, by the QObject destructor.
    delete m_root;
}

double RingView::now() const {
    // Seconds since this view was made: an origin of 1000 ms and a clock at 2500 ms give 1.5.
    return double(m_clock.msecsSinceEpoch() - m_origin) / 1000.0;
}

void RingView::setGlass(const QString& glass) {
    m_glass = glass;
    // The names "dark" and "light" decide by themselves; any other follows the desktop's window
    // colour, so a grey of lightness 32 is dark and one of 240 is light.
    const bool dark = glass == QLatin1String("dark") ||
                      (glass != QLatin1String("light") &&
                       QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    m_dark = dark;
    emit paletteChanged();
}

QColor RingView::accent() const {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor RingView::primary() const {
    return m_dark ? QColor(245, 245, 247) : QColor(28, 28, 30);
}

QColor RingView::secondary() const {
    return m_dark ? QColor(235, 235, 245, 160) : QColor(60, 60, 67, 165);
}

QString RingView::fontFamily() const {
    return QGuiApplication::font().family();
}

QImage RingView::hostIcon() const {
    // Gives a null image when the variant holds none.
    return m_model.hostIcon().value<QImage>();
}

bool RingView::open() const {
    return m_model.open();
}

RingBubble* RingView::bubble(RingItem item) const {
    const auto found = std::find_if(m_bubbles.begin(), m_bubbles.end(),
                                    [item](const RingBubble* bubble) { return bubble->ringItem() == item; });
    return found == m_bubbles.end() ? nullptr : *found;
}

QList<QObject*> RingView::bubbleObjects() const {
    QList<QObject*> list;
    for (RingBubble* bubble : m_bubbles) list.append(bubble);
    return list;
}

// Does its work once. After a failure m_root stays null, so the next call tries again.
void RingView::ensureScene() {
    if (m_root) return;
    QQmlEngine& engine = sharedEngine();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/ring/RingView.qml")));
    // Passed as an initial property, so the scene's bindings find the ring from their first
    // evaluation.
    QObject* object = component.createWithInitialProperties({{QStringLiteral("ring"), QVariant::fromValue<QObject*>(this)}});
    m_root = qobject_cast<QQuickItem*>(object);
    // Covers both a failed creation, where object is null, and a root that is not an item, which
    // is deleted here.
    if (!m_root) {
        qWarning("Pippet: ring view: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    // The engine's collector must leave the scene alone, as the destructor deletes it.
    QQmlEngine::setObjectOwnership(m_root, QQmlEngine::CppOwnership);
    // Sets only the visual parent, which does not own the item.
    m_root->setParentItem(m_panel.contentItem());
}

void RingView::rebuild() {
    const QList<RingItem>& items = m_model.items();
    // The order counts too: the same items in another order get new bubbles.
    bool same = int(m_bubbles.size()) == items.size();
    for (std::size_t i = 0; same && i < m_bubbles.size(); ++i) same = m_bubbles[i]->ringItem() == items[int(i)];
    // Shown again while still on screen (the ring reopened while it closes): the bubbles stay where
    // they fly, and the opening turns them back from there.
    if (same && m_model.shown() && m_motion.shown() && m_motion.count() == items.size()) return;
    // A press under way ends here, as its bubble is about to be reset or replaced.
    m_micPress.reset();
    // Cancels the waiting help text, whose callback holds a plain pointer to a bubble that may be
    // deleted below.
    if (m_helpBubble) hovered(m_helpBubble, false);
    // A hidden ring counts no bubbles, though m_bubbles keeps its objects for the next opening.
    m_motion.setShown(m_model.shown(), m_model.shown() ? int(items.size()) : 0);
    const double t = now();
    // The same bubbles come back at the next opening, only hidden meanwhile: making their views
    // anew each time would cost the opening's first frame and feed the QML engine's collector.
    if (same) {
        for (RingBubble* bubble : m_bubbles) {
            bubble->reset(t);
            bubble->setContent(RingContent::bubble(bubble->ringItem(), m_model), t);
        }
        if (m_model.shown() && !m_bubbles.empty()) ensureScene();
        // The model may already be open by now, so the opening starts here as well as in
        // openChangedInModel(). It comes after setShown(), which tells the motion how many bubbles
        // there are.
        if (m_model.open()) m_motion.setOpen(true, t);
        tick();
        return;
    }
    // Kept aside until QML has been told of the new list, since its views still read the old
    // bubbles.
    std::vector<RingBubble*> old = std::move(m_bubbles);
    m_bubbles.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* bubble = new RingBubble(items[i], i, this);
        // Set before setContent() below, along with the other callbacks. They capture this view,
        // which is the bubble's parent and so outlives it in normal teardown.
        bubble->now = [this] { return now(); };
        bubble->onMotion = [this] { wake(); };
        bubble->onHover = [this, bubble](bool on) { hovered(bubble, on); };
        const RingItem item = items[i];
        if (item == RingItem::mic) {
            // The microphone reports both ends of a press, so that m_micPress can tell a tap from
            // a hold. The others act on release alone.
            bubble->onPress = [this] { m_micPress.press(); };
            bubble->onRelease = [this] { m_micPress.release(); };
        } else {
            bubble->onRelease = [this, item] {
                switch (item) {
                    case RingItem::focus:
                        m_model.onFocus();
                        break;
                    case RingItem::speaker:
                        m_model.onSpeaker();
                        break;
                    case RingItem::pin:
                        m_model.onPin();
                        break;
                    case RingItem::settings:
                        m_model.onSettings();
                        break;
                    default:
                        break;
                }
            };
        }
        // A new bubble's first content applies without a transition.
        bubble->setContent(RingContent::bubble(item, m_model), t);
        m_bubbles.push_back(bubble);
    }
    if (m_model.shown() && !m_bubbles.empty()) ensureScene();
    if (m_model.open()) m_motion.setOpen(true, t);
    emit bubblesChanged();
    // The views of the old bubbles go first; the bubbles they read follow.
    for (RingBubble* gone : old) gone->deleteLater();
    // Not wake(), which would leave the bubbles unplaced if a frame was already scheduled.
    tick();
}

void RingView::openChangedInModel() {
    // Help text must not outlast the open ring, even if the pointer stays where it is.
    if (!m_model.open() && m_helpBubble) hovered(m_helpBubble, false);
    m_motion.setOpen(m_model.open(), now());
    emit openChanged();
    wake();
}

void RingView::captionMoved() {
    // The caption can appear without any bubble having made the scene.
    if (m_model.caption()) ensureScene();
    m_motion.setCaption(m_model.caption(), now());
    wake();
}

void RingView::refreshContent() {
    const double t = now();
    // Bubbles whose content is unchanged return early, so refreshing all of them for any signal
    // starts no needless transition.
    for (RingBubble* bubble : m_bubbles) bubble->setContent(RingContent::bubble(bubble->ringItem(), m_model), t);
    wake();
}

void RingView::refreshCaption() {
    const CaptionContent content = RingContent::caption(m_model);
    // Several signals lead here; equal content must not restart the springs below.
    if (content == m_captionContent) return;
    const double t = now();
    // Only a change of the text itself cross-fades; a placeholder that follows the microphone
    // simply changes.
    const bool newText = m_model.captionText() != m_captionModelText;
    if (newText) {
        m_captionModelText = m_model.captionText();
        // Taken before m_captionContent is replaced, as it is what fades out.
        m_previousCaption = m_captionContent;
        m_captionTextChange.animate(0.0, 1.0, t);
    }
    // Animated only when the flag flips: from false to true the button's presence runs towards 1,
    // and back towards 0.
    if (content.canSend != m_captionContent.canSend) m_sendPresence.animateTo(content.canSend ? 1.0 : 0.0, t);
    if (content.canClose != m_captionContent.canClose) m_closePresence.animateTo(content.canClose ? 1.0 : 0.0, t);
    m_captionContent = content;
    emit captionContentChanged();
    // The cross-fade's first frame comes with the new text, never the new text alone.
    if (newText) {
        // wake() does nothing while a frame is pending, which would leave the old blend value, 1
        // when at rest, beside the new text.
        tick();
    } else {
        wake();
    }
}

bool RingView::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event still goes on to the panel through the base class.
    if (watched == &m_panel && event->type() == QEvent::Expose && m_panel.isExposed()) onExposed();
    return QObject::eventFilter(watched, event);
}

void RingView::background() {
    if (m_model.open()) m_model.onBackground();
}

void RingView::captionTap() {
    // Read at the moment of the click: only a caption that can send reacts.
    if (RingContent::caption(m_model).canSend) m_model.onCaptionTap();
}

void RingView::captionClose() {
    m_model.onCaptionClose();
}

void RingView::hovered(RingBubble* bubble, bool on) {
    if (on) {
        // Moves over the same bubble keep the wait.
        if (m_helpBubble == bubble && (m_help.pending() || QToolTip::isVisible())) return;
        m_helpBubble = bubble;
        m_help = m_scheduler.after(helpDelay, [this, bubble] {
            // Both the open state and the text are read when the delay ends, as either may have
            // changed since the pointer came.
            if (m_model.open() && !bubble->help().isEmpty()) QToolTip::showText(QCursor::pos(), bubble->help());
        });
        return;
    }
    // When the pointer goes from one bubble to the next, the new one may report first. The late
    // leave of the old one must not cancel the new wait.
    if (m_helpBubble != bubble) return;
    m_help.cancel();
    m_helpBubble = nullptr;
    QToolTip::hideText();
}

// Tells tick() to go on while the voice shows, even with every spring at rest. A microphone state
// without its bubble, or a recording without a caption on screen, needs no frames.
bool RingView::voiceActive() const {
    const bool micMoves = m_model.mic() != MicState::idle && bubble(RingItem::mic) != nullptr;
    const bool dotPulses = m_captionContent.recording && m_caption.rect.has_value();
    return micMoves || dotPulses;
}

void RingView::wake() {
    // Changes that come while a frame is pending share it. Otherwise the frame runs inside this
    // call, so callers change their state first.
    if (!m_wake.pending()) tick();
}

void RingView::tick() {
    // rebuild() and refreshCaption() call this directly; a frame left pending would start a second
    // chain beside the one scheduled below.
    m_wake.cancel();
    // One time for the whole frame, so bubbles and caption move in step.
    const double t = now();
    m_time = t;
    const QPointF centre = m_model.emojiCenter();
    const bool interactive = m_model.open();
    const RingOffsets& offsets = m_model.offsets();
    bool moving = m_motion.moving(t);
    for (std::size_t i = 0; i < m_bubbles.size(); ++i) {
        RingBubble* bubble = m_bubbles[i];
        const RingMotion::Bubble state = m_motion.bubble(int(i), t);
        // An item without an offset sits on the emoji's centre.
        const QSizeF offset = offsets.value(bubble->ringItem(), QSizeF(0.0, 0.0));
        const LiquidFlight flight{state.t, offset, state.closing};
        if (bubble->ringItem() == RingItem::mic) {
            const MicState mic = m_model.mic();
            // In the other states the last bars stay as they are.
            if (mic == MicState::listening || mic == MicState::recording) {
                QVariantList bars;
                for (int bar = 0; bar < 5; ++bar)
                    bars.append(RingContent::barHeight(bar, m_model.level(), mic == MicState::recording, t));
                // Before setFrame(), which reports the bars along with the light and the press.
                bubble->setBars(bars);
            }
        }
        // A centre of (100, 100) and an offset of (0, -80) put the bubble at (100, 20); the flight
        // then shifts and scales it from there.
        bubble->setFrame(centre + QPointF(offset.width(), offset.height()), state.opacity, flight, interactive, t);
        moving = moving || bubble->moving(t);
    }
    const RingMotion::Caption caption = m_motion.caption(t);
    const double send = m_sendPresence.value(t);
    const double close = m_closePresence.value(t);
    const double textChange = std::clamp(m_captionTextChange.value(t), 0.0, 1.0);
    // Exact comparison, so a caption at rest sends nothing to QML however often this runs.
    if (caption.rect != m_caption.rect || caption.opacity != m_caption.opacity || caption.scale != m_caption.scale ||
        send != m_sendShown || close != m_closeShown || textChange != m_captionTextShown) {
        m_caption = caption;
        m_sendShown = send;
        m_closeShown = close;
        m_captionTextShown = textChange;
        emit captionFrameChanged();
    }
    moving = moving || m_sendPresence.isMoving(t) || m_closePresence.isMoving(t) || m_captionTextChange.isMoving(t);
    // Only the voice's pulses and bars follow the time.
    if (voiceActive()) emit timeChanged();
    // Comes once every value is written, so a callback that asks for shape() gets this frame's
    // outline.
    onFrame();
    // With everything at rest the chain ends here, and the next wake() starts it again.
    if (moving || voiceActive()) m_wake = m_scheduler.after(frameInterval, [this] { tick(); });
}

// Joins the outlines of what is visible at this frame, using the same centre, scale and shift that
// QML reads.
QRegion RingView::shape() const {
    QRegion region;
    const double half = RingBubble::side / 2.0;
    for (const RingBubble* bubble : m_bubbles) {
        // Bubbles of a hidden ring are kept, but take no part in the region.
        if (bubble->opacity() <= 0.0) continue;
        const QRectF local = bubble->transform().mapRect(QRectF(0.0, 0.0, RingBubble::side, RingBubble::side));
        // The local rectangle starts at the corner, so half a side comes off the centre: around
        // (100, 100) an unscaled bubble spans 71 to 129.
        const QRectF placed = local.translated(bubble->center() - QPointF(half, half));
        // toAlignedRect() rounds outwards, so partly covered pixels at the edge are kept.
        region += QRegion(placed.toAlignedRect(), QRegion::Ellipse);
    }
    // The rectangle is optional and is read unchecked below, so captionVisible() has to imply that
    // it is set.
    if (captionVisible()) {
        const QRectF rect = *m_caption.rect;
        const QPointF middle = rect.center();
        const QSizeF size = rect.size() * m_caption.scale;
        // Scaled about its middle: 200 by 40 at 0.9 becomes 180 by 36. The corners stay square
        // here.
        region += QRectF(middle - QPointF(size.width() / 2.0, size.height() / 2.0), size).toAlignedRect();
    }
    return region;
}

}  // namespace pippet
