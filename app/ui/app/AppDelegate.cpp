// SPDX-License-Identifier: MIT
#include "app/AppDelegate.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <QSystemTrayIcon>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "app/AppMenus.h"
#include "app/StatusItem.h"
#include "common/Bundle.h"
#include "emotion/EmojiFiles.h"
#include "i18n/L.h"
#include "platform/linux/BusEventReader.h"
#include "session/Model.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "session/WidgetVoiceBridge.h"
#include "setup/Installer.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"
#include "shared/Catalog.h"
#include "shared/Support.h"

namespace pippet {

namespace {

// Every face id of every icon-state list, the lists in the catalogue's order.
QStringList iconStateFaces(const Catalog& catalog) {
    QStringList ids;
    if (!catalog.iconStates) return ids;
    for (const auto& [state, faces] : *catalog.iconStates)
        for (const auto& face : faces) ids.append(QString::fromStdString(face));
    return ids;
}

// The faces a widget shows while its session rests: these stay cached before any other.
QStringList restingFaces(const Catalog& catalog) {
    QStringList ids;
    const auto add = [&ids](const std::vector<std::string>& faces) {
        for (const auto& face : faces) ids.append(QString::fromStdString(face));
    };
    for (const char* state : {"idle", "sleep"}) {
        if (const auto list = catalog.states.find(state); list != catalog.states.end()) add(list->second);
    }
    add(catalog.idleFun);
    if (catalog.iconStates) {
        if (const auto night = catalog.iconStates->find("night"); night != catalog.iconStates->end())
            add(night->second);
    }
    return ids;
}

bool isOwnWindow(WindowId id) {
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](QWindow* window) { return window->handle() && window->winId() == id; });
}

}  // namespace

