// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

namespace pippet {

class Clock;
class GlobalShortcut;
class Model;
class Scheduler;
class PluginSetup;
class SpeechSynthesizer;
class TestVoice;
class Updater;

// Everything the settings window reaches outside itself. All of it outlives the window; the
// pointers may be null (tests, or a desktop without the service) and the panes then show less.
struct SettingsServices {
    SettingsServices(Model& model, Scheduler& scheduler, Clock& clock)
        : model(model), scheduler(scheduler), clock(clock) {}

    Model& model;
    // The panes' timers (reading the permissions again, waiting for the system voices) and the
    // frames of their animations.
    Scheduler& scheduler;
    Clock& clock;
    // True while the shortcut recorder listens: the global hot key is off in between.
    std::function<void(bool)> pauseHotKey = [](bool) {};
    std::function<void()> quit = [] {};
    PluginSetup* plugin = nullptr;
    Updater* updater = nullptr;
    TestVoice* testVoice = nullptr;
    // Lists the system voices; none: the voice picker offers only the best voice.
    SpeechSynthesizer* voices = nullptr;
    // Names keys as the current keyboard layout types them.
    const GlobalShortcut* keyNames = nullptr;
    // The three permissions voice and typing need, read afresh every time they are shown. They give
    // the last answer at once; a later answer that differs calls `watchPermissions`' callback.
    std::function<bool()> microphone = [] { return false; };
    std::function<bool()> speech = [] { return false; };
    std::function<bool()> accessibility = [] { return false; };
    // The locales the on-device recogniser has a model for ("en-US").
    std::function<QStringList()> speechLocales = [] { return QStringList(); };
    std::function<void()> askAccessibility = [] {};
    // Calls `callback` while `context` lives whenever a permission's answer has changed.
    std::function<void(QObject* context, std::function<void()> callback)> watchPermissions =
        [](QObject*, std::function<void()>) {};
    // Opens the desktop's settings page for a permission ("Privacy_Microphone"); false when the
    // desktop has none, and the row then only shows its state.
    std::function<bool(const QString& pane)> hasSettingsPage = [](const QString&) { return false; };
    std::function<void(const QString& pane)> openSettingsPage = [](const QString&) {};
    // Opens a web page in the user's browser.
    std::function<void(const QUrl&)> openUrl = [](const QUrl&) {};
    // The "no" sound of a key the recorder refuses.
    std::function<void()> beep = [] {};
};

}  // namespace pippet
