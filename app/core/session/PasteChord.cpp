// SPDX-License-Identifier: MIT
#include "session/PasteChord.h"

#include <QStringList>

namespace pippet {

KeyChord PasteChord::forWindowClass(const QString& appClass) {
    // xterm binds no key to the clipboard by default: Ctrl+Shift+V reaches the program as ^V.
    // Shift+Insert pastes its primary selection.
    const QString name = appClass.toLower();
    if (name == QLatin1String("xterm") || name == QLatin1String("uxterm")) return shiftInsert;
    // gnome-terminal's Ctrl+Shift+V left the text of another program's clipboard unpasted here, while
    // its Shift+Insert pasted the primary selection every time.
    if (name == QLatin1String("gnome-terminal") || name == QLatin1String("gnome-terminal-server")) return shiftInsert;
    // konsole, kitty, gnome-terminal, tilix, xfce4-terminal, alacritty, and most others.
    return controlShiftV;
}

std::optional<KeyChord> PasteChord::parse(QStringView text) {
    KeyChord chord;
    bool haveKey = false;
    for (QStringView part : text.split(u'+')) {
        const QString name = part.trimmed().toString().toLower();
        if (haveKey) return std::nullopt;  // the key comes last
        if (name == QLatin1String("ctrl") || name == QLatin1String("control")) {
            chord.modifiers |= KeyChord::control;
        } else if (name == QLatin1String("shift")) {
            chord.modifiers |= KeyChord::shift;
        } else if (name == QLatin1String("alt")) {
            chord.modifiers |= KeyChord::alt;
        } else if (name == QLatin1String("insert") || name == QLatin1String("ins")) {
            chord.keysym = KeyChord::keyInsert;
            haveKey = true;
        } else if (name.size() == 1 && ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'0' && name[0] <= u'9'))) {
            chord.keysym = name[0].unicode();  // Latin letters and digits are their own keysyms
            haveKey = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveKey) return std::nullopt;
    return chord;
}

std::optional<KeyChord> PasteChord::fromSetting(const QString& setting, const QString& appClass) {
    std::optional<KeyChord> forAll;
    for (const QString& entry : setting.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0) {
            if (!forAll) forAll = parse(entry);
            continue;
        }
        if (entry.left(equals).trimmed().compare(appClass, Qt::CaseInsensitive) != 0 || appClass.isEmpty())
            continue;
        if (const auto chord = parse(QStringView(entry).mid(equals + 1))) return chord;
    }
    return forAll;
}

}  // namespace pippet
