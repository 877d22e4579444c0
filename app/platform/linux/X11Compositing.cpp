// SPDX-License-Identifier: MIT
#include "platform/linux/X11Compositing.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/X11Connection.h"

namespace pippet::X11Compositing {

bool active() {
    const auto connection = X11Connection::open();
    if (!connection) return false;
    // The default screen of $DISPLAY, as Qt connects to it.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const char* dot = std::strrchr(display, '.');
        const char* colon = std::strrchr(display, ':');
        if (dot && colon && dot > colon) screen = std::atoi(dot + 1);
    }
    const xcb_atom_t selection = connection->atom("_NET_WM_CM_S" + std::to_string(screen));
    if (selection == XCB_ATOM_NONE) return false;
    xcb_connection_t* xcb = connection->get();
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

}  // namespace pippet::X11Compositing
