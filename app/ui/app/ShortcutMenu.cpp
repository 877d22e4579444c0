// SPDX-License-Identifier: MIT
#include "app/ShortcutMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QPointer>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace pippet {

namespace {

// Left-to-right isolate and its end.
constexpr char16_t isolate = u'\u2066';
constexpr char16_t isolateEnd = u'\u2069';

}  // namespace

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

void ShortcutMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    // The style draws what follows the tab as the shortcut column, as a paragraph in the menu's
    // direction: right to left, "Ctrl+," would show as ",+Ctrl". Isolated, key names keep their order.
    const qsizetype tab = option->text.indexOf(u'\t');
    if (tab < 0 || tab + 1 == option->text.size()) return;
    option->text =
        option->text.left(tab + 1) + QChar(isolate) + option->text.mid(tab + 1) + QChar(isolateEnd);
}

}  // namespace pippet
