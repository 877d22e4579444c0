// SPDX-License-Identifier: MIT
#include "session/SessionManager.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <set>

#include "shared/Attachment.h"
#include "shared/EventKind.h"

namespace pippet {

namespace {

constexpr double margin = 20.0;    // from the screen's right and bottom edges
constexpr double spacing = 16.0;   // between neighbouring slots
constexpr double slotInset = 8.0;  // a widget reaching only this far into a slot leaves it free

}  // namespace

void SessionManager::LaterDelete::operator()(SessionWidget* widget) const {
    if (!widget) return;
    widget->close();
    // The widget may be on the stack below us (its own menu's "Hide for This Session").
    widget->deleteLater();
}

SessionManager::SessionManager(Catalog catalog, WidgetHost& host, WidgetServices services, QObject* parent)
    : QObject(parent), m_catalog(std::move(catalog)), m_host(host.ref()), m_services(std::move(services)) {}

SessionManager::~SessionManager() {
    // No event loop may run again to take deferred deletions: close and delete at once.
    for (auto& [pid, widget] : m_widgets) {
        SessionWidget* doomed = widget.release();
        doomed->close();
        delete doomed;
    }
}

void SessionManager::start() {
    sync();
    m_timer = m_services.scheduler.every(syncInterval, [this] { sync(); });
}

void SessionManager::sync() {
    WidgetHost* host = m_host.get();
    if (!host) return;

    std::vector<Attachment> records = Attachment::all();
    // The folder lists in no particular order: new widgets take their slots by process id.
    std::stable_sort(records.begin(), records.end(),
                     [](const Attachment& a, const Attachment& b) { return a.pid < b.pid; });
    std::set<int32_t> seen;
    for (const Attachment& record : records) {
        // A record outlives its process when the app was not running; a new process that has its
        // pid since is not that session.
        const ProcessTable& processes = m_services.terminal.processes;
        if (!processes.alive(record.pid) || !record.matches(processes.startTime(record.pid))) {
            Attachment::remove(record.pid);
            continue;
        }
        seen.insert(record.pid);
        if (const auto found = m_widgets.find(record.pid); found != m_widgets.end()) {
            if (found->second->attachment() != record) found->second->setAttachment(record);
            continue;
        }
        // Stored at once, so the next new widget of this pass sees it when it looks for a free slot.
        WidgetPtr widget(new SessionWidget(record, m_catalog, placement(), host, m_services));
        SessionWidget* added = widget.get();
        m_widgets.emplace(record.pid, std::move(widget));
        emit widgetAdded(added);
    }

    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        emit widgetRemoved(it->second.get());
        it = m_widgets.erase(it);
    }
}

void SessionManager::handle(const QVariantMap& info) {
    const QVariant kindValue = info.value(QStringLiteral("kind"));
    if (kindValue.typeId() != QMetaType::QString) return;
    const auto kind = eventKindFromRaw(kindValue.toString().toStdString());
    if (!kind) return;
    const QVariant pidValue = info.value(QStringLiteral("pid"));
    if (pidValue.typeId() != QMetaType::QString) return;
    const auto pid = parsePid(pidValue.toString());
    if (!pid) return;

    // A pid without a widget reads the folder only when its record is there: events for other
    // processes cost one look-up, not a scan of every record.
    if (*kind == EventKind::attach || *kind == EventKind::detach ||
        (!m_widgets.contains(*pid) && Attachment::exists(*pid)))
        sync();
    SessionWidget* target = widget(*pid);
    if (!target) return;

    const QVariant detailValue = info.value(QStringLiteral("detail"));
    const QString detail = detailValue.typeId() == QMetaType::QString ? detailValue.toString() : QString();
    target->handle(*kind, detail, info);
}

void SessionManager::detach(SessionWidget& widget) {
    Attachment::remove(widget.pid());
    sync();
}

void SessionManager::applySettings() {
    for (auto& [pid, widget] : m_widgets) widget->applySettings();
}

void SessionManager::touched(SessionWidget& widget) {
    m_lastTouched = &widget;
}

void SessionManager::closeRings() {
    for (auto& [pid, widget] : m_widgets) widget->closeRing();
}

std::vector<SessionWidget*> SessionManager::ordered() const {
    std::vector<SessionWidget*> result;
    result.reserve(m_widgets.size());
    for (const auto& [pid, widget] : m_widgets) result.push_back(widget.get());  // the map is by pid
    return result;
}

SessionWidget* SessionManager::widget(int32_t pid) const {
    const auto found = m_widgets.find(pid);
    return found == m_widgets.end() ? nullptr : found->second.get();
}

SessionWidget* SessionManager::target() const {
    const std::optional<int32_t> front = m_services.terminal.windows.activePid();
    SessionWidget* best = nullptr;
    for (const auto& [pid, widget] : m_widgets) {
        const auto& terminal = widget->host();
        const bool candidate = terminal ? (front && terminal->pid() == *front) : !front;
        if (!candidate) continue;
        // Only a strictly later touch replaces the best so far: ties keep the lower process id.
        if (!best || widget->lastTouched() > best->lastTouched()) best = widget.get();
    }
    if (best) return best;
    if (m_lastTouched && widget(m_lastTouched->pid()) == m_lastTouched.data()) return m_lastTouched.data();
    return m_widgets.empty() ? nullptr : m_widgets.rbegin()->second.get();
}

QPointF SessionManager::placement() const {
    const WidgetHost* host = m_host.get();
    double size = host ? host->settings().size : defaultSize;
    if (!(size > 0.0)) size = defaultSize;
    const QRectF frame = screenFrame();
    auto slot = [&](int index) {
        return QPointF(frame.right() - size - margin - index * (size + spacing),
                       frame.bottom() - margin - size);
    };
    for (int index = 0; index < slotCount; ++index) {
        const QRectF inner =
            QRectF(slot(index), QSizeF(size, size)).adjusted(slotInset, slotInset, -slotInset, -slotInset);
        const bool taken = std::any_of(m_widgets.begin(), m_widgets.end(),
                                       [&](const auto& entry) { return entry.second->occupies(inner); });
        if (!taken) return slot(index);
    }
    return slot(0);
}

QRectF SessionManager::screenFrame() const {
    if (m_screenFrame) return m_screenFrame();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().constFirst();
    // With no screen at all the widgets still get a place; they show once a screen appears.
    return screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1280, 800);
}

std::optional<int32_t> SessionManager::parsePid(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace pippet
