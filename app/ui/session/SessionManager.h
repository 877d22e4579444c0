// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/Scheduler.h"
#include "session/SessionWidget.h"
#include "session/WidgetHost.h"
#include "shared/Catalog.h"

namespace pippet {

// Keeps exactly one session widget for every attached Claude Code process that is alive: reconciles
// the widgets with the attachment records, places new widgets along the bottom of the screen, routes
// each session event to the widget of its process and chooses the widget the hot key acts on.
// Main thread only; widgets are created and removed only by sync().
class SessionManager : public QObject {
    Q_OBJECT

public:
    static constexpr Scheduler::Duration syncInterval{3000};
    static constexpr int slotCount = 12;
    static constexpr double defaultSize = 128.0;

    // The usable area of the screen new widgets go on, in global coordinates (y down).
    using ScreenFrame = std::function<QRectF()>;

    // No timer and no widgets until start().
    SessionManager(Catalog catalog, WidgetHost& host, WidgetServices services, QObject* parent = nullptr);
    ~SessionManager() override;

    // Synchronises now and every 3 s.
    void start();
    // Creates a widget for every attached live process, deletes the records of dead processes and
    // removes the widgets whose process died or whose record is gone.
    void sync();
    // One event's user information: "kind", "pid", "detail" and whatever the widget reads.
    void handle(const QVariantMap& info);
    // Deletes the widget's attachment record and removes the widget at once.
    void detach(SessionWidget& widget);
    void applySettings();
    void touched(SessionWidget& widget);
    // Every widget's ring closes (a click elsewhere on the desktop).
    void closeRings();

    // All widgets by ascending process id.
    std::vector<SessionWidget*> ordered() const;
    SessionWidget* widget(int32_t pid) const;
    // The widget the hot key acts on: the one touched last among those whose terminal is the
    // frontmost application, else the one touched last when it still exists, else the one with the
    // highest process id.
    SessionWidget* target() const;

    // Where a new widget goes: the first of twelve slots along the bottom, right to left, whose
    // square (inset by 8) meets no widget; slot 0 when all are taken. Top-left corner.
    QPointF placement() const;
    // The primary screen's available geometry, else the first screen's.
    void setScreenFrame(ScreenFrame frame) { m_screenFrame = std::move(frame); }

    // A strict decimal 32-bit integer with an optional sign; nothing for anything else.
    static std::optional<int32_t> parsePid(const QString& text);

signals:
    // A new widget exists (after sync() stored it).
    void widgetAdded(pippet::SessionWidget* widget);
    // A widget is about to be closed and removed.
    void widgetRemoved(pippet::SessionWidget* widget);

private:
    struct LaterDelete {
        void operator()(SessionWidget* widget) const;
    };
    using WidgetPtr = std::unique_ptr<SessionWidget, LaterDelete>;

    QRectF screenFrame() const;

    std::map<int32_t, WidgetPtr> m_widgets;
    Catalog m_catalog;
    WidgetHost::Ref m_host;
    WidgetServices m_services;
    Scheduler::Handle m_timer;
    QPointer<SessionWidget> m_lastTouched;
    ScreenFrame m_screenFrame;
};

}  // namespace pippet
