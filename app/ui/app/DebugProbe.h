// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace pippet {

class FrameStore;
class PluginSetup;
class VoiceInput;
class SessionManager;
class SessionWidget;
class Updater;

// Instruments a running Pippet for end-to-end tests and benchmarks; on only when PIPPET_DEBUG=1.
// Writes a line to standard error when a widget's new face reaches the screen:
//   pippet-debug face pid=<pid> id=<face id> t=<CLOCK_MONOTONIC nanoseconds>
// and a line for each text its ring's caption is given (what was heard, sent, or went wrong):
//   pippet-debug caption pid=<pid> t=<CLOCK_MONOTONIC nanoseconds> text=<text>
// and, only in builds configured with PIPPET_TEST_PROBE (any program on the bus could call it),
// answers on the bus at /dev/hollin/pippet/debug (interface dev.hollin.pippet.Debug):
//   Widgets() -> s      the widgets as JSON: pid, face, shown, x, y, size, terminal, ringOpen,
//                       topmost
//   Send(i, s, b) -> s  types text into that widget's terminal: "sent", "noPermission" or "noWindow"
//   InstallPlugin() -> s  a forced plugin installation run: "queued", or "none" without an installer
//   CheckForUpdates() -> s, InstallUpdate() -> s  what the Claude Code pane's buttons do
//   SettingsWindow() -> s  the settings window as JSON: how many there are, whether it shows, is
//                          active and has settled, its named controls with their screen
//                          rectangles and values, and the texts that do not fit ("clipped")
//   OpenSettings() -> s    shows the settings window as "Settings…" does: "opened"
// With an installer or updater to watch, every state it reaches is a line:
//   pippet-debug plugin state=<name> text=<what it tells the user>
//   pippet-debug update state=<name> text=<text> version=<release found, if any>
// With the voice input to watch, the recogniser's model once loaded, every phrase it hands over and
// every capture that failed late:
//   pippet-debug recognizer locale=<locale> loaded=<1, or 0 when it has no model>[ error=<why it
//                           did not load, when its model failed to or took too long>]
//   pippet-debug phrase seconds=<audio length> t=<CLOCK_MONOTONIC nanoseconds> heard=<the recogniser's text>
//   pippet-debug capture failed=<message>
class DebugProbe : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.hollin.pippet.Debug")

public:
    static constexpr char objectPath[] = "/dev/hollin/pippet/debug";

    // Whether the environment asks for the probe.
    static bool wanted();

    DebugProbe(SessionManager& sessions, QDBusConnection bus, QObject* parent = nullptr);
    void watchPlugin(PluginSetup& plugin);
    // Every face the store decodes is a line: pippet-debug decode id=<face id>
    void watchStore(FrameStore& store);
    void watchUpdater(Updater& updater);
    // After its owner has set its callbacks: the probe's lines come first, then the owner's work.
    void watchVoice(VoiceInput& input);
    // The settings window once made, and what opens it.
    void watchSettings(std::function<QWidget*()> window, std::function<void()> open) {
        m_settingsWindow = std::move(window);
        m_openSettings = std::move(open);
    }

public slots:
    QString Widgets() const;
    QString Send(int pid, const QString& text, bool submit);
    QString InstallPlugin();
    QString CheckForUpdates();
    QString InstallUpdate();
    QString SettingsWindow() const;
    QString OpenSettings();

private:
    void watch(SessionWidget* widget);
    void logFace(int pid, qint64 time) const;

    SessionManager& m_sessions;
    QDBusConnection m_bus;
    PluginSetup* m_plugin = nullptr;
    Updater* m_updater = nullptr;
    std::function<QWidget*()> m_settingsWindow = [] { return nullptr; };
    std::function<void()> m_openSettings = [] {};
};

}  // namespace pippet
