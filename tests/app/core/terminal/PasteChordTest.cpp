// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "session/PasteChord.h"

using pippet::KeyChord;
using pippet::PasteChord;

namespace {

const KeyChord controlShiftV = PasteChord::controlShiftV;
const KeyChord shiftInsert = PasteChord::shiftInsert;

TEST(PasteChordTest, EachTerminalGetsTheChordItHonoursOutOfTheBox) {
    // An unlisted class and an empty one both expect Ctrl+Shift+V, so that chord is the fallback;
    // Shift+Insert has to be assigned by class, as for XTerm, UXTerm and Gnome-terminal.
    const std::pair<const char*, KeyChord> cases[] = {
        {"XTerm", shiftInsert},          {"UXTerm", shiftInsert},        {"konsole", controlShiftV},
        {"kitty", controlShiftV},        {"Tilix", controlShiftV},       {"Gnome-terminal", shiftInsert},
        {"Xfce4-terminal", controlShiftV}, {"Alacritty", controlShiftV}, {"", controlShiftV},
        {"SomethingElse", controlShiftV},
    };
    for (const auto& [appClass, chord] : cases) EXPECT_EQ(PasteChord::forWindowClass(appClass), chord) << appClass;
    EXPECT_TRUE(PasteChord::readsPrimary(shiftInsert));
    EXPECT_FALSE(PasteChord::readsPrimary(controlShiftV));
}

TEST(PasteChordTest, ParsesChordTextAndRefusesWhatNamesNoChord) {
    // Parts are split at '+', trimmed and matched without regard to case, and exactly one of them
    // must be a key. One bad part voids the whole text: "ctrl++v" fails on its empty middle part,
    // "ctrl+v+x" on its second key.
    const std::pair<const char*, std::optional<KeyChord>> cases[] = {
        {"ctrl+shift+v", controlShiftV},
        {" Control + Shift + V ", controlShiftV},
        {"shift+Insert", shiftInsert},
        {"alt+p", KeyChord{'p', KeyChord::alt}},
        {"ctrl+5", KeyChord{'5', KeyChord::control}},
        {"v", KeyChord{'v', KeyChord::none}},
        {"", std::nullopt},
        {"ctrl+shift", std::nullopt},
        {"ctrl+v+x", std::nullopt},
        {"super+v", std::nullopt},
        {"ctrl+é", std::nullopt},
        {"ctrl++v", std::nullopt},
    };
    for (const auto& [text, chord] : cases) EXPECT_EQ(PasteChord::parse(QString::fromUtf8(text)), chord) << text;
}

TEST(PasteChordTest, TheSettingOverridesForAllOrByWindowClass) {
    // Entries are separated by ';'. "class=chord" applies to one window class, compared
    // case-insensitively, while the bare "alt+p" serves classes without a usable entry of their
    // own.
    const QString perClass = QStringLiteral("XTerm=ctrl+shift+v; kitty = shift+insert ;alt+p; bad=nonsense");
    EXPECT_EQ(PasteChord::fromSetting(perClass, QStringLiteral("xterm")), controlShiftV);
    EXPECT_EQ(PasteChord::fromSetting(perClass, QStringLiteral("kitty")), shiftInsert);
    EXPECT_EQ(PasteChord::fromSetting(perClass, QStringLiteral("Alacritty")), (KeyChord{'p', KeyChord::alt}));
    // "nonsense" does not parse, so this entry is passed over and the bare alt+p applies.
    EXPECT_EQ(PasteChord::fromSetting(perClass, QStringLiteral("bad")), (KeyChord{'p', KeyChord::alt}));
    EXPECT_EQ(PasteChord::fromSetting(QStringLiteral("ctrl+shift+v"), QStringLiteral("XTerm")), controlShiftV);
    EXPECT_EQ(PasteChord::fromSetting(QString(), QStringLiteral("XTerm")), std::nullopt);
    // With no bare chord to fall back on, an unparsable entry gives nullopt, the same result as an
    // empty setting.
    EXPECT_EQ(PasteChord::fromSetting(QStringLiteral("XTerm=nonsense"), QStringLiteral("XTerm")), std::nullopt);
    // An entry with nothing before '=' matches no window, not even one whose class is empty.
    EXPECT_EQ(PasteChord::fromSetting(QStringLiteral("=ctrl+v"), QString()), std::nullopt);
}

}  // namespace