AppDelegate::AppDelegate(AppServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_hotKey(m_services.shortcut), m_intake([this] {
          QMetaObject::invokeMethod(this, &AppDelegate::drainEvents, Qt::QueuedConnection);
      }) {}

AppDelegate::~AppDelegate() {
    // The window first: a shortcut still being recorded gives the hot key back while all is here.
    m_settingsWindow.reset();
    m_eventReader.reset();
    // The widgets go first: they still reach their host while they close.
    m_sessions.reset();
    m_statusItem.reset();
}

AppDelegate::Launch AppDelegate::launch() {
    // 1. One Pippet per session: a second copy leaves before it touches anything.
    if (!ownBusName()) return Launch::anotherInstance;

    // 2. The catalogue ships with the program; without it there is nothing to show.
    const auto catalog = Catalog::load(Bundle::resource("catalog.json"));
    if (!catalog) {
        std::fprintf(stderr, "%s\n", catalogMissing);
        return Launch::failed;
    }

    // 3-6. The data directory, the picture table, the delayed icon download, the pid file and the
    // activation file through which pipctl starts us.
    Installer::prepare(*catalog);
    EmojiFiles::configure(*catalog);
    m_store.setResting(restingFaces(*catalog));
    m_prefetch = m_services.scheduler.after(prefetchDelay,
                                            [ids = iconStateFaces(*catalog)] { EmojiFiles::prefetch(ids); });
    if (const QString self = QCoreApplication::applicationFilePath(); !self.isEmpty())
        Installer::writeActivationFile(QString::fromStdString(Bundle::launcher(self.toStdString()).string()));

    // 7. The Claude Code plugin, off the main thread; unchanged, it costs two small reads.
    if (m_services.plugin) m_services.plugin->ensure(false);
    // 8. Updates: the first look 20 s from now, then every six hours.
    if (m_services.updater) m_services.updater->start();

    // 9. The settings store; every saved change reaches the widgets.
    m_model = std::make_unique<Model>(*catalog, m_services.scheduler);
    m_model->onChange = [this](const Settings& previous) { settingsChanged(previous); };
    m_services.typist.setPasteChordSetting(QString::fromStdString(m_model->settings().pasteChord));

    // 10. The voice controller reads the settings of the moment.
    if (m_services.voice) {
        QPointer<AppDelegate> self(this);
        m_services.voice->controller().settings = [self] { return self ? self->settings() : Settings(); };
    }

    // 11. The status item and its menu.
    if (m_services.statusItem) m_statusItem = std::make_unique<StatusItem>(*this);
    // The pid file, through which pipctl knows we run; after the status item, which tells a desktop
    // user when it cannot be written.
    publishPid(*catalog);

    // 12. The session manager, with this delegate as every widget's host.
    WidgetServices widgetServices{m_services.clock,
                                  m_services.scheduler,
                                  m_services.terminal,
                                  m_services.typist,
                                  m_services.voice,
                                  systemRandom(),
                                  {},
                                  m_services.compositing,
                                  m_services.decoratePanel,
                                  m_services.blurBehind,
                                  m_services.compositingMonitor,
                                  m_services.framePresenter};
    m_sessions = std::make_unique<SessionManager>(*catalog, *this, std::move(widgetServices));

    // 13. Session events, read on a connection and thread of their own.
    std::string error;
    m_eventReader =
        BusEventReader::start(m_services.eventBus, eventPath, eventInterface, eventMember, m_intake, error);
    // Without a bus the reason was given already.
    if (!m_eventReader && m_services.bus.isConnected())
        std::fprintf(stderr, "Pippet: event signal: %s\n", error.c_str());

    // 14. The widgets of sessions still attached appear now.
    m_sessions->start();

    // 15. The global hot key.
    registerHotKey();

    // 16. A press anywhere else on the desktop closes every open ring.
    if (m_services.outsideClicks) {
        m_outsideClicks = m_services.outsideClicks->start(isOwnWindow, [this] {
            if (m_sessions) m_sessions->closeRings();
        });
    }
    return Launch::running;
}

void AppDelegate::publishPid(const Catalog& catalog) {
    if (Installer::writePid()) return;
    const int error = errno;
    // Why, in the words the Claude Code pane uses: the system's own text would not be translated.
    const QString message =
        L(QStringLiteral("%@. Claude Code sessions cannot reach Pippet until it can write "
                         "there. It tries again every few seconds."),
          {PluginSetup::dataFolderFailure(Support::dir(), error)});
    std::fprintf(stderr, "Pippet: %s\n", qPrintable(message));
    if (m_statusItem && QSystemTrayIcon::supportsMessages())
        m_statusItem->trayIcon().showMessage(QStringLiteral("Pippet"), message, QSystemTrayIcon::Warning);
    m_dataRetry = m_services.scheduler.every(dataRetryInterval, [this, catalog] {
        Installer::prepare(catalog);
        if (!Installer::writePid()) return;
        m_dataRetry.cancel();
        std::fprintf(stderr, "Pippet: the data folder can be written again\n");
        // The launch's plugin set-up found no folder to copy the plugin into; an unchanged plugin
        // costs two small reads again.
        if (m_services.plugin) m_services.plugin->ensure(false);
    });
}

bool AppDelegate::ownBusName() {
    QDBusConnection& bus = m_services.bus;
    if (!bus.isConnected() || !bus.interface()) {
        // Without a bus no event can arrive, but attached sessions still show their faces. Qt's own
        // message names a helper that may not even be installed: say what is missing.
        std::fprintf(stderr,
                     "Pippet: no session bus (DBUS_SESSION_BUS_ADDRESS is %s): Claude Code sessions cannot "
                     "reach Pippet. Start it in a desktop session.\n",
                     qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ? "not set" : "not reachable");
        return true;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QString::fromLatin1(busName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void AppDelegate::terminate() {
    if (m_terminated) return;
    m_terminated = true;
    if (m_model) m_model->flush();
    Installer::clearPid();
}

void AppDelegate::drainEvents() {
    static constexpr std::size_t batch = 32;
    // Handled one after another in arrival order.
    for (const QVariantMap& info : m_intake.take(batch))
        if (m_sessions) m_sessions->handle(info);
    if (m_intake.waiting() > 0)
        QMetaObject::invokeMethod(this, &AppDelegate::drainEvents, Qt::QueuedConnection);
}

void AppDelegate::settingsChanged(const Settings& previous) {
    if (m_model)
        m_services.typist.setPasteChordSetting(QString::fromStdString(m_model->settings().pasteChord));
    if (m_sessions) m_sessions->applySettings();
    const Settings current = settings();
    if (current.hotKeyCode != previous.hotKeyCode || current.hotKeyModifiers != previous.hotKeyModifiers)
        registerHotKey();
}

void AppDelegate::registerHotKey() {
    // Both read voiceMode at the moment of the press or release.
    QPointer<AppDelegate> self(this);
    m_hotKey.onPress = [self] {
        if (!self || !self->m_sessions || !self->m_services.voice) return;
        SessionWidget* target = self->m_sessions->target();
        if (!target) return;
        if (self->settings().voiceMode == "conversation") {
            self->m_services.voice->micTapped(*target);
        } else {
            self->m_services.voice->pushStart(*target);
        }
    };
    m_hotKey.onRelease = [self] {
        if (!self || !self->m_services.voice) return;
        if (self->settings().voiceMode != "conversation") self->m_services.voice->pushEnd();
    };
    const Settings current = settings();
    m_hotKey.registerKey(static_cast<int>(current.hotKeyCode), static_cast<int>(current.hotKeyModifiers));
}

void AppDelegate::pauseHotKey(bool paused) {
    if (paused) {
        m_hotKey.unregister();
    } else {
        registerHotKey();
    }
}

Settings AppDelegate::settings() const {
    return m_model ? m_model->settings() : Settings();
}

void AppDelegate::updateSettings(const std::function<void(Settings&)>& change) {
    if (m_model) m_model->updateSettings(change);
}

void AppDelegate::openSettings() {
    if (!m_settingsWindow && m_settingsWindowMaker) {
        m_settingsWindow = m_settingsWindowMaker();
        // Centred the first time; afterwards it comes back where the user left it.
        if (m_settingsWindow) {
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect frame = m_settingsWindow->frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                m_settingsWindow->move(frame.topLeft());
            }
        }
    }
    if (!m_settingsWindow) return;
    if (m_settingsWindow->isMinimized()) m_settingsWindow->showNormal();
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

std::unique_ptr<QMenu> AppDelegate::menu(SessionWidget& widget) {
    return AppMenus::widgetMenu(*this, widget);
}

void AppDelegate::widgetTouched(SessionWidget& widget) {
    if (m_sessions) m_sessions->touched(widget);
}

void AppDelegate::focusWidget(SessionWidget* widget) {
    if (widget) widget->focusHost();
}

void AppDelegate::hideWidget(SessionWidget* widget) {
    if (widget && m_sessions) m_sessions->detach(*widget);
}

void AppDelegate::toggleTopmost() {
    updateSettings([](Settings& settings) { settings.topmost = !settings.topmost; });
}

void AppDelegate::toggleLocked() {
    updateSettings([](Settings& settings) { settings.locked = !settings.locked; });
}

void AppDelegate::toggleCharacter() {
    updateSettings([](Settings& settings) { settings.useCharacter = !settings.useCharacter; });
}

void AppDelegate::quit() {
    QCoreApplication::quit();
}

void AppDelegate::installUpdate() {
    if (m_services.updater) m_services.updater->install();
}

}  // namespace pippet
