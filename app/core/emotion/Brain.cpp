// SPDX-License-Identifier: MIT
#include "emotion/Brain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace pippet {

namespace {

using namespace std::chrono_literals;
using Kind = Brain::Base::Kind;

// Far enough back that any hold has passed, far enough from the limit that subtracting is safe.
constexpr qint64 distantPast = std::numeric_limits<qint64>::min() / 4;

QStringList faces(const std::vector<std::string>& ids) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(ids.size()));
    for (const auto& id : ids) list.append(QString::fromStdString(id));
    return list;
}

// elapsed > count x unit, where a product beyond 64 bits counts as never reached.
bool longerThan(qint64 elapsed, int64_t count, qint64 unit) {
    // Dividing the limit keeps this test itself from overflowing.
    if (count > std::numeric_limits<qint64>::max() / unit) return false;
    // A product below the 64-bit range counts as already passed.
    if (count < std::numeric_limits<qint64>::min() / unit) return true;
    // Strictly greater: a count of 30 with a unit of 1000 has passed at 30001 ms, not at 30000.
    return elapsed > count * unit;
}

// Rounds instead of truncating, so 3.2 seconds gives 3200 even though 3.2 has no exact binary
// form.
qint64 millis(double seconds) {
    return std::llround(seconds * 1000.0);
}

}  // namespace

// Copies the face lists, so the catalogue may go afterwards, while the clock and the scheduler are
// kept by reference and must outlive the brain. The settings source is called here already and
// must be ready.
Brain::Brain(const Catalog& catalog, SettingsSource settings, Display display, Clock& clock,
             Scheduler& scheduler, Random random)
    : m_settings(std::move(settings)),
      m_display(std::move(display)),
      m_clock(clock),
      m_scheduler(scheduler),
      m_random(std::move(random)) {
    for (const auto& [name, ids] : catalog.states) m_states.insert(QString::fromStdString(name), faces(ids));
    m_idleFun = faces(catalog.idleFun);
    if (catalog.iconStates) {
        const auto night = catalog.iconStates->find("night");
        if (night != catalog.iconStates->end()) m_night = faces(night->second);
    }
    const qint64 now = m_clock.msecsSinceEpoch();
    m_baseSince = now;
    m_lastActivity = now;
    // Lets the very first face through without waiting for the minimum hold.
    m_shownAt = distantPast;
    m_nextFun = now;
    scheduleFun(m_settings(), now);
}

// Assigning the handle cancels a timer from an earlier call, so starting twice does not double the
// ticks.
void Brain::start() {
    // The handle cancels the timer when the brain goes, so a dead brain is never ticked.
    m_timer = m_scheduler.every(500ms, [this] { tick(false); });
    tick(true);
}

void Brain::stop() {
    m_timer.cancel();
}

// The forced tick skips the minimum hold, so the listening face comes and goes without delay.
void Brain::setListening(bool listening) {
    if (listening == m_listening) return;
    m_listening = listening;
    tick(true);
}

QString Brain::toolState(const QString& toolName) {
    static const QHash<QString, QString> categories = {
        {"Edit", "edit"},    {"Write", "edit"},      {"MultiEdit", "edit"}, {"NotebookEdit", "edit"},
        {"Bash", "bash"},    {"BashOutput", "bash"}, {"KillShell", "bash"}, {"PowerShell", "bash"},
        {"WebFetch", "web"}, {"WebSearch", "web"},   {"Task", "agent"},     {"Agent", "agent"},
    };
    return categories.value(toolName, QStringLiteral("read"));
}

