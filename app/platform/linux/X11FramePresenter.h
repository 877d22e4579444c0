// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <QPointer>
#include <memory>

#include "platform/FramePresenter.h"

class QWindow;

namespace pippet {

class X11Connection;

// Writes pictures into a window with PutImage on Qt's own connection, so they stay ordered with
// what Qt draws there. No shared memory and no round trip: a frame of the emoji panel costs one
// request or a few. Main thread only.
class X11FramePresenter final : public FramePresenter {
public:
    // Nothing unless Qt draws `window` on X with 32-bit pixels in this machine's byte order, which
    // is every server in use; the window must have its native window (QWindow::create()).
    static std::unique_ptr<X11FramePresenter> open(QWindow& window);
    ~X11FramePresenter() override;

    bool present(const QImage& picture) override;

private:
    X11FramePresenter(std::shared_ptr<X11Connection> connection, QWindow& window);
    // The window's id, depth and a graphics context for it; again after the window was made anew.
    bool prepare();

    std::shared_ptr<X11Connection> m_x;
    QPointer<QWindow> m_window;
    xcb_window_t m_drawable = XCB_WINDOW_NONE;
    uint8_t m_depth = 0;
    xcb_gcontext_t m_gc = XCB_NONE;
    std::size_t m_requestBytes = 0;  // the most pixel bytes one request may carry
};

}  // namespace pippet
