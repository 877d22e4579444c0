// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/GlobalShortcut.h"

namespace pippet {

// The one system-wide shortcut that talks to the session in the frontmost terminal. Settings keep
// it as the stored key code and modifier bits (key code 9 with control and option by default, V),
// which a table maps to the keysym and modifiers of the shortcut service. Main thread only.
class HotKey {
public:
    static constexpr int control = 0x1000;
    static constexpr int option = 0x800;
    static constexpr int shift = 0x200;
    static constexpr int command = 0x100;

    // Without a shortcut service nothing is ever registered.
    explicit HotKey(GlobalShortcut* shortcut = nullptr);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    std::function<void()> onPress = [] {};
    std::function<void()> onRelease = [] {};

    // Replaces the registered shortcut. A negative key code or no modifier registers nothing; a key
    // another program holds registers nothing either (the service says why on standard error).
    void registerKey(int keyCode, int modifiers);
    void unregister();
    bool registered() const { return m_registered; }

    // A key event's modifiers as stored bits (Alt is option, Meta is command); others are ignored.
    static int carbonModifiers(Qt::KeyboardModifiers flags);
    // The shortcut as Linux desktops write it ("Ctrl+Alt+V", "Shift+Super+F1"): the modifiers, then
    // the key's name; `names` names keys that have no fixed name (none: printable ASCII only),
    // anything else is "#" and the key code.
    static QString describe(int keyCode, int modifiers, const GlobalShortcut* names = nullptr);

    // The keysym a stored key code stands for (US positions); none for unknown codes.
    static std::optional<std::uint32_t> keysymOf(int keyCode);
    // Stored modifier bits as the shortcut service's bits.
    static std::uint32_t shortcutModifiers(int modifiers);

private:
    GlobalShortcut* m_shortcut;
    bool m_registered = false;
};

}  // namespace pippet
