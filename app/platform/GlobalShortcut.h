// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace pippet {

// One system-wide keyboard shortcut with press and release notifications on the main thread.
// Keys are keysyms; modifiers are this interface's own bits.
class GlobalShortcut {
public:
    enum Modifier : std::uint32_t { shift = 1, control = 2, alt = 4, super = 8 };

    virtual ~GlobalShortcut() = default;

    // Replaces the grabbed shortcut. False when it could not be grabbed (no key gives the keysym,
    // or another program holds it); the reason then goes to standard error once.
    virtual bool grab(std::uint32_t keysym, std::uint32_t modifiers) = 0;
    virtual void ungrab() = 0;
    // The display name of a keysym as the current layout types it ("v" for XK_v); empty when it
    // types no character.
    virtual QString keyText(std::uint32_t keysym) const = 0;

    // A held key reports one press and one release, never repeats.
    std::function<void()> onPress = [] {};
    std::function<void()> onRelease = [] {};
};

}  // namespace pippet
