// SPDX-License-Identifier: MIT
#include "app/DebugProbe.h"

#include <time.h>

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>

#include "emotion/EmojiView.h"
#include "ring/RingBubble.h"
#include "ring/RingModel.h"
#include "ring/RingView.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"

namespace pippet {

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item || item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The ring as drawn: each bubble's centre on screen and the figure its view shows.
QJsonObject ringOf(SessionWidget& widget) {
    RingView& view = widget.ringView();
    const QPointF panel = widget.ringPanel().position();
    QJsonArray bubbles;
    for (const RingBubble* bubble : view.bubbles()) {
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

qint64 monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString resultName(SendResult result) {
    switch (result) {
        case SendResult::sent:
            return QStringLiteral("sent");
        case SendResult::noPermission:
            return QStringLiteral("noPermission");
        case SendResult::noWindow:
            break;
    }
    return QStringLiteral("noWindow");
}

// Which clip the scene graph took over last, and which one was last reported on screen. Written on
// the render thread (while the main thread waits during synchronisation, or on the main thread
// itself with the basic render loop).
struct FaceWatch {
    std::atomic<const void*> synced{nullptr};
    std::atomic<const void*> reported{nullptr};
};

}  // namespace

bool DebugProbe::wanted() {
    return qEnvironmentVariable("PIPPET_DEBUG") == QLatin1String("1");
}

DebugProbe::DebugProbe(SessionManager& sessions, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_sessions(sessions), m_bus(std::move(bus)) {
    for (SessionWidget* widget : m_sessions.ordered()) watch(widget);
    connect(&m_sessions, &SessionManager::widgetAdded, this, &DebugProbe::watch);
#ifdef PIPPET_TEST_PROBE
    if (m_bus.isConnected())
        m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAllSlots);
#endif
}

void DebugProbe::watch(SessionWidget* widget) {
    auto state = std::make_shared<FaceWatch>();
    EmojiView* view = &widget->emojiView();
    QQuickWindow* panel = &widget->panel();
    const int pid = widget->pid();
    connect(
        panel, &QQuickWindow::beforeSynchronizing, this,
        [state, view] { state->synced.store(view->lastClip().get()); }, Qt::DirectConnection);
    connect(
        panel, &QQuickWindow::frameSwapped, this,
        [this, state, pid] {
            const void* clip = state->synced.load();
            if (!clip || state->reported.exchange(clip) == clip) return;
            const qint64 time = monotonicNanoseconds();
            QMetaObject::invokeMethod(
                this, [this, pid, time] { logFace(pid, time); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void DebugProbe::logFace(int pid, qint64 time) const {
    const SessionWidget* widget = m_sessions.widget(pid);
    if (!widget) return;
    std::fprintf(stderr, "pippet-debug face pid=%d id=%s t=%lld\n", pid, qPrintable(widget->currentId()),
                 static_cast<long long>(time));
}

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
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    widget->send(text, submit,
                 [call, bus](SendResult result) mutable { bus.send(call.createReply(resultName(result))); });
    return {};
}

void DebugProbe::watchPlugin(PluginSetup& plugin) {
    m_plugin = &plugin;
    auto log = [](const PluginSetup::State& state) {
        std::fprintf(stderr, "pippet-debug plugin state=%s text=%s\n", qPrintable(state.name()),
                     qPrintable(state.message()));
    };
    log(plugin.state());
    connect(&plugin, &PluginSetup::stateChanged, this, log);
}

void DebugProbe::watchUpdater(Updater& updater) {
    m_updater = &updater;
    auto log = [&updater] {
        std::fprintf(stderr, "pippet-debug update state=%s text=%s version=%s\n", qPrintable(updater.state().name()),
                     qPrintable(updater.state().text),
                     qPrintable(updater.release() ? updater.release()->version : QString()));
    };
    log();
    connect(&updater, &Updater::stateChanged, this, log);
}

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
    m_plugin->ensure(true);
    return QStringLiteral("queued");
}

}  // namespace pippet
