// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pippet {

// A key press with modifiers. Keys are keysyms (the X11/xkbcommon key names' numbers).
struct KeyChord {
    enum Modifier : std::uint8_t { none = 0, control = 1, shift = 2, alt = 4 };

    std::uint32_t keysym = 0;
    std::uint8_t modifiers = none;

    bool operator==(const KeyChord&) const = default;

    static constexpr std::uint32_t keyV = 0x0076;       // XK_v
    static constexpr std::uint32_t keyReturn = 0xff0d;  // XK_Return
    static constexpr std::uint32_t keyInsert = 0xff63;  // XK_Insert
};

// Key presses posted as if typed on the keyboard, to whichever window has the focus.
class SyntheticInput {
public:
    virtual ~SyntheticInput() = default;

    // Whether the display lets this program post keyboard events (the X server offers XTEST;
    // a Wayland session without a remote-desktop portal does not).
    virtual bool available() const = 0;
    // Presses and releases the chord: modifiers down, key down, key up, modifiers up.
    // False when it could not be posted (not available, or no key gives that keysym).
    virtual bool press(const KeyChord& chord) = 0;
};

}  // namespace pippet
