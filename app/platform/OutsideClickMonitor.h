// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "platform/WindowSystem.h"

namespace pippet {

// Left and right mouse presses anywhere on the desktop that land outside this program's own
// windows: what closes an open ring when the user clicks elsewhere. Main thread only.
class OutsideClickMonitor {
public:
    // Whether a window is one of this program's. Asked for every window in the stack under the
    // pointer, from the top-level window down to the deepest child.
    using OwnWindow = std::function<bool(WindowId)>;
    using Handler = std::function<void()>;

    virtual ~OutsideClickMonitor() = default;

    // Reports every outside press to `handler` until the monitor is destroyed. False when the
    // desktop offers no global monitor; the program then goes on without one.
    virtual bool start(OwnWindow isOwn, Handler handler) = 0;
};

}  // namespace pippet
