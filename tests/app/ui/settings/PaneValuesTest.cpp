// SPDX-License-Identifier: MIT
#include <QFile>

#include <gtest/gtest.h>

#include "common/Bundle.h"
#include "settings/PaneValues.h"
#include "settings/SettingsTab.h"

namespace pippet {
namespace {

using namespace PaneValues;

// Checks, without building a widget, how stored settings turn into the text and slider positions
// the panes show, how visible characters are counted, and how settings tabs are named. Each
// conversion is run over a table of inputs and expected results, including numbers no control can
// reach. Sizes, speeds and pauses go through scales that map a stored value to a slider tick and a
// tick back to a value. The tab test also looks for icon files under the build directory.
TEST(PaneValuesTest, StoredNumbersReadAsTheControlsShowThem) {
    struct Case {
        QString shown;
        QString expected;
    };
    // The text functions differ in how they bound a value. A size loses its fraction and keeps the
    // rest, so 100.7 reads 100 and -0.5 reads 0, below the slider's 32. Speed and pause are held
    // to their slider's range: -4 reads 0.50 and 0.0 reads 0.6.
    const Case cases[] = {
        {sizeText(100.7), QStringLiteral("100 pt")},
        {sizeText(-0.5), QStringLiteral("0 pt")},
        // Wider than any 64-bit integer: the slider's ends.
        {sizeText(1e300), QStringLiteral("320 pt")},
        {sizeText(-1e300), QStringLiteral("32 pt")},
        {sizeText(9.3e18), QStringLiteral("320 pt")},
        {sleepText(0), QStringLiteral("Never fall asleep")},
        {sleepText(5), QStringLiteral("Fall asleep after")},
        {holdText(20), QStringLiteral("Keep the reply's emotion for")},
        {withUnit(Unit::minutes, QStringLiteral("5")), QStringLiteral("5 min")},
        {speedText(1.0), QStringLiteral("1.00×")},
        {speedText(1e300), QStringLiteral("2.00×")},
        {speedText(-4), QStringLiteral("0.50×")},
        {pauseText(1.2), QStringLiteral("1.2 s")},
        {pauseText(0.0), QStringLiteral("0.6 s")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

TEST(PaneValuesTest, SlidersMoveInTheirStepsAndStoreCleanMultiples) {
    struct Case {
        Scale scale;
        double stored;
        int tick;
        double atTick;
    };
    // Each row gives the stored value, the nearest tick and the value at that tick. For sizes in
    // steps of 8 from 32, 100.7 is 8.59 steps up, so it lands on tick 9, which stands for 104.
    const Case cases[] = {
        {sizeScale, 128, 12, 128},      {sizeScale, 100.7, 9, 104},   {sizeScale, 1e300, 36, 320},
        {sizeScale, -1e300, 0, 32},     {speedScale, 1.0, 10, 1.0},   {speedScale, 1.12, 12, 1.1},
        {speedScale, 2.0, 30, 2.0},     {pauseScale, 1.2, 6, 1.2},    {pauseScale, 3.0, 24, 3.0},
        {pauseScale, 0.64, 0, 0.6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.tickOf(c.stored), c.tick) << c.stored;
        EXPECT_DOUBLE_EQ(c.scale.valueAt(c.tick), c.atTick) << c.stored;
    }
    // The counts follow from range and step: (320 - 32) / 8 = 36, (2.0 - 0.5) / 0.05 = 30 and (3.0
    // - 0.6) / 0.1 = 24.
    EXPECT_EQ(sizeScale.ticks(), 36);
    EXPECT_EQ(speedScale.ticks(), 30);
    EXPECT_EQ(pauseScale.ticks(), 24);
    // Every speed the slider can store is a clean multiple of 0.05.
    for (int tick = 0; tick <= speedScale.ticks(); ++tick)
        EXPECT_LE(QString::number(speedScale.valueAt(tick)).size(), 4) << speedScale.valueAt(tick);
}

TEST(PaneValuesTest, CharactersAreWhatTheUserSees) {
    EXPECT_EQ(characterCount(QString()), 0);
    EXPECT_EQ(characterCount(QStringLiteral("Arr")), 3);
    // A family emoji of seven code points and an e with a combining accent count once each.
    EXPECT_EQ(characterCount(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")), 1);
    EXPECT_EQ(characterCount(QStringLiteral("e\u0301!")), 2);
}

TEST(SettingsTabTest, SevenTabsInSidebarOrderWithTheirSymbols) {
    // Icons are looked up through the bundle, so its root must point at the build tree before the
    // first resource is asked for.
    Bundle::overrideRootForTesting(PIPPET_BUILD_DIR);
    const auto& tabs = SettingsTab::allCases();
    ASSERT_EQ(tabs.size(), 7u);
    const char* names[] = {"widget", "animation", "character", "listening", "voice", "conversation", "claude"};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].rawValue(), QString::fromLatin1(names[i]));
        EXPECT_EQ(SettingsTab::fromRawValue(tabs[i].rawValue()), tabs[i]);
        EXPECT_TRUE(QFile::exists(
            QString::fromStdString(Bundle::resource("icons/" + tabs[i].symbol().toStdString() + ".svg").string())))
            << tabs[i].symbol().toStdString();
    }
    EXPECT_EQ(SettingsTab(SettingsTab::listening).title(), QStringLiteral("Speech Recognition"));
    // Raw names match exactly: another case, a trailing space, an empty name or an unknown word
    // gives no tab.
    for (const char* other : {"Widget", "widget ", "", "settings"})
        EXPECT_FALSE(SettingsTab::fromRawValue(QString::fromLatin1(other))) << other;
}

}  // namespace
}  // namespace pippet
