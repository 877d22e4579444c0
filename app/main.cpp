// SPDX-License-Identifier: MIT
// pippet: the tray application. Builds the object graph and runs the event loop; the start-up
// sequence itself is AppDelegate::launch().
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/AppDelegate.h"
#include "app/DebugProbe.h"
#include "app/PlatformChoice.h"
#include "app/SignalQuit.h"
#include "app/XwaylandNotice.h"
#include "common/QtScheduler.h"
#include "common/SystemClock.h"
#include "emotion/FrameDecoder.h"
#include "i18n/Languages.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/LinuxTerminalServices.h"
#include "platform/linux/LinuxVoicePermissions.h"
#include "platform/linux/PocketSphinxModels.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulseCapture.h"
#include "platform/linux/SignedTreeVerifier.h"
#include "platform/linux/SoundServerStatus.h"
#include "platform/linux/SpeechDispatcherSynthesizer.h"
#include "platform/linux/SpeexConverter.h"
#include "platform/linux/X11Compositing.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11FramePresenter.h"
#include "platform/linux/X11GlobalShortcut.h"
#include "platform/linux/X11OutsideClickMonitor.h"
#include "platform/linux/X11PanelDecorator.h"
#include "session/SessionManager.h"
#include "session/Typist.h"
#include "session/WidgetVoiceBridge.h"
#include "settings/DesktopSettings.h"
#include "settings/SettingsView.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"
#include "shared/Settings.h"
#include "voice/ReplyVoice.h"
#include "voice/TestVoice.h"
#include "voice/VoiceController.h"
#include "voice/VoiceInput.h"

