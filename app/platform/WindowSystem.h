// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace pippet {

using WindowId = std::uint32_t;

// A top-level window of some program, as the window manager lists it.
struct TopLevelWindow {
    WindowId id = 0;
    int32_t pid = 0;  // 0 when the window names no process on this machine
    QString title;
    QString appClass;     // WM_CLASS class part ("XTerm")
    QString appInstance;  // WM_CLASS instance part ("xterm")
};

// A window's icon as 32-bit ARGB pixels, not premultiplied, row by row (QImage::Format_ARGB32).
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    bool isNull() const { return width <= 0 || height <= 0 || argb.size() != std::size_t(width) * height; }
};

// The windows of other programs: which exist, which has the focus, and bringing one forward.
// Main thread only.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // False where windows of other programs cannot be seen (no X display, or no window manager).
    virtual bool available() const = 0;
    // Every managed top-level window, front to back.
    virtual std::vector<TopLevelWindow> windows() const = 0;
    // The process id of the window that has the focus: the frontmost application.
    virtual std::optional<int32_t> activePid() const = 0;
    virtual std::optional<WindowId> activeWindow() const = 0;
    // Asks the window manager to show, raise and focus the window (switching desktops and
    // un-minimising as it sees fit). Returns at once; the change shows in activeWindow() later.
    virtual bool activate(WindowId window) = 0;
    // The window's own icon picture nearest to `size` pixels; null when it has none.
    virtual WindowIcon icon(WindowId window, int size) const = 0;
    // The application's name for people, from its desktop entry in the user's language; else the
    // window class; empty when there is neither.
    virtual QString applicationName(const TopLevelWindow& window) const = 0;
};

}  // namespace pippet
