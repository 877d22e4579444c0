// SPDX-License-Identifier: MIT
#include "app/ShortcutMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QPointer>
#include <QShortcut>

namespace pippet {

ShortcutMenu::ShortcutMenu(QWidget* parent) : QMenu(parent) {}

void ShortcutMenu::actionEvent(QActionEvent* event) {
    QMenu::actionEvent(event);
    switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
            bind(event->action());
            break;
        case QEvent::ActionRemoved:
            unbind(event->action());
            break;
        default:
            break;
    }
}

void ShortcutMenu::bind(QAction* action) {
    if (action->shortcut().isEmpty()) {
        unbind(action);
        return;
    }
    QShortcut*& key = m_keys[action];
    if (!key) {
        key = new QShortcut(this);
        key->setAutoRepeat(false);
        QPointer<QAction> item(action);
        connect(key, &QShortcut::activated, this, [this, item] {
            if (!item || !item->isEnabled() || !item->isVisible()) return;
            // As a click on the item: the menu goes first, so a window the item opens can take the focus.
            hide();
            item->trigger();
        });
    }
    key->setKeys(action->shortcuts());
    key->setEnabled(action->isEnabled() && action->isVisible());
}

void ShortcutMenu::unbind(QAction* action) {
    if (QShortcut* key = m_keys.take(action)) delete key;
}

}  // namespace pippet
