// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/linux/DesktopEntries.h"

namespace pippet {

class X11Connection;

// Windows of other programs through the window manager's EWMH properties on the root window:
// _NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW, and per window _NET_WM_PID, WM_CLASS,
// _NET_WM_NAME and _NET_WM_ICON. Activation is a _NET_ACTIVE_WINDOW request, as a pager sends it.
class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(std::shared_ptr<X11Connection> connection);
    ~X11WindowSystem() override;

    bool available() const override;
    std::vector<TopLevelWindow> windows() const override;
    std::optional<int32_t> activePid() const override;
    std::optional<WindowId> activeWindow() const override;
    bool activate(WindowId window) override;
    WindowIcon icon(WindowId window, int size) const override;
    QString applicationName(const TopLevelWindow& window) const override;

    // The picture of _NET_WM_ICON's 32-bit values (width, height, pixels, repeated) that best fits
    // `size`: the smallest at least that large, else the largest.
    static WindowIcon pickIcon(const std::vector<uint32_t>& values, int size);

private:
    struct Atoms;

    std::shared_ptr<X11Connection> m_x;
    std::unique_ptr<Atoms> m_atoms;
    std::string m_hostName;
    mutable DesktopEntries m_entries;
};

}  // namespace pippet
