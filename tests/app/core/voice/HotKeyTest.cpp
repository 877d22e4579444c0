// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/fake/FakeVoice.h"
#include "voice/HotKey.h"

namespace pippet {
namespace {

TEST(HotKey, RegistersTheStoredShortcutAsAKeysymWithModifiers) {
    FakeGlobalShortcut shortcut;
    HotKey hotKey(&shortcut);
    hotKey.registerKey(9, HotKey::control | HotKey::option);
    ASSERT_TRUE(shortcut.grabbed);
    EXPECT_EQ(shortcut.grabbed->first, std::uint32_t('v'));
    EXPECT_EQ(shortcut.grabbed->second, std::uint32_t(GlobalShortcut::control | GlobalShortcut::alt));
    EXPECT_TRUE(hotKey.registered());

    // Registering again leaves exactly one grab.
    hotKey.registerKey(122, HotKey::shift | HotKey::command);
    EXPECT_EQ(shortcut.grabbed->first, 0xffbeu);  // F1
    EXPECT_EQ(shortcut.grabbed->second, std::uint32_t(GlobalShortcut::shift | GlobalShortcut::super));
    EXPECT_EQ(shortcut.ungrabs, 1);

    // No modifier, a negative or an unknown key code: nothing, and the old one is gone.
    for (const auto& [code, modifiers] : {std::pair{9, 0}, std::pair{-1, HotKey::control}, std::pair{10, HotKey::control}}) {
        hotKey.registerKey(0, HotKey::control);
        hotKey.registerKey(code, modifiers);
        EXPECT_FALSE(shortcut.grabbed) << code;
        EXPECT_FALSE(hotKey.registered());
    }
}

TEST(HotKey, KeyHeldByAnotherProgramRegistersNothingAndPressesReachTheCallbacks) {
    FakeGlobalShortcut shortcut;
    shortcut.taken = {'v'};
    HotKey hotKey(&shortcut);
    hotKey.registerKey(9, HotKey::control | HotKey::option);
    EXPECT_FALSE(hotKey.registered());
    hotKey.unregister();
    EXPECT_EQ(shortcut.ungrabs, 0);  // nothing was grabbed to give back

    int presses = 0, releases = 0;
    hotKey.onPress = [&] { ++presses; };
    hotKey.onRelease = [&] { ++releases; };
    shortcut.onPress();
    shortcut.onRelease();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // Without a shortcut service nothing is registered, and nothing breaks.
    HotKey none;
    none.registerKey(9, HotKey::control);
    EXPECT_FALSE(none.registered());
}

TEST(HotKey, DescribesShortcutsAsLinuxDesktopsWriteThem) {
    FakeGlobalShortcut names;
    struct Case {
        int code, modifiers;
        const char* text;
    } cases[] = {
        {9, 0x1800, "Ctrl+Alt+V"},      {49, 0x1900, "Ctrl+Alt+Super+Space"},
        {122, 0x300, "Shift+Super+F1"}, {36, 0, "Enter"},
        {126, 0x1000, "Ctrl+Up"},       {50, 0x800, "Alt+`"},
        {10, 0x1000, "Ctrl+#10"},    // no character on this layout
        {117, 0x1000, "Ctrl+#117"},  // forward delete types no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKey::describe(c.code, c.modifiers, &names).toStdString(), c.text) << c.code;
}

TEST(HotKey, CarbonModifiersOfAKeyEvent) {
    EXPECT_EQ(HotKey::carbonModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 0x1200);
    EXPECT_EQ(HotKey::carbonModifiers(Qt::AltModifier | Qt::MetaModifier), 0x900);
    EXPECT_EQ(HotKey::carbonModifiers(Qt::NoModifier), 0);
}

}  // namespace
}  // namespace pippet
