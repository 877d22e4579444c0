// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QMenu;

namespace pippet {

class AppDelegate;
class SessionWidget;

// The status menu and the widget menu. Both are built afresh from the current settings each time
// they open, with the application delegate behind every item. Main thread only.
namespace AppMenus {

// A new menu with the common items: "Always on Top", "Lock Position", "Use Character", a separator,
// "Settings…", a separator and "Quit Pippet". The keys the menu shows work while it is open.
std::unique_ptr<QMenu> buildMenu(AppDelegate& app);

// Empties `menu` and fills it as the status menu: one item per widget (by process id) that brings
// its terminal forward, or a disabled hint when there is none; a separator; "Update to <version>…"
// and a separator when the updater knows a newer release; the common items.
void fillStatusMenu(QMenu& menu, AppDelegate& app);

// The common items with "Hide for This Session" for `widget` after "Settings…".
std::unique_ptr<QMenu> widgetMenu(AppDelegate& app, SessionWidget& widget);

}  // namespace AppMenus
}  // namespace pippet
