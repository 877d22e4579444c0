// SPDX-License-Identifier: MIT
#include "settings/SettingsTab.h"

#include "i18n/L.h"

namespace pippet {

// Ties each settings tab to its stored name, its translated title and its icon name. Reading a
// name back walks the list of cases and compares against the same strings that are written out, so
// the two directions cannot drift apart. The match is exact: "listening" gives that tab, while
// "Listening" or the title "Speech Recognition" gives none.
std::optional<SettingsTab> SettingsTab::fromRawValue(QStringView raw) {
    for (SettingsTab tab : allCases())
        if (tab.rawValue() == raw) return tab;
    return std::nullopt;
}

const std::array<SettingsTab, 7>& SettingsTab::allCases() {
    // The order must follow the enum. SettingsView turns a row into a tab by indexing this array,
    // but selects a row by casting the case to int: voice is case 4 and has to be entry 4.
    static constexpr std::array<SettingsTab, 7> cases{widget, animation, character, listening,
                                                       voice,  conversation, claude};
    return cases;
}

QString SettingsTab::rawValue() const {
    switch (m_case) {
        case widget: return QStringLiteral("widget");
        case animation: return QStringLiteral("animation");
        case character: return QStringLiteral("character");
        case listening: return QStringLiteral("listening");
        case voice: return QStringLiteral("voice");
        case conversation: return QStringLiteral("conversation");
        case claude: return QStringLiteral("claude");
    }
    // Reached just for a value outside the enum, such as a bad cast; leaving out a default case
    // lets compilers warn when a new tab has no name here.
    return {};
}

QString SettingsTab::title() const {
    switch (m_case) {
        case widget: return L(QStringLiteral("Widget"));
        case animation: return L(QStringLiteral("Animation"));
        case character: return L(QStringLiteral("Character"));
        case listening: return L(QStringLiteral("Speech Recognition"));
        case voice: return L(QStringLiteral("Voice"));
        case conversation: return L(QStringLiteral("Conversation"));
        case claude: return L(QStringLiteral("Claude Code"));
    }
    return {};
}

QString SettingsTab::symbol() const {
    switch (m_case) {
        case widget: return QStringLiteral("macwindow");
        case animation: return QStringLiteral("sparkles");
        case character: return QStringLiteral("theatermasks");
        case listening: return QStringLiteral("mic");
        case voice: return QStringLiteral("speaker.wave.2");
        case conversation: return QStringLiteral("bubble.left.and.text.bubble.right");
        case claude: return QStringLiteral("terminal");
    }
    return {};
}

}  // namespace pippet
