// SPDX-License-Identifier: MIT
#include <clocale>

#include <gtest/gtest.h>

#include "usage/Format.h"

using pippet::Format;

namespace {

// Checks the strings Format builds from token counts, dollar amounts and time spans, mainly
// through tables of inputs with the exact text expected. Each loop streams its input into the
// assertion, so a failure names the row. One test also changes the process-wide numeric locale and
// puts it back. The constant here is the thin space, U+2009, that stands between number and unit
// in durations.
const QString kThin(QChar(0x2009));

TEST(Format, TokensSwitchUnitsAtTheThresholds) {
    // Rows sit on both sides of each change of format. One-decimal thousands round (9999 gives
    // 10.0K), but whole thousands are cut down, so 10999 stays 10K and 999999 never shows as
    // 1000K.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {-5, "-5"},
        {-1000000, "-1000000"},
        {1000, "1.0K"},
        {1049, "1.0K"},
        {1050, "1.1K"},
        {9999, "10.0K"},
        {10000, "10K"},
        {10999, "10K"},
        {999999, "999K"},
        {1000000, "1.00M"},
        {1234567, "1.23M"},
        {9999999, "10.00M"},
        {10000000, "10.0M"},
        {123456789, "123.5M"},
        {INT64_MAX, "9223372036854.8M"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(Format::tokens(count), QString::fromLatin1(text)) << count;
}

TEST(Format, CostRoundsToCentsBelowAHundredDollars) {
    // Below 100 the cents are rounded, so 99.999 becomes $100.00, with cents. From 100 on, halves
    // go to the even dollar: 1234.5 gives 1234, 1235.5 gives 1236.
    const std::pair<double, const char*> cases[] = {
        {0, "$0"},         {-0.0, "$0"},     {0.004, "<$0.01"}, {-3, "<$0.01"},     {0.01, "$0.01"},
        {0.1025, "$0.10"}, {0.105, "$0.10"}, {1.5, "$1.50"},    {99.994, "$99.99"}, {99.999, "$100.00"},
        {100, "$100"},     {150, "$150"},    {1234.5, "$1234"}, {1235.5, "$1236"},
    };
    for (const auto& [dollars, text] : cases)
        EXPECT_EQ(Format::cost(dollars), QString::fromUtf8(text)) << dollars;
}

TEST(Format, NumbersIgnoreTheProcessLocale) {
    // Where a locale with a decimal comma is installed, it must not leak into the figures.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null for a locale that is not installed, so the loop stops at the first
    // one it can set.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    EXPECT_EQ(Format::tokens(1500), "1.5K");
    EXPECT_EQ(Format::cost(12.5), "$12.50");
    // The old name was copied into a string because later setlocale calls may overwrite the buffer
    // it came from.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(Format, DurationInMinutesThenHoursAndZeroPaddedMinutes) {
    const QDateTime start = QDateTime::fromString("2025-12-01T08:00:00.000Z", Qt::ISODateWithMs);
    // Seconds are dropped, not rounded: 3599 s is still 59 min. Hours do not roll over into days,
    // so 1500 min is 25 h.
    const std::pair<qint64, QString> cases[] = {
        {0, "0" + kThin + "min"},           {59, "0" + kThin + "min"},
        {60, "1" + kThin + "min"},          {59 * 60 + 59, "59" + kThin + "min"},
        {60 * 60, "1" + kThin + "h 00"},    {125 * 60, "2" + kThin + "h 05"},
        {1500 * 60, "25" + kThin + "h 00"}, {-3600, "0" + kThin + "min"},  // a start in the future
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(Format::duration(start, start.addSecs(seconds)), text) << seconds;
    }
    EXPECT_EQ(Format::duration(std::nullopt, start), QString::fromUtf8("—"));
    EXPECT_EQ(Format::duration(start.addMSecs(-59999), start), "0" + kThin + "min");
    // Without an end time the span runs to now; starting at exactly 120 s leaves almost a minute
    // of slack.
    EXPECT_EQ(Format::duration(QDateTime::currentDateTimeUtc().addSecs(-120)), "2" + kThin + "min");
}

}  // namespace
