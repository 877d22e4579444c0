// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

// How the panes turn stored settings into control positions and texts, and back. "settings.json"
// accepts any number, so every reading here copes with values far outside a control's range.
namespace pippet::PaneValues {

// A slider or stepper over [min, max] in steps of `step`, as integer ticks from 0.
struct Scale {
    double min;
    double max;
    double step;

    int ticks() const;
    // The tick nearest `value`, inside the range (a value that is not a number gives tick 0).
    int tickOf(double value) const;
    double valueAt(int tick) const;
};

inline constexpr Scale sizeScale{32, 320, 8};
inline constexpr Scale speedScale{0.5, 2.0, 0.05};
inline constexpr Scale pauseScale{0.6, 3.0, 0.1};
inline constexpr Scale sleepScale{0, 120, 5};
inline constexpr Scale holdScale{5, 300, 5};

// The units of time the panes put beside their numbers. Each is translated in one place ("%@ s",
// "%@ min"), so every pane writes a unit alike in a language.
enum class Unit { seconds, minutes };
// What a unit puts before and after its number, as a spin box's prefix and suffix.
struct Affixes {
    QString prefix;
    QString suffix;
};
Affixes affixes(Unit unit);
QString withUnit(Unit unit, const QString& number);

// "%lld pt" with the size rounded toward zero; a size no 64-bit integer holds shows the end of the
// slider it lies beyond.
QString sizeText(double size);
// The steppers' labels name the setting; the number and its unit stand in the box beside them.
// "Never fall asleep" for 0, else "Fall asleep after".
QString sleepText(std::int64_t minutes);
QString holdText(std::int64_t seconds);
// "1.00×" and "1.2 s"; values outside the slider show its end.
QString speedText(double speed);
QString pauseText(double seconds);

// What the user sees as characters: an emoji made of several code points counts once.
int characterCount(const QString& text);

}  // namespace pippet::PaneValues
