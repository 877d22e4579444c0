// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/Scheduler.h"
#include "shared/Catalog.h"
#include "shared/EventKind.h"
#include "shared/Settings.h"

namespace pippet {

// Decides which face one session widget shows: a base state that follows the session, short timed
// overlays above it (emotions, pictures, a failed tool, waking), idle faces, and a listening face.
// Main thread only. Faces are named by catalogue id through `display`; nothing is drawn here.
class Brain {
public:
    struct Base {
        enum class Kind { tool, idle, sleeping, thinking, question, done, error };
        Kind kind = Kind::idle;
        QString category;  // tool only: "edit", "bash", "web", "agent" or "read"

        static Base of(Kind kind) { return {kind, {}}; }
        static Base tool(const QString& category) { return {Kind::tool, category}; }
        bool operator==(const Base&) const = default;
        // Idle, sleeping, question, done and error; thinking and tools are working states.
        bool resting() const { return kind != Kind::tool && kind != Kind::thinking; }
    };

    struct Overlay {
        QString id;
        qint64 until = 0;  // milliseconds since the epoch
        bool icon = false;
        bool operator==(const Overlay&) const = default;
    };

    struct Queued {
        QString id;
        double seconds = 0.0;
        bool operator==(const Queued&) const = default;
    };

    // Faces waiting behind a picture at most: a burst of pictures may not hold back the session's
    // own face for long. The oldest waiting make room for newer ones.
    static constexpr std::size_t maxQueued = 3;

    using SettingsSource = std::function<Settings()>;
    using Display = std::function<void(const QString& face)>;

    // Shows nothing until start().
    Brain(const Catalog& catalog, SettingsSource settings, Display display, Clock& clock,
          Scheduler& scheduler, Random random = systemRandom());
    Brain(const Brain&) = delete;
    Brain& operator=(const Brain&) = delete;

    // Ticks every 0.5 s from now on and shows the first face at once.
    void start();
    // Stops the ticks; events and listening changes still tick.
    void stop();

    void handle(EventKind kind, const QString& detail);

    bool listening() const { return m_listening; }
    void setListening(bool listening);

    // The category of a tool by its exact name; unknown tools read.
    static QString toolState(const QString& toolName);

    const Base& base() const { return m_base; }
    const std::optional<Overlay>& overlay() const { return m_overlay; }
    const std::deque<Queued>& queued() const { return m_queued; }
    const std::optional<QString>& shown() const { return m_shown; }
    qint64 nextFun() const { return m_nextFun; }

private:
    void tick(bool force);
    void setBase(const Base& base, qint64 now);
    void scheduleFun(const Settings& settings, qint64 now);
    std::optional<QString> desired();
    std::optional<QString> workingFace(const QString& state);
    std::optional<QString> first(const QString& state) const;
    std::optional<QString> pick(const QStringList& faces);
    bool liveIcon(qint64 now) const;
    void enqueue(Queued queued, bool first);

    QHash<QString, QStringList> m_states;
    QStringList m_idleFun;
    QStringList m_night;
    SettingsSource m_settings;
    Display m_display;
    Clock& m_clock;
    Scheduler& m_scheduler;
    Random m_random;

    Base m_base;
    qint64 m_baseSince;
    std::optional<Overlay> m_overlay;
    std::deque<Queued> m_queued;
    qint64 m_lastActivity;
    std::optional<QString> m_shown;
    qint64 m_shownAt;
    qint64 m_nextFun;
    Scheduler::Handle m_timer;
    bool m_listening = false;
    qint64 m_minHold = 1400;  // ms a face stays before a change that is not forced
    std::optional<QString> m_workFace;
    std::optional<QString> m_listenFace;
};

}  // namespace pippet