// Turns one event into changes of base, overlay and queue, and leaves time limits and showing to
// the tick() at the end. Every event counts as activity, even one that changes nothing else, and
// so puts off sleep.
void Brain::handle(EventKind kind, const QString& detail) {
    const qint64 now = m_clock.msecsSinceEpoch();
    m_lastActivity = now;
    // The switch may replace the base, but the waking face below depends on the state before the
    // event.
    const Base old = m_base;

    switch (kind) {
        case EventKind::attach:
        case EventKind::detach:
            break;
        case EventKind::sessionStart:
            // A question or a result still on show survives a session start; other states return
            // to idle.
            if (m_base.kind != Kind::question && m_base.kind != Kind::done && m_base.kind != Kind::error)
                setBase(Base::of(Kind::idle), now);
            break;
        case EventKind::prompt:
            // A new prompt clears pictures and emotions, shown or waiting, so nothing left over
            // covers the thinking face.
            m_overlay.reset();
            m_queued.clear();
            setBase(Base::of(Kind::thinking), now);
            break;
        case EventKind::tool:
            if (detail == QLatin1String("AskUserQuestion") || detail == QLatin1String("ExitPlanMode"))
                setBase(Base::of(Kind::question), now);
            else
                setBase(Base::tool(toolState(detail)), now);
            break;
        case EventKind::toolDone:
            setBase(Base::of(Kind::thinking), now);
            break;
        case EventKind::toolFailed:
            setBase(Base::of(Kind::thinking), now);
            // The base is already back to thinking, so the error face is only a 2.5 s overlay on
            // top of it.
            if (const auto face = first("error")) m_overlay = Overlay{*face, now + 2500, false};
            break;
        case EventKind::notify: {
            const QString lower = detail.toLower();
            if (lower == QLatin1String("permission_prompt") || lower == QLatin1String("elicitation_dialog") ||
                lower.contains(QLatin1String("permission")))
                setBase(Base::of(Kind::question), now);
            break;
        }
        case EventKind::stop:
            setBase(Base::of(detail == QLatin1String("question") ? Kind::question : Kind::done), now);
            break;
        case EventKind::stopFailed:
            m_overlay.reset();
            setBase(Base::of(Kind::error), now);
            break;
        case EventKind::sessionEnd:
            // A thinking base is left alone here; tick() turns it idle after 300 s without an
            // event.
            if (m_base.kind != Kind::thinking) setBase(Base::of(Kind::idle), now);
            break;
        case EventKind::emote:
            // A live picture is not interrupted, so the emotion waits behind it with its full 4.5
            // s.
            if (liveIcon(now))
                enqueue({detail, 4.5}, false);
            else
                m_overlay = Overlay{detail, now + 4500, false};
            break;
        case EventKind::icon:
            // A live picture keeps its place and the new one waits; any other overlay gives way.
            // An emotion interrupted 1000 ms into its 4500 ms returns to the front of the queue
            // with 3.5 s, and one with 0.5 s left gets 1.5 s.
            if (liveIcon(now)) {
                enqueue({detail, 3.2}, false);
            } else {
                // The interrupted face comes back after the picture, for at least a moment.
                if (m_overlay)
                    enqueue({m_overlay->id, std::max(1.5, (m_overlay->until - now) / 1000.0)}, true);
                m_overlay = Overlay{detail, now + 3200, true};
                m_shownAt = distantPast;
            }
            break;
    }

    if (old.kind == Kind::sleeping && kind != EventKind::sessionEnd) {
        if (const auto face = first("wake")) {
            m_overlay = Overlay{*face, now + 2600, false};
            m_shownAt = distantPast;
        }
    }
    // Each event plans the next idle face anew, so one appears only after a quiet stretch.
    scheduleFun(m_settings(), now);
    tick(false);
}

