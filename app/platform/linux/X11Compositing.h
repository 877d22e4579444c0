// SPDX-License-Identifier: MIT
#pragma once

namespace pippet::X11Compositing {

// Whether a compositing manager runs on the X display (it owns the _NET_WM_CM_S<screen> selection),
// so translucent windows blend with what lies below. False without an X server.
bool active();

}  // namespace pippet::X11Compositing
