// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QMenu>

class QShortcut;

namespace pippet {

// A popup menu whose items' shortcuts work while it is open. Qt only honours an action's shortcut
// when the action sits in a widget of the active window or in a menu bar; a popup of the tray or of
// a face is neither, so each shortcut is bound to the menu itself instead: live while the menu is
// the open popup, and nowhere else, since the menu is its own window. The shortcut column reads
// left to right in a right-to-left menu too.
class ShortcutMenu : public QMenu {
    Q_OBJECT

public:
    explicit ShortcutMenu(QWidget* parent = nullptr);

protected:
    void actionEvent(QActionEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void bind(QAction* action);
    void unbind(QAction* action);

    QHash<QAction*, QShortcut*> m_keys;
};

}  // namespace pippet
