// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/ShortcutMenu.h"

namespace pippet {

class AppDelegate;

// Pippet's item in the panel's tray: a smiling face whose menu is rebuilt every time it opens.
// Where no tray runs the item stays invisible and the application goes on without it.
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(AppDelegate& app, QObject* parent = nullptr);
    ~StatusItem() override;

    QSystemTrayIcon& trayIcon() { return m_trayIcon; }
    QMenu& menu() { return m_menu; }

    // The smiling face, dark on a light disc so it reads on light and dark panels alike.
    static QIcon faceIcon();

private:
    AppDelegate& m_app;
    ShortcutMenu m_menu;
    QSystemTrayIcon m_trayIcon;
};

}  // namespace pippet
