// SPDX-License-Identifier: MIT
#include "app/DebugProbe.h"

#include <time.h>

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "emotion/EmojiView.h"
#include "emotion/FrameStore.h"
#include "ring/RingBubble.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"
#include "voice/VoiceInput.h"
#include "voice/WAV.h"

namespace pippet {

namespace {

// Searches depth first through the visual children (`childItems()`, not QObject children), testing
// the item itself before what lies below it, so the first match in that order wins. A null item is
// handed straight back, so a caller may pass a root that does not exist and gets null, as when
// nothing matches.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item || item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The ring as drawn: each bubble's centre on screen and the figure its view shows.
QJsonObject ringOf(SessionWidget& widget) {
    RingView& view = widget.ringView();
    // Bubble centres are relative to the ring's panel, so its screen position is added to each:
    // with the panel at (100, 200), a centre of (30, 40) is reported as (130, 240).
    const QPointF panel = widget.ringPanel().position();
    QJsonArray bubbles;
    for (const RingBubble* bubble : view.bubbles()) {
        // The bubble's own value is only the fallback. When the scene has an item named "value-"
        // plus the bubble's item, the text that item holds replaces it, so the report follows the
        // drawing rather than the model.
        QString shown = bubble->value();
        if (QQuickItem* text = findItem(view.root(), QStringLiteral("value-") + bubble->item()))
            shown = text->property("text").toString();
        const QPointF centre = panel + bubble->center();
        bubbles.append(QJsonObject{{QStringLiteral("item"), bubble->item()},
                                   {QStringLiteral("x"), centre.x()},
                                   {QStringLiteral("y"), centre.y()},
                                   {QStringLiteral("opacity"), bubble->opacity()},
                                   {QStringLiteral("value"), shown}});
    }
    const QRect frame = widget.ringPanel().geometry();
    return QJsonObject{{QStringLiteral("shown"), widget.ring().shown()},
                       {QStringLiteral("moving"), view.animating()},
                       {QStringLiteral("frame"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}},
                       {QStringLiteral("transcript"), QString::fromStdString(widget.attachment().transcript)},
                       {QStringLiteral("panelVisible"), widget.ringPanel().isVisible()},
                       {QStringLiteral("panel"), qint64(widget.ringPanel().winId())},
                       {QStringLiteral("emoji"), qint64(widget.panel().winId())},
                       {QStringLiteral("bubbles"), bubbles},
                       // The caption as drawn: its text or placeholder, empty while it is hidden.
                       {QStringLiteral("caption"), view.captionVisible() ? view.captionText() : QString()}};
}

// Monotonic time does not jump when the wall clock is set, and other processes on the machine can
// read the same clock, so a test can subtract its own reading from a logged one.
qint64 monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiplication: 12 s and 345 ns give 12000000345,
    // which would overflow 32 bits.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// These names are the replies `Send` puts on the bus, so a caller depends on their spelling.
// `noWindow` leaves the switch and shares the final return, and with no default case the compiler
// can warn when an enumerator is added and not handled.
QString resultName(SendResult result) {
    switch (result) {
        case SendResult::sent:
            return QStringLiteral("sent");
        case SendResult::noPermission:
            return QStringLiteral("noPermission");
        case SendResult::noAnswer:
            return QStringLiteral("noAnswer");
        case SendResult::noWindow:
            break;
    }
    return QStringLiteral("noWindow");
}

// Which clip the scene graph took over last, and which one was last reported on screen. Written on
// the render thread (while the main thread waits during synchronisation, or on the main thread
// itself with the basic render loop).
struct FaceWatch {
    // Both fields hold a clip's address for comparison only and never dereference it. They are
    // atomic because the render thread may write what another thread touches.
    std::atomic<const void*> synced{nullptr};
    std::atomic<const void*> reported{nullptr};
};

}  // namespace

// Only the exact value "1" turns the probe on; unset, empty, "0" or "true" leave it off.
bool DebugProbe::wanted() {
    return qEnvironmentVariable("PIPPET_DEBUG") == QLatin1String("1");
}

DebugProbe::DebugProbe(SessionManager& sessions, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_sessions(sessions), m_bus(std::move(bus)) {
    // Widgets that exist already will not be announced by `widgetAdded`, so they are hooked up
    // here; later ones arrive through the signal.
    for (SessionWidget* widget : m_sessions.ordered()) watch(widget);
    connect(&m_sessions, &SessionManager::widgetAdded, this, &DebugProbe::watch);
#ifdef PIPPET_TEST_PROBE
    // Exporting all slots makes every public slot callable from the bus, so a slot added to the
    // class becomes part of the interface. Without a bus connection the lines on standard error
    // still work.
    if (m_bus.isConnected())
        m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAllSlots);
#endif
}

void DebugProbe::watch(SessionWidget* widget) {
    // Shared by the lambdas below, so it lives as long as any connection that holds it. Each
    // widget gets its own, which keeps one widget's clip from hiding another's.
    auto state = std::make_shared<FaceWatch>();
    EmojiView* view = &widget->emojiView();
    QQuickWindow* panel = &widget->panel();
    // Copied here so that the lambda run on the render thread need not touch the widget.
    const int pid = widget->pid();
    connect(&widget->ring(), &RingModel::captionTextChanged, this, [widget, pid] {
        std::fprintf(stderr, "pippet-debug caption pid=%d t=%lld text=%s\n", pid,
                     static_cast<long long>(monotonicNanoseconds()),
                     qPrintable(widget->ring().captionText()));
    });
    if (view->presentsDirectly()) {
        // The picture is on its way to the X server once presented.
        connect(view, &EmojiView::presented, this, [this, state, view, pid] {
            // `exchange` returns the clip reported before, so presenting the same one again logs
            // nothing: presents of A, A, B, A give three lines, for A, B and A. A view without a
            // clip is skipped.
            const void* clip = view->lastClip().get();
            if (!clip || state->reported.exchange(clip) == clip) return;
            logFace(pid, monotonicNanoseconds());
        });
        return;
    }
    // The direct connection makes this run during synchronisation, while the view's clip is the
    // one going into the frame. The probe lives on another thread than a threaded render loop, so
    // a default connection would be queued and could read a later clip.
    connect(
        panel, &QQuickWindow::beforeSynchronizing, this,
        [state, view] { state->synced.store(view->lastClip().get()); }, Qt::DirectConnection);
    connect(
        panel, &QQuickWindow::frameSwapped, this,
        [this, state, pid] {
            // Uses the clip noted at synchronisation, not the view's present one, since the main
            // thread may have moved on while this frame was being drawn.
            const void* clip = state->synced.load();
            if (!clip || state->reported.exchange(clip) == clip) return;
            // Taken before the hop to the main thread, so time spent waiting in the event queue
            // does not count towards the face's delay.
            const qint64 time = monotonicNanoseconds();
            // `logFace` looks the widget up in the session manager, which must not happen on the
            // render thread, so the call is queued to the probe's own thread.
            QMetaObject::invokeMethod(
                this, [this, pid, time] { logFace(pid, time); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void DebugProbe::logFace(int pid, qint64 time) const {
    // Looked up again by process id because the widget may have gone between the frame and a
    // queued call; then no line is written.
    const SessionWidget* widget = m_sessions.widget(pid);
    if (!widget) return;
    std::fprintf(stderr, "pippet-debug face pid=%d id=%s t=%lld\n", pid, qPrintable(widget->currentId()),
                 static_cast<long long>(time));
}

// `terminal` is 0 when the widget has no host, `size` is the width alone, and `shown` is true once
// the view has a clip. The outer `caption` is the ring model's text, empty while captions are off,
// whereas the one inside `ring` is what the view draws.
QString DebugProbe::Widgets() const {
    QJsonArray list;
    for (SessionWidget* widget : m_sessions.ordered()) {
        const QRectF frame = widget->emojiFrame();
        list.append(QJsonObject{
            {QStringLiteral("pid"), widget->pid()},
            {QStringLiteral("face"), widget->currentId()},
            {QStringLiteral("shown"), widget->emojiView().lastClip() != nullptr},
            {QStringLiteral("x"), frame.x()},
            {QStringLiteral("y"), frame.y()},
            {QStringLiteral("size"), frame.width()},
            {QStringLiteral("terminal"), widget->host() ? widget->host()->pid() : 0},
            {QStringLiteral("ringOpen"), widget->ring().open()},
            {QStringLiteral("topmost"), widget->panel().flags().testFlag(Qt::WindowStaysOnTopHint)},
            {QStringLiteral("ring"), ringOf(*widget)},
            {QStringLiteral("mic"), static_cast<int>(widget->ring().mic())},
            {QStringLiteral("caption"), widget->captionOn() ? widget->ring().captionText() : QString()},
        });
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString DebugProbe::Send(int pid, const QString& text, bool submit) {
    SessionWidget* widget = m_sessions.widget(pid);
    if (!widget) return QStringLiteral("noWidget");
    // From here the value returned by the slot is not sent; the caller waits for the reply made in
    // the callback. The unknown-widget answer above comes before this, so it goes out as an
    // ordinary return value.
    setDelayedReply(true);
    // The call and its connection can be asked for only while the slot runs, so both are copied
    // into the callback, which may run later.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    widget->send(text, submit,
                 [call, bus](SendResult result) mutable { bus.send(call.createReply(resultName(result))); });
    // Discarded, because the reply is delayed.
    return {};
}

void DebugProbe::watchStore(FrameStore& store) {
    connect(&store, &FrameStore::clipDecoded, this,
            [](const QString& id) { std::fprintf(stderr, "pippet-debug decode id=%s\n", qPrintable(id)); });
}

void DebugProbe::watchVoice(VoiceInput& input) {
    // The initialiser copies the owner's callback before the assignment replaces it. It is called
    // without a check, so it must be set beforehand, and watching the same input twice would log
    // each phrase twice.
    input.onUtterance = [owner = input.onUtterance](const QByteArray& wav, const QString& heard) {
        // Length is the bytes after the WAV header at 32000 per second: 64000 bytes of audio print
        // as 2.00. Data shorter than the header counts as 0 rather than a negative length.
        std::fprintf(stderr, "pippet-debug phrase seconds=%.2f t=%lld heard=%s\n",
                     std::max<qsizetype>(0, wav.size() - WAV::headerSize) / 32000.0,
                     static_cast<long long>(monotonicNanoseconds()), qPrintable(heard));
        owner(wav, heard);
    };
    input.onRecognizerLoaded = [owner = input.onRecognizerLoaded](const QString& locale, bool loaded,
                                                                  const std::optional<VoiceError>& error) {
        std::fprintf(stderr, "pippet-debug recognizer locale=%s loaded=%d%s%s\n", qPrintable(locale),
                     loaded ? 1 : 0, error ? " error=" : "", error ? qPrintable(error->message) : "");
        owner(locale, loaded, error);
    };
    input.onFailed = [owner = input.onFailed](const VoiceError& error) {
        std::fprintf(stderr, "pippet-debug capture failed=%s\n", qPrintable(error.message));
        owner(error);
    };
}

void DebugProbe::watchPlugin(PluginSetup& plugin) {
    m_plugin = &plugin;
    auto log = [](const PluginSetup::State& state) {
        std::fprintf(stderr, "pippet-debug plugin state=%s text=%s\n", qPrintable(state.name()),
                     qPrintable(state.message()));
    };
    // `stateChanged` reports only later changes, so the state at the start is logged by hand.
    log(plugin.state());
    connect(&plugin, &PluginSetup::stateChanged, this, log);
}

void DebugProbe::watchUpdater(Updater& updater) {
    m_updater = &updater;
    // Reads the updater afresh at each call instead of taking the state from the signal. The
    // captured reference stays good because the connection ends when the updater is destroyed.
    auto log = [&updater] {
        std::fprintf(stderr, "pippet-debug update state=%s text=%s version=%s\n", qPrintable(updater.state().name()),
                     qPrintable(updater.state().text),
                     qPrintable(updater.release() ? updater.release()->version : QString()));
    };
    log();
    connect(&updater, &Updater::stateChanged, this, log);
}

// Answers with the state as it stands when `check` returns; states reached afterwards appear as
// lines from `watchUpdater`. Without an updater to watch the answer is "none".
QString DebugProbe::CheckForUpdates() {
    if (!m_updater) return QStringLiteral("none");
    m_updater->check(true);
    return m_updater->state().name();
}

QString DebugProbe::InstallUpdate() {
    if (!m_updater) return QStringLiteral("none");
    m_updater->install();
    return m_updater->state().name();
}

QString DebugProbe::InstallPlugin() {
    if (!m_plugin) return QStringLiteral("none");
    // The reply does not tell how the run ends; follow the plugin state lines for that.
    m_plugin->ensure(true);
    return QStringLiteral("queued");
}

QString DebugProbe::OpenSettings() {
    // Until `watchSettings` has been called this is an empty function, and the answer is still
    // "opened".
    m_openSettings();
    return QStringLiteral("opened");
}

namespace {

// The texts of `window` that do not fit where they are shown, named or not: a label or button
// narrower than its text, a wrapped label shorter than its lines, a sidebar row narrower than its
// title, anything reaching past the window's side.
QJsonArray clippedTexts(QWidget& window) {
    QJsonArray clipped;
    const QRect inside = window.rect();
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        QString text;
        bool fits = true;
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            text = button->text();
            // A button without text, such as one showing only an icon, cannot have its text cut
            // off, so its width is not tested.
            fits = text.isEmpty() || button->width() >= button->sizeHint().width();
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            text = label->text();
            if (text.isEmpty()) continue;
            // A wrapped label can always be narrower than its text, so what matters is whether its
            // height holds the lines that its present width leads to.
            fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                     : label->width() >= label->sizeHint().width();
        } else if (auto* list = qobject_cast<QListWidget*>(child)) {
            for (int row = 0; row < list->count(); ++row) {
                const QListWidgetItem* item = list->item(row);
                // Title, icon and a fixed 16 pixels: a 120 pixel title with a 20 pixel icon needs
                // 156, so a 150 pixel row is reported. Rows are judged one by one, and the list
                // itself skips the side check below.
                const int needed = list->fontMetrics().horizontalAdvance(item->text()) + list->iconSize().width() + 16;
                if (list->visualItemRect(item).width() < needed) clipped.append(item->text());
            }
            continue;
        } else {
            continue;
        }
        // In the window's own coordinates. `right()` is the last pixel inside on both rectangles,
        // so touching the edge still fits: in a 600 pixel window, a child at 500 may be 100 wide
        // but not 101.
        const QRect shown(child->mapTo(&window, QPoint(0, 0)), child->size());
        // Panes scroll up and down, never sideways.
        if (!fits || shown.left() < inside.left() || shown.right() > inside.right()) clipped.append(text);
    }
    return clipped;
}

}  // namespace

QString DebugProbe::SettingsWindow() const {
    int windows = 0;
    // Counted by object name among all top-level widgets, independently of the window the callback
    // knows, so a second settings window would show up as 2.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("settingsWindow")) ++windows;
    QJsonObject result{{QStringLiteral("windows"), windows}};
    QWidget* window = m_settingsWindow();
    // Before the window is made the result holds the count alone, so a reader must not expect the
    // other keys.
    if (!window) return QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
    result.insert(QStringLiteral("visible"), window->isVisible());
    result.insert(QStringLiteral("active"), window->isActiveWindow());
    // A pane still fading in carries an effect that is on; a folded part keeps its own, switched off.
    bool settled = true;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->graphicsEffect() && child->graphicsEffect()->isEnabled()) settled = false;
    result.insert(QStringLiteral("settled"), settled);
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    result.insert(QStringLiteral("rect"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
    QJsonArray controls;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Names starting with "qt_" belong to parts Qt creates inside its own widgets, such as the
        // editor in a spin box; they would only repeat their owner.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")) ||
            !child->isVisible())
            continue;
        const QPoint at = child->mapToGlobal(QPoint(0, 0));
        QJsonObject control{{QStringLiteral("name"), child->objectName()},
                            {QStringLiteral("class"), QString::fromLatin1(child->metaObject()->className())},
                            {QStringLiteral("rect"), QJsonArray{at.x(), at.y(), child->width(), child->height()}},
                            {QStringLiteral("enabled"), child->isEnabled()}};
        // Never the text of a masked field.
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            control.insert(QStringLiteral("checked"), button->isChecked());
            control.insert(QStringLiteral("text"), button->text());
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(child)) {
            control.insert(QStringLiteral("value"), slider->value());
        } else if (auto* spin = qobject_cast<QSpinBox*>(child)) {
            control.insert(QStringLiteral("value"), spin->value());
        } else if (auto* box = qobject_cast<QComboBox*>(child)) {
            control.insert(QStringLiteral("value"), box->currentData().toString());
            control.insert(QStringLiteral("text"), box->currentText());
            control.insert(QStringLiteral("count"), box->count());
        } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            if (edit->echoMode() == QLineEdit::Normal) control.insert(QStringLiteral("text"), edit->text());
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            control.insert(QStringLiteral("text"), label->text());
        } else if (auto* list = qobject_cast<QListWidget*>(child)) {
            QJsonArray rows;
            for (int row = 0; row < list->count(); ++row) {
                const QRect item = list->visualItemRect(list->item(row));
                // Item rectangles are relative to the viewport, not to the list, whose frame would
                // shift them. A test can click a row at these screen coordinates.
                const QPoint corner = list->viewport()->mapToGlobal(item.topLeft());
                rows.append(QJsonArray{corner.x(), corner.y(), item.width(), item.height()});
            }
            control.insert(QStringLiteral("rows"), rows);
            // The current row counts from 0 and is -1 when there is none.
            control.insert(QStringLiteral("value"), list->currentRow());
        }
        controls.append(control);
    }
    result.insert(QStringLiteral("controls"), controls);
    // Goes over the whole window again, since texts in unnamed widgets, which the controls leave
    // out, can be cut off too.
    result.insert(QStringLiteral("clipped"), clippedTexts(*window));
    return QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
}

}  // namespace pippet