int main(int argc, char** argv) {
    using namespace pippet;

    // The interface language is chosen once per run, before any text is made.
    const Settings settings = Settings::load();
    // Qt runs on X11 unless the user named a platform; without an X display Pippet says what is missing.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const PlatformChoice::Choice platform = PlatformChoice::choose(
        QProcessEnvironment::systemEnvironment(), arguments, [] { return X11Connection::open() != nullptr; });
    if (!platform.refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform.refusal));
        return 1;
    }
    // Given on the command line rather than in QT_QPA_PLATFORM, so that the programs Pippet starts (the
    // desktop's sound settings, a browser) keep the session's own choice. Qt keeps pointers into these
    // for its whole life.
    QByteArray platformOption("-platform");
    QByteArray platformName = platform.platform.toLatin1();
    QByteArray programName("pippet");
    std::vector<char*> qtArguments(argv, argv + argc);
    if (qtArguments.empty()) qtArguments.push_back(programName.data());
    if (!platformName.isEmpty())
        qtArguments.insert(qtArguments.begin() + 1, {platformOption.data(), platformName.data()});
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    // A panel's redraw runs in the same pass of the event loop that asked for it, not on a timer 5 ms
    // later: one wake-up per frame of a face instead of two. The variable still chooses when set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    FrameDecoder::keepDecodingMemory();
    QApplication app(qtArgumentCount, qtArguments.data());
    // The panels only show ready-made frames: Qt Quick's software renderer draws them for a quarter
    // of the memory of a GL context and render thread per panel. QT_QUICK_BACKEND still chooses.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication::setApplicationName(QStringLiteral("Pippet"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Once per run: a changed language takes effect at the next launch (the settings relaunch).
    Languages::apply(QString::fromStdString(settings.language));
    QGuiApplication::setLayoutDirection(Languages::rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    SystemClock clock;
    QtScheduler scheduler;
    const std::unique_ptr<LinuxTerminalServices> terminal = LinuxTerminalServices::create();
    Typist typist(terminal->services(), scheduler);
    const std::unique_ptr<X11OutsideClickMonitor> outsideClicks =
        terminal->backend() == QLatin1String("x11") ? X11OutsideClickMonitor::open() : nullptr;

    PluginSetup plugin;
    const SignedTreeVerifier verifier;
    Updater updater(Updater::systemEnvironment(), scheduler, verifier);
    updater.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    updater.quit = [] { QCoreApplication::quit(); };
    AppServices services(clock, scheduler, terminal->services(), typist);
    services.plugin = &plugin;
    services.updater = &updater;
    services.outsideClicks = outsideClicks.get();
    // Panels follow the compositing manager as it stops and starts.
    const std::unique_ptr<X11Compositing> compositing =
        terminal->backend() == QLatin1String("x11") ? X11Compositing::open() : nullptr;
    if (compositing) services.compositingMonitor = compositing.get();
    // Panels on every desktop and out of the task bar and pager; only when Qt draws on X itself.
    const std::unique_ptr<X11PanelDecorator> panels = X11PanelDecorator::open();
    if (panels) {
        services.decoratePanel = [decorator = panels.get()](QWindow& window) { decorator->decorate(window); };
        services.blurBehind = [decorator = panels.get()](QWindow& window, const QRegion& region) {
            decorator->blurBehind(window, region);
        };
    }
    // The emoji panels' faces go straight to their X windows.
    if (panels)
        services.framePresenter = [](QWindow& window) -> std::unique_ptr<FramePresenter> {
            return X11FramePresenter::open(window);
        };
    // Voice: nothing is captured and no recognition model is loaded until the user first speaks.
    PulseCapture capture;
    PocketSphinxModels models;
    // The sound server is asked off the main thread; presses and the settings use its last answer.
    SoundServerStatus soundServer;
    LinuxVoicePermissions permissions(models, soundServer);
    VoiceInput input({&capture, &models, &SpeexConverter::create}, scheduler);
    SpeechDispatcherSynthesizer synthesizer;
    PulseAudioOutput soundOutput;
    Cld2LanguageRecognizer languages;
    Speaker replySpeaker(Speaker::Services{
        .synthesizer = synthesizer, .audio = soundOutput, .languages = languages, .clock = clock});
    SpeakerReplyVoice speaker(replySpeaker);
    // The settings window's voice test reads through a speaker of its own.
    SpeechDispatcherSynthesizer testSynthesizer;
    TestVoice testVoice(Speaker::Services{
        .synthesizer = testSynthesizer, .audio = soundOutput, .languages = languages, .clock = clock});
    VoiceController::Services voiceServices(input, speaker, permissions, scheduler, clock);
    voiceServices.supportedLocales = [&models] { return models.supportedLocales(); };
    VoiceController controller(std::move(voiceServices));
    WidgetVoiceBridge voice(controller);
    services.voice = &voice;
    const std::unique_ptr<X11GlobalShortcut> shortcut =
        terminal->backend() == QLatin1String("x11") ? X11GlobalShortcut::open() : nullptr;
    services.shortcut = shortcut.get();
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
    // Inside a Wayland session: what does not reach the Wayland windows, said once.
    if (const QString line =
            XwaylandNotice::line(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment());
        !line.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(line));

    delegate.setSettingsWindowMaker([&]() -> std::unique_ptr<QWidget> {
        SettingsServices window(*delegate.model(), scheduler, clock);
        QPointer<AppDelegate> self(&delegate);
        window.pauseHotKey = [self](bool paused) {
            if (self) self->pauseHotKey(paused);
        };
        window.quit = [self] {
            if (self) self->quit();
        };
        window.plugin = &plugin;
        window.updater = &updater;
        window.testVoice = &testVoice;
        window.voices = &testSynthesizer;
        window.keyNames = shortcut.get();
        window.microphone = [&soundServer] { return soundServer.sourceAvailable(); };
        window.speech = [&models] { return !models.supportedLocales().isEmpty(); };
        window.speechLocales = [&models] { return models.supportedLocales(); };
        window.accessibility = [&typist] { return typist.trusted(); };
        window.askAccessibility = [&typist] { typist.askForPermission(); };
        window.watchPermissions = [&soundServer](QObject* context, std::function<void()> callback) {
            QObject::connect(&soundServer, &SoundServerStatus::changed, context, std::move(callback));
        };
        window.hasSettingsPage = &DesktopSettings::hasPage;
        window.openSettingsPage = [](const QString& pane) { DesktopSettings::openPage(pane); };
        window.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
        window.beep = [] { QApplication::beep(); };
        return std::make_unique<SettingsView>(std::move(window));
    });

    std::unique_ptr<DebugProbe> probe;
    if (DebugProbe::wanted()) {
        probe = std::make_unique<DebugProbe>(*delegate.sessions(), QDBusConnection::sessionBus());
        probe->watchPlugin(plugin);
        probe->watchStore(delegate.store());
        probe->watchUpdater(updater);
        probe->watchVoice(input);
        probe->watchSettings([&delegate] { return delegate.settingsWindow(); },
                             [&delegate] { delegate.openSettings(); });
    }

    const int status = QApplication::exec();
    delegate.terminate();
    return status;
}
