// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <QObject>
#include <memory>

class QRegion;
class QWindow;

namespace pippet {

class X11Connection;

// Keeps floating panels on every virtual desktop and out of the task bar and the pager (EWMH
// sticky, skip-taskbar, skip-pager, desktop 0xFFFFFFFF). Staying above other windows is left to
// Qt::WindowStaysOnTopHint, which Qt turns into _NET_WM_STATE_ABOVE and keeps up to date itself.
// Main thread only.
class X11PanelDecorator final : public QObject {
public:
    // Nothing unless Qt runs on xcb: only there is a window's id an X window.
    static std::unique_ptr<X11PanelDecorator> open();
    ~X11PanelDecorator() override;

    // `window` must have its native window (QWindow::create()). Applied at once, and again each
    // time the window is shown: window managers drop these states when a window is hidden.
    void decorate(QWindow& window);
    // Asks a compositing manager that offers it (KWin) to blur what lies behind `region` of the
    // window (its own coordinates, device-independent); an empty region asks for no blur.
    void blurBehind(QWindow& window, const QRegion& region);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit X11PanelDecorator(std::shared_ptr<X11Connection> connection);
    // Before mapping: the properties the window manager reads as it takes the window on.
    void writeProperties(xcb_window_t window);
    // Once mapped: the window manager changes the states on request only.
    void sendRequests(xcb_window_t window);

    std::shared_ptr<X11Connection> m_x;
};

}  // namespace pippet
