// SPDX-License-Identifier: MIT
#include "settings/PaneValues.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

#include "i18n/L.h"

namespace pippet::PaneValues {

// Converts setting values to slider ticks and back, and formats them for the labels. A Scale has
// ticks from 0 to (max - min) / step, and tickOf() and valueAt() both clamp, so stored values out
// of range still give a usable position. Unit texts are split around their number, which serves
// both the stepper's prefix and suffix and the plain labels.
int Scale::ticks() const {
    return int(std::lround((max - min) / step));
}

// With min 0.5, max 2 and step 0.05, 1.1 is tick 12 of 30, and valueAt(12) gives 1.1 again. NaN
// has no place on the scale and takes tick 0.
int Scale::tickOf(double value) const {
    if (std::isnan(value)) return 0;
    const double clamped = std::clamp(value, min, max);
    return std::clamp(int(std::lround((clamped - min) / step)), 0, ticks());
}

// Three decimals are kept, so a step finer than 0.001 would not survive.
double Scale::valueAt(int tick) const {
    const double value = min + std::clamp(tick, 0, ticks()) * step;
    // Multiples of a step such as 0.05 are stored without binary noise (1.1, not 1.1000000000000001).
    return std::round(value * 1000.0) / 1000.0;
}

namespace {

// The unit's text with "%@" where its number goes.
QString unitFormat(Unit unit) {
    switch (unit) {
        case Unit::seconds:
            return L(QStringLiteral("%@ s"));
        case Unit::minutes:
            return L(QStringLiteral("%@ min"));
    }
    return QStringLiteral("%@");
}

}  // namespace

// "%@ min" gives an empty prefix and the suffix " min"; a translation may put the unit in front.
// Without a placeholder the whole text becomes the suffix.
Affixes affixes(Unit unit) {
    const QString format = unitFormat(unit);
    const qsizetype at = format.indexOf(QLatin1String("%@"));
    if (at < 0) return {{}, format};
    return {format.left(at), format.mid(at + 2)};
}

QString withUnit(Unit unit, const QString& number) {
    const Affixes around = affixes(unit);
    return around.prefix + number + around.suffix;
}

QString sizeText(double size) {
    // 2^63: the first double past the largest 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range is undefined, so NaN and huge values are
    // replaced before the cast. Fractions are cut: 12.9 reads as 12.
    double shown = std::trunc(size);
    if (std::isnan(size)) shown = sizeScale.min;
    else if (shown >= limit) shown = sizeScale.max;
    else if (shown < -limit) shown = sizeScale.min;
    return L(QStringLiteral("%lld pt"), {QString::number(static_cast<long long>(shown))});
}

QString sleepText(std::int64_t minutes) {
    if (minutes == 0) return L(QStringLiteral("Never fall asleep"));
    return L(QStringLiteral("Fall asleep after"));
}

QString holdText(std::int64_t) {
    return L(QStringLiteral("Keep the reply's emotion for"));
}

// Rounded to the slider's own ticks, so the text agrees with the bar: 1.1 reads "1.10×".
QString speedText(double speed) {
    return QString::number(speedScale.valueAt(speedScale.tickOf(speed)), 'f', 2) + QChar(0x00D7);
}

QString pauseText(double seconds) {
    return withUnit(Unit::seconds, QString::number(pauseScale.valueAt(pauseScale.tickOf(seconds)), 'f', 1));
}

// Counts what a reader sees as characters: "e" with a combining accent is one, though
// QString::size() says two. Empty text has no next boundary and gives 0.
int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace pippet::PaneValues
