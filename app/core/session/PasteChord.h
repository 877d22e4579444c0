// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "platform/SyntheticInput.h"

namespace pippet {

// The key chord that pastes in a terminal: a table by window class of what each terminal honours
// out of the box, which the user's paste-chord setting overrides.
class PasteChord {
public:
    static constexpr KeyChord controlShiftV{KeyChord::keyV, KeyChord::control | KeyChord::shift};
    static constexpr KeyChord shiftInsert{KeyChord::keyInsert, KeyChord::shift};

    // The terminal's own default, by its WM_CLASS class ("XTerm"), compared without case.
    static KeyChord forWindowClass(const QString& appClass);
    // "ctrl+shift+v", "Shift+Insert", "alt+p": modifiers (ctrl/control, shift, alt) and one key (a
    // letter, a digit or Insert), joined by '+', without case; nothing when it names no such chord.
    static std::optional<KeyChord> parse(QStringView text);
    // The setting holds one chord for every terminal, or entries "Class=chord" separated by ';' (an
    // entry without a class applies to every other terminal). Nothing when no readable entry applies.
    static std::optional<KeyChord> fromSetting(const QString& setting, const QString& appClass);
    // Insert chords paste the primary selection in most terminals (konsole: the clipboard), so the
    // text goes on both.
    static bool readsPrimary(const KeyChord& chord) { return chord.keysym == KeyChord::keyInsert; }
};

}  // namespace pippet
