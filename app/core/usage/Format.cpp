// SPDX-License-Identifier: MIT
#include "usage/Format.h"

#include "i18n/L.h"

#include <algorithm>
#include <charconv>

namespace pippet {

namespace {

// "%.Nf" as printf writes it in the C locale, whatever LC_NUMERIC says.
QString fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so 400 chars hold it with a sign, a
    // point and the two decimals asked for at most.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(text, static_cast<qsizetype>(result.ptr - text));
}

constexpr QChar kThinSpace(0x2009);

}  // namespace

QString Format::tokens(int64_t count) {
    if (count <= 999) return QString::number(count);
    if (count <= 9999) return fixed(static_cast<double>(count) / 1000, 1) + QLatin1Char('K');
    // The integer division cuts instead of rounding, so 999999 gives 999K and never 1000K.
    if (count <= 999999) return QString::number(count / 1000) + QLatin1Char('K');
    if (count <= 9999999) return fixed(static_cast<double>(count) / 1000000, 2) + QLatin1Char('M');
    return fixed(static_cast<double>(count) / 1000000, 1) + QLatin1Char('M');
}

QString Format::cost(double dollars) {
    if (dollars == 0) return QStringLiteral("$0");
    // Zero has already returned above, so this stands for a cost that is there but under one cent.
    if (dollars < 0.01) return QStringLiteral("<$0.01");
    if (dollars < 100) return QLatin1Char('$') + fixed(dollars, 2);
    return QLatin1Char('$') + fixed(dollars, 0);
}

QString Format::duration(const std::optional<QDateTime>& since, const QDateTime& now) {
    if (!since || !since->isValid() || !now.isValid()) return QStringLiteral("—");
    // A start later than `now`, as after a clock change, counts as 0 minutes. A begun minute is
    // dropped: 119999 ms gives 1.
    const int64_t minutes = std::max<int64_t>(since->msecsTo(now) / 60000, 0);
    if (minutes <= 59) return QString::number(minutes) + kThinSpace + L(QStringLiteral("min"));
    // The minutes are padded to two digits: 125 minutes give 2 and 05.
    return QString::number(minutes / 60) + kThinSpace + L(QStringLiteral("h")) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Format::duration(const std::optional<QDateTime>& since) {
    return duration(since, QDateTime::currentDateTimeUtc());
}

}  // namespace pippet
