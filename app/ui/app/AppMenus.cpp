// SPDX-License-Identifier: MIT
#include "app/AppMenus.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

#include "app/AppDelegate.h"
#include "app/ShortcutMenu.h"
#include "i18n/L.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "setup/Updater.h"

namespace pippet {

namespace {

// Side in pixels of the square a terminal icon is fitted into.
constexpr int menuIconSize = 16;

// The item is also the connection's context, so the action goes away with it. setChecked does not
// emit triggered, so building a menu changes no setting.
QAction* addCheckable(QMenu& menu, const QString& title, bool checked, std::function<void()> action) {
    QAction* item = menu.addAction(title);
    item->setCheckable(true);
    item->setChecked(checked);
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

// Adds seven entries: three toggles, a separator, Settings, a separator and Quit. widgetMenu
// counts on the last two being the separator and Quit. The check marks show the settings at the
// moment of building.
void addCommonItems(QMenu& menu, AppDelegate& app) {
    const Settings settings = app.settings();
    // Guarded, so an item chosen after the delegate is gone does nothing.
    QPointer<AppDelegate> delegate(&app);
    addCheckable(menu, L(QStringLiteral("Always on Top")), settings.topmost, [delegate] {
        if (delegate) delegate->toggleTopmost();
    });
    addCheckable(menu, L(QStringLiteral("Lock Position")), settings.locked, [delegate] {
        if (delegate) delegate->toggleLocked();
    });
    addCheckable(menu, L(QStringLiteral("Use Character")), settings.useCharacter, [delegate] {
        if (delegate) delegate->toggleCharacter();
    });
    menu.addSeparator();
    QAction* open = menu.addAction(L(QStringLiteral("Settings…")));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(open, &QAction::triggered, open, [delegate] {
        if (delegate) delegate->openSettings();
    });
    menu.addSeparator();
    QAction* quit = menu.addAction(L(QStringLiteral("Quit Pippet")));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, quit, [delegate] {
        if (delegate) delegate->quit();
    });
}

// The terminal's own icon at menu size; null when the widget has no terminal or it has no icon.
QIcon terminalIcon(const SessionWidget& widget) {
    const auto& terminal = widget.host();
    if (!terminal || terminal->icon().isNull()) return {};
    const WindowIcon& icon = terminal->icon();
    // The image only wraps the icon's pixels, four bytes each with no row padding. The pixmap is
    // made before returning, so the pixels need to last no longer than this call.
    const QImage image(reinterpret_cast<const uchar*>(icon.argb.data()), icon.width, icon.height,
                       icon.width * 4, QImage::Format_ARGB32);
    // Keeps the proportions: a 64 by 32 icon becomes 16 by 8.
    return QIcon(QPixmap::fromImage(
        image.scaled(menuIconSize, menuIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

std::unique_ptr<QMenu> AppMenus::buildMenu(AppDelegate& app) {
    auto menu = std::make_unique<ShortcutMenu>();
    addCommonItems(*menu, app);
    return menu;
}

// Rebuilds the menu from scratch, so it can be called repeatedly on the same one to pick up
// changed sessions, settings and updates.
void AppMenus::fillStatusMenu(QMenu& menu, AppDelegate& app) {
    menu.clear();
    const SessionManager* sessions = app.sessions();
    // There is no session manager until launch() has made it; the menu then shows the hint below,
    // as with no sessions.
    const std::vector<SessionWidget*> widgets =
        sessions ? sessions->ordered() : std::vector<SessionWidget*>{};
    QPointer<AppDelegate> delegate(&app);
    for (SessionWidget* widget : widgets) {
        QAction* item = menu.addAction(terminalIcon(*widget), widget->title());
        // A session's widget may be destroyed while the menu still lists it; the click is then
        // ignored.
        QPointer<SessionWidget> target(widget);
        QObject::connect(item, &QAction::triggered, item, [delegate, target] {
            if (delegate && target) delegate->focusWidget(target);
        });
    }
    if (widgets.empty())
        menu.addAction(L(QStringLiteral("Run /pippet in a Claude Code session")))->setEnabled(false);
    menu.addSeparator();
    // Offered only while the updater has a release to name. The title keeps the version found at
    // this moment, while the click asks the delegate to install.
    if (const Updater* updater = app.updater(); updater && updater->release()) {
        QAction* update =
            menu.addAction(L(QStringLiteral("Update to %@…"), {updater->release()->version}));
        QObject::connect(update, &QAction::triggered, update, [delegate] {
            if (delegate) delegate->installUpdate();
        });
        menu.addSeparator();
    }
    addCommonItems(menu, app);
}

std::unique_ptr<QMenu> AppMenus::widgetMenu(AppDelegate& app, SessionWidget& widget) {
    std::unique_ptr<QMenu> menu = buildMenu(app);
    const QList<QAction*> items = menu->actions();
    // The place of the separator before Quit: with seven entries this is index 5, so the new item
    // lands right below Settings. The lower bound of 0 keeps a shorter menu from giving a negative
    // index.
    const qsizetype at = std::max<qsizetype>(items.size() - 2, 0);
    // The menu is its parent and deletes it; insertAction by itself does not take ownership.
    auto* hide = new QAction(L(QStringLiteral("Hide for This Session")), menu.get());
    QPointer<AppDelegate> delegate(&app);
    QPointer<SessionWidget> target(&widget);
    QObject::connect(hide, &QAction::triggered, hide, [delegate, target] {
        if (delegate && target) delegate->hideWidget(target);
    });
    // A null position appends, which covers an empty menu.
    menu->insertAction(at < items.size() ? items[at] : nullptr, hide);
    return menu;
}

}  // namespace pippet
