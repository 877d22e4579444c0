// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "common/Scheduler.h"
#include "emotion/FrameStore.h"
#include "platform/CompositingMonitor.h"
#include "platform/FramePresenter.h"
#include "platform/GlobalShortcut.h"
#include "platform/OutsideClickMonitor.h"
#include "platform/TerminalServices.h"
#include "session/EventIntake.h"
#include "session/Typist.h"
#include "session/WidgetHost.h"
#include "voice/HotKey.h"

class QMenu;
class QWidget;
class QWindow;

namespace pippet {

class Model;
class PluginSetup;
class Updater;
class SessionManager;
class BusEventReader;
struct Catalog;
class SessionWidget;
class StatusItem;
class WidgetVoiceBridge;

// What the application runs on; all of it belongs to the composition root (or a test) and outlives
// the delegate.
struct AppServices {
    AppServices(Clock& clock, Scheduler& scheduler, TerminalServices& terminal, Typist& typist)
        : clock(clock), scheduler(scheduler), terminal(terminal), typist(typist) {}

    Clock& clock;
    Scheduler& scheduler;
    TerminalServices& terminal;
    Typist& typist;
    // The bus the single-instance name is owned on.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The address of the bus session events arrive from; empty: the session bus.
    std::string eventBus;
    // None: rings close only from their own controls.
    OutsideClickMonitor* outsideClicks = nullptr;
    // Handed to every widget (see WidgetServices).
    std::function<bool()> compositing;
    std::function<void(QWindow&)> decoratePanel;
    std::function<void(QWindow&, const QRegion&)> blurBehind;
    CompositingMonitor* compositingMonitor = nullptr;
    std::function<std::unique_ptr<FramePresenter>(QWindow&)> framePresenter;
    // Tests go without a status item.
    bool statusItem = true;
    // Installs the Claude Code plugin at launch; none in tests that do not want it.
    PluginSetup* plugin = nullptr;
    // Looks for and installs new releases; none in tests that do not want it.
    Updater* updater = nullptr;
    // Voice: none means the voice bubbles do nothing and replies are not read.
    WidgetVoiceBridge* voice = nullptr;
    // The global hot key's service; none: no hot key.
    GlobalShortcut* shortcut = nullptr;
};

// The application's spine: runs the start-up sequence, owns the long-lived objects (settings store,
// session manager, frame store, status item, settings window), takes in the session events pipctl
// posts on the bus, serves every session widget as its host, and tidies up at termination.
// Main thread only.
class AppDelegate : public QObject, public WidgetHost {
    Q_OBJECT

public:
    enum class Launch {
        running,          // every step ran; the event loop may start
        anotherInstance,  // Pippet already runs: quit quietly, nothing was written
        failed,           // the catalogue is missing or broken: the message is on standard error
    };

    static constexpr char busName[] = "dev.hollin.pippet";
    static constexpr char eventPath[] = "/dev/hollin/pippet";
    static constexpr char eventInterface[] = "dev.hollin.pippet";
    static constexpr char eventMember[] = "event";
    static constexpr char catalogMissing[] = "catalog.json is missing from the bundle";
    // While the data directory cannot be written, it is tried again this often.
    static constexpr Scheduler::Duration dataRetryInterval{5000};
    // The icon pictures of the catalogue are fetched this long after launch.
    static constexpr Scheduler::Duration prefetchDelay{5000};

    explicit AppDelegate(AppServices services, QObject* parent = nullptr);
    ~AppDelegate() override;

    Launch launch();
    // Writes a pending persona save and removes "app.pid". Runs once; later calls do nothing.
    void terminate();

    // WidgetHost
    Settings settings() const override;
    FrameStore& store() override { return m_store; }
    void updateSettings(const std::function<void(Settings&)>& change) override;
    void openSettings() override;
    std::unique_ptr<QMenu> menu(SessionWidget& widget) override;
    void widgetTouched(SessionWidget& widget) override;

    // Present once launch() has run far enough; the paths that use them are installed after them.
    Model* model() const { return m_model.get(); }
    SessionManager* sessions() const { return m_sessions.get(); }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    Updater* updater() const { return m_services.updater; }

    HotKey& hotKey() { return m_hotKey; }
    // Unregisters the hot key while the settings window records a new one (true), then registers
    // it again (false).
    void pauseHotKey(bool paused);

    // Menu actions.
    void focusWidget(SessionWidget* widget);
    void hideWidget(SessionWidget* widget);
    void toggleTopmost();
    void toggleLocked();
    void toggleCharacter();
    void quit();
    // "Update to %@…": installs the release the updater found.
    void installUpdate();

    // Makes the settings window the first time it is asked for; it is kept and only hidden when
    // closed. Without a maker there is no window to show yet.
    using SettingsWindowMaker = std::function<std::unique_ptr<QWidget>()>;
    void setSettingsWindowMaker(SettingsWindowMaker maker) { m_settingsWindowMaker = std::move(maker); }
    // None until first opened.
    QWidget* settingsWindow() const { return m_settingsWindow.get(); }

    // Whether the data directory took "app.pid"; until it does, no session can reach us.
    bool dataWritable() const { return !m_dataRetry.pending(); }

    // The events that came in and wait to be handled.
    const EventIntake& intake() const { return m_intake; }

private:
    // Handles waiting events a batch at a time, so drawing and timers run between batches.
    void drainEvents();

    bool ownBusName();
    void settingsChanged(const Settings& previous);
    // Writes "app.pid"; on failure says so once and tries again until it works, then sets up the
    // plugin again.
    void publishPid(const Catalog& catalog);
    void registerHotKey();

    AppServices m_services;
    FrameStore m_store;  // before the widgets, which draw from it, so it outlives them
    std::unique_ptr<Model> m_model;
    std::unique_ptr<SessionManager> m_sessions;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<QWidget> m_settingsWindow;
    SettingsWindowMaker m_settingsWindowMaker;
    HotKey m_hotKey;
    Scheduler::Handle m_prefetch;
    Scheduler::Handle m_dataRetry;
    EventIntake m_intake;
    std::unique_ptr<BusEventReader> m_eventReader;
    bool m_outsideClicks = false;
    bool m_terminated = false;
};

}  // namespace pippet
