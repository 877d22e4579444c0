// SPDX-License-Identifier: MIT
// pippet: the tray application. Builds the object graph and runs the event loop; the start-up
// sequence itself is AppDelegate::launch().
#include <QApplication>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>

#include "app/AppDelegate.h"
#include "app/DebugProbe.h"
#include "app/SignalQuit.h"
#include "common/QtScheduler.h"
#include "common/SystemClock.h"
#include "i18n/Translations.h"
#include "platform/linux/LinuxTerminalServices.h"
#include "platform/linux/X11Compositing.h"
#include "platform/linux/X11OutsideClickMonitor.h"
#include "platform/linux/X11PanelDecorator.h"
#include "session/SessionManager.h"
#include "session/Typist.h"
#include "shared/Settings.h"

int main(int argc, char** argv) {
    using namespace pippet;

    // The interface language is chosen once per run, before any text is made.
    const Settings settings = Settings::load();
    QApplication app(argc, argv);
    // The panels only show ready-made frames: Qt Quick's software renderer draws them for a quarter
    // of the memory of a GL context and render thread per panel. QT_QUICK_BACKEND still chooses.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication::setApplicationName(QStringLiteral("Pippet"));
    QApplication::setQuitOnLastWindowClosed(false);
    Translations::install(QString::fromStdString(settings.language));

    SystemClock clock;
    QtScheduler scheduler;
    const std::unique_ptr<LinuxTerminalServices> terminal = LinuxTerminalServices::create();
    Typist typist(terminal->services(), scheduler);
    const std::unique_ptr<X11OutsideClickMonitor> outsideClicks =
        terminal->backend() == QLatin1String("x11") ? X11OutsideClickMonitor::open() : nullptr;

    AppServices services(clock, scheduler, terminal->services(), typist);
    services.outsideClicks = outsideClicks.get();
    if (terminal->backend() == QLatin1String("x11")) services.compositing = &X11Compositing::active;
    // Panels on every desktop and out of the task bar and pager; only when Qt draws on X itself.
    const std::unique_ptr<X11PanelDecorator> panels = X11PanelDecorator::open();
    if (panels) {
        services.decoratePanel = [decorator = panels.get()](QWindow& window) { decorator->decorate(window); };
        services.blurBehind = [decorator = panels.get()](QWindow& window, const QRegion& region) {
            decorator->blurBehind(window, region);
        };
    }
    AppDelegate delegate(std::move(services));
    SignalQuit signalQuit;

    switch (delegate.launch()) {
        case AppDelegate::Launch::running:
            break;
        case AppDelegate::Launch::anotherInstance:
            return 0;
        case AppDelegate::Launch::failed:
            return 1;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::terminate);

    std::unique_ptr<DebugProbe> probe;
    if (DebugProbe::wanted())
        probe = std::make_unique<DebugProbe>(*delegate.sessions(), QDBusConnection::sessionBus());

    const int status = QApplication::exec();
    delegate.terminate();
    return status;
}
