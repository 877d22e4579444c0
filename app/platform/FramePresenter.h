// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace pippet {

// Puts finished pictures straight into one window, bypassing the toolkit's own drawing: for a panel
// that shows nothing but a picture many times a second, this is a small part of the cost of a
// scene-graph frame and its backing store. Main thread only.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;

    // Replaces the window's pixels, from its top left corner, with `picture` (premultiplied ARGB32,
    // device pixels). False when the window cannot take it, and the caller draws the usual way.
    virtual bool present(const QImage& picture) = 0;
};

}  // namespace pippet
