// SPDX-License-Identifier: MIT
#include "session/Model.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>

#include "common/Bundle.h"
#include "session/LoginItem.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace {

// Loads the settings, the persona text and the login choice when built, then writes each change
// back by its own route. Settings are saved at once, persona edits after a pause, and the login
// choice through the desktop entry. A waiting persona save is held in m_save with its timer in
// m_saveWork, so that flush(), also run on destruction, can write it early.
std::optional<QString> readText(const std::filesystem::path& path) {
    const auto text = readFile(path);
    if (!text) return std::nullopt;
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

}  // namespace

Model::Model(Catalog catalog, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_catalog(std::move(catalog)), m_scheduler(scheduler) {
    m_settings = Settings::load();
    // The shipped persona stands in when the user's file cannot be read; nothing is written until
    // an edit.
    m_characterText = readText(Support::characterPrompt()).value_or(defaultCharacter());
    m_launchAtLogin = LoginItem::enabled();
}

Model::~Model() {
    flush();
}

void Model::setSettings(const Settings& settings) {
    if (settings == m_settings) return;
    const Settings previous = m_settings;
    m_settings = settings;
    m_settings.save();
    if (onChange) onChange(previous);
    emit settingsChanged();
}

// The change is made on a copy: made in place, setSettings() would find nothing different and
// neither save nor report it.
void Model::updateSettings(const std::function<void(Settings&)>& change) {
    Settings next = m_settings;
    change(next);
    setSettings(next);
}

// Each call restarts the wait, even with the same text: edits at 0 and 300 ms give one write, at
// 800 ms.
void Model::setCharacterText(const QString& text) {
    const bool changed = text != m_characterText;
    m_characterText = text;
    m_saveWork.cancel();
    m_save = [text] {
        Support::ensureDir();
        writeFileAtomically(Support::characterPrompt(), text.toStdString());  // failures are ignored
    };
    m_saveWork = m_scheduler.after(std::chrono::milliseconds(500), [this] {
        // Emptied before it runs, so the same save is not left behind for a later call.
        const auto save = std::move(m_save);
        m_save = nullptr;
        if (save) save();
    });
    if (changed) emit characterTextChanged();
}

void Model::flush() {
    if (!m_saveWork.pending()) return;
    m_saveWork.cancel();
    const auto save = std::move(m_save);
    m_save = nullptr;
    if (save) save();
}

void Model::setLaunchAtLogin(bool enabled) {
    if (enabled == m_launchAtLogin) return;
    m_launchAtLogin = enabled;
    // The toggle keeps the user's choice even when the desktop entry cannot be changed.
    const QString self = QCoreApplication::applicationFilePath();
    // An empty path is passed on as it is: setEnabled() reports it when turning on and does not
    // need it when removing.
    const QString program =
        self.isEmpty() ? self : QString::fromStdString(Bundle::launcher(self.toStdString()).string());
    if (const auto error = LoginItem::setEnabled(enabled, program))
        std::fprintf(stderr, "Pippet: login item: %s\n", error->toUtf8().constData());
    emit launchAtLoginChanged();
}

QString Model::defaultCharacter() {
    return readText(Bundle::resource("character.md")).value_or(QString());
}

bool Model::pluginInstalled() {
    const auto path = std::filesystem::path(QDir::homePath().toStdString()) / ".claude" / "plugins" /
                      "installed_plugins.json";
    // A plain text search, not a JSON parse; a missing file reads as empty text and gives false.
    return readText(path).value_or(QString()).contains(QLatin1String("pippet@"));
}

}  // namespace pippet
