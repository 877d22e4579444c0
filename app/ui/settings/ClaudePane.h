// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "common/Scheduler.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace pippet {

struct SettingsServices;

// Pippet's place in Claude Code: the plugin and its (re)installation, the permissions voice and
// typing need, the version with the update state, and quitting. It reads and triggers; the
// installer, the updater and the settings store do the work.
class ClaudePane : public QWidget {
    Q_OBJECT
public:
    // How often the permissions are read again while the pane shows.
    static constexpr Scheduler::Duration refreshInterval{2000};

    explicit ClaudePane(SettingsServices& services, QWidget* parent = nullptr);

    // Reads the plugin state and the three permissions again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Permission {
        QString pane;
        QWidget* allowed = nullptr;
        QPushButton* open = nullptr;
        QLabel* refused = nullptr;
    };
    void showPlugin();
    void showPermission(Permission& row, bool granted);
    void showUpdate();

    SettingsServices& m_services;
    QLabel* m_pluginStatus = nullptr;
    QPushButton* m_pluginButton = nullptr;
    Permission m_permissions[3];
    QLabel* m_updateStatus = nullptr;
    QPushButton* m_updateButton = nullptr;
    QProgressBar* m_updateBusy = nullptr;
    Scheduler::Handle m_timer;
};

}  // namespace pippet