// Brings the state up to date in a fixed order: base, overlay, idle face, then display. Each step
// relies on the one before; an idle face, for example, needs a base that is idle now and an
// overlay that has run out.
void Brain::tick(bool force) {
    const qint64 now = m_clock.msecsSinceEpoch();
    const Settings settings = m_settings();

    if ((m_base.kind == Kind::done || m_base.kind == Kind::error) &&
        longerThan(now - m_baseSince, settings.holdDoneSeconds, 1000))
        setBase(Base::of(Kind::idle), now);
    if (m_base.kind == Kind::question && longerThan(now - m_baseSince, 600, 1000))
        setBase(Base::of(Kind::idle), now);
    // A working state that hears nothing for five minutes goes idle, so a session that fell silent
    // does not look busy forever.
    if (!m_base.resting() && longerThan(now - m_lastActivity, 300, 1000)) setBase(Base::of(Kind::idle), now);
    // Sleep counts from the last event, not from the moment the base turned idle. With
    // sleepAfterMinutes at 5, a tool silent for just over 300 s passes through idle to sleeping in
    // this one tick. Zero or less turns sleep off.
    if (m_base.kind == Kind::idle && settings.sleepAfterMinutes > 0 &&
        longerThan(now - m_lastActivity, settings.sleepAfterMinutes, 60'000))
        setBase(Base::of(Kind::sleeping), now);

    if (m_overlay && m_overlay->until < now) {
        m_overlay.reset();
        if (!m_queued.empty()) {
            const Queued next = m_queued.front();
            m_queued.pop_front();
            // The queue stores no picture flag, so the duration decides: the 3.2 s of a picture
            // lies below 4.0, the 4.5 s of an emotion above. The time counts from now, not from
            // when the entry was queued.
            m_overlay = Overlay{next.id, now + millis(next.seconds), next.seconds < 4.0};
            m_shownAt = distantPast;
        }
    }

    if (m_base.kind == Kind::idle && !m_overlay && now >= m_nextFun) {
        QStringList candidates;
        const int hour = m_clock.localNow().time().hour();
        // From 22:00 to 05:59 local time, a draw of 1 out of 0 and 1 selects the night faces. By
        // day the random source is not asked here, which matters to tests that pin its answers.
        if ((hour >= 22 || hour <= 5) && m_random(2) == 1) candidates = m_night;
        if (settings.idleFun) {
            if (candidates.isEmpty()) candidates = m_idleFun;
            // Leaving out the face on show makes the idle face a visible change. If nothing
            // remains, no overlay is set and the next attempt is planned as usual.
            if (m_shown) candidates.removeAll(*m_shown);
            if (const auto face = pick(candidates)) m_overlay = Overlay{*face, now + 6000, false};
        }
        scheduleFun(settings, now);
    }

    const auto face = desired();
    if (!face || face == m_shown) return;
    // A change 1000 ms after the last one waits, one after 1400 ms goes through; setting m_shownAt
    // to distantPast elsewhere lifts this hold.
    if (!force && now - m_shownAt < m_minHold) return;  // a later tick shows it
    m_shown = face;
    m_shownAt = now;
    if (m_display) m_display(*face);
}

void Brain::setBase(const Base& base, qint64 now) {
    // An equal base keeps its start time, so a repeated stop event does not prolong the done face.
    if (base == m_base) return;
    // A stretch of work keeps one face; any resting state ends the stretch.
    if (m_base.resting() || base.resting()) m_workFace.reset();
    m_base = base;
    m_baseSince = now;
}

void Brain::scheduleFun(const Settings& settings, qint64 now) {
    static constexpr int ranges[3][2] = {{60, 180}, {30, 90}, {15, 45}};
    const auto& range = ranges[std::clamp<int64_t>(settings.idleFrequency, 0, 2)];
    const int spanMs = (range[1] - range[0]) * 1000;
    // A frequency of 1 gives 30 to 90 s: the span is 60000 ms, the draw lies in 0 to 60000, and
    // the next face comes 30000 to 90000 ms from now. The clamp holds this even if an injected
    // source strays outside its bound.
    m_nextFun = now + range[0] * 1000 + std::clamp(m_random(spanMs + 1), 0, spanMs);
}

// Listening wins over an overlay, and an overlay over the base. Asking also picks or drops the
// remembered faces, so this is not a plain getter.
std::optional<QString> Brain::desired() {
    if (m_listening) {
        // Picked once per listening stretch; a new pick on each tick would make the face flicker.
        // Without a listening face in the catalogue, the overlay and the base still apply.
        if (!m_listenFace) m_listenFace = pick(m_states.value(QStringLiteral("listening")));
        if (m_listenFace) return m_listenFace;
    } else {
        m_listenFace.reset();
    }
    if (m_overlay) return m_overlay->id;
    switch (m_base.kind) {
        case Kind::idle:
            return first(QStringLiteral("idle"));
        case Kind::sleeping:
            return first(QStringLiteral("sleep"));
        case Kind::question:
            return first(QStringLiteral("question"));
        case Kind::done:
            return first(QStringLiteral("done"));
        case Kind::error:
            return first(QStringLiteral("error"));
        case Kind::thinking:
            return workingFace(QStringLiteral("thinking"));
        case Kind::tool:
            return workingFace(m_base.category);
    }
    return std::nullopt;
}

// Returns the remembered face whatever the state, so thinking, edit and bash in a row keep the
// face picked first, until setBase() clears it. A state the catalogue lacks borrows the thinking
// list.
std::optional<QString> Brain::workingFace(const QString& state) {
    if (m_workFace) return m_workFace;
    auto list = m_states.constFind(state);
    if (list == m_states.cend()) list = m_states.constFind(QStringLiteral("thinking"));
    if (list != m_states.cend() && !list->isEmpty())
        m_workFace = pick(*list);
    else
        m_workFace = first(QStringLiteral("thinking"));
    return m_workFace;
}

// No value means the catalogue has no face for the state; tick() then leaves the current face in
// place.
std::optional<QString> Brain::first(const QString& state) const {
    const auto list = m_states.constFind(state);
    if (list == m_states.cend() || list->isEmpty()) return std::nullopt;
    return list->first();
}

std::optional<QString> Brain::pick(const QStringList& faces) {
    if (faces.isEmpty()) return std::nullopt;
    const int last = static_cast<int>(faces.size()) - 1;
    return faces.at(std::clamp(m_random(last + 1), 0, last));
}

// A full queue loses an entry at the opposite end. With A, B and C waiting, D added at the back
// leaves B, C, D, and D added at the front leaves D, A, B.
void Brain::enqueue(Queued queued, bool first) {
    if (first) {
        m_queued.push_front(std::move(queued));
        if (m_queued.size() > maxQueued) m_queued.pop_back();
    } else {
        m_queued.push_back(std::move(queued));
        if (m_queued.size() > maxQueued) m_queued.pop_front();
    }
}

bool Brain::liveIcon(qint64 now) const {
    return m_overlay && m_overlay->icon && m_overlay->until > now;
}

}  // namespace pippet
