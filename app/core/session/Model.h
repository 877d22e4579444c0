// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "common/Scheduler.h"
#include "shared/Catalog.h"
#include "shared/Settings.h"

namespace pippet {

// The one store of what the user edits: the settings, the persona text and starting at login.
// Every effective settings change is on "settings.json" before anyone hears of it. Main thread only.
class Model : public QObject {
    Q_OBJECT
    Q_PROPERTY(pippet::Settings settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString characterText READ characterText WRITE setCharacterText NOTIFY characterTextChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)

public:
    Model(Catalog catalog, Scheduler& scheduler, QObject* parent = nullptr);
    // Writes a pending persona save: an edit is never lost with the model.
    ~Model() override;

    const Settings& settings() const { return m_settings; }
    void setSettings(const Settings& settings);
    // Read, change, write: one save and one report for the whole change.
    void updateSettings(const std::function<void(Settings&)>& change);

    const QString& characterText() const { return m_characterText; }
    // Saved to "character.md" 0.5 s after the last write.
    void setCharacterText(const QString& text);

    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool enabled);

    // Called after each saved settings change, with the previous settings.
    std::function<void(const Settings& previous)> onChange;

    const Catalog& catalog() const { return m_catalog; }

    // Writes a pending persona save now.
    void flush();

    // The persona shipped with the application; empty when missing or unreadable.
    static QString defaultCharacter();
    // Whether Claude Code lists a "pippet@" plugin; read afresh on every call.
    static bool pluginInstalled();

signals:
    void settingsChanged();
    void characterTextChanged();
    void launchAtLoginChanged();

private:
    Settings m_settings;
    QString m_characterText;
    bool m_launchAtLogin = false;
    Catalog m_catalog;
    Scheduler& m_scheduler;
    Scheduler::Handle m_saveWork;
    std::function<void()> m_save;  // the pending save itself, for flush()
};

}  // namespace pippet
