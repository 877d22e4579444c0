// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace pippet {

// The settings window's tabs, in sidebar order.
class SettingsTab {
public:
    enum Case { widget, animation, character, listening, voice, conversation, claude };

    constexpr SettingsTab(Case value) : m_case(value) {}
    constexpr operator Case() const { return m_case; }

    // Exactly one of the seven case names, else none.
    static std::optional<SettingsTab> fromRawValue(QStringView raw);
    static const std::array<SettingsTab, 7>& allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The title in the interface language.
    QString title() const;
    // The symbol's name among the install tree's icons.
    QString symbol() const;

private:
    Case m_case;
};

}  // namespace pippet
