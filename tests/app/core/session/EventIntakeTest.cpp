// SPDX-License-Identifier: MIT
#include "session/EventIntake.h"

#include <gtest/gtest.h>

#include <string>

namespace pippet {
namespace {

using Pairs = std::vector<EventIntake::Pair>;

// Drives the bounded queue between the bus and its reader: offer checks a message and cuts its
// long values, take hands out the oldest events first, and counts tells how many were rejected or
// displaced. A full queue gives up waiting pictures before other events, and the wake callback
// runs when an event enters an empty queue. The tests therefore depend on order: each take decides
// what is still waiting for the next step.
TEST(EventIntakeTest, OversizedOrMalformedMessagesAreDroppedAndLongValuesCut) {
    const std::string huge(EventIntake::maxMessageBytes + 1, 'x');
    const std::string longKey(EventIntake::maxKeyBytes + 1, 'k');
    Pairs many;
    // The key strings live in a list of their own that outlasts the pairs, so the pairs stay valid
    // even if they only refer to the text.
    const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        // Counting up to and including maxPairs gives one key too many, and all differ, so the
        // number of pairs is what gets refused.
        for (int i = 0; i <= int(EventIntake::maxPairs); ++i) list.push_back("k" + std::to_string(i));
        return list;
    }();
    for (const std::string& key : keys) many.emplace_back(key, "v");

    EventIntake intake;
    // Each message breaks one rule: total size, key length, empty key, number of pairs.
    for (const Pairs& dropped : {Pairs{{"kind", "stop"}, {"text", huge}}, Pairs{{longKey, "v"}},
                                 Pairs{{"", "v"}}, many})
        EXPECT_FALSE(intake.offer(dropped));
    EXPECT_EQ(intake.waiting(), 0u);
    EXPECT_EQ(intake.counts().rejected, 4u);

    // A reply text keeps what pipctl sends; a name no more than any real one has, and never half a
    // character.
    const std::string text(EventIntake::maxTextChars + 50, 't');
    // In UTF-16 the last character takes two units, so the name is one unit over the limit. A cut
    // exactly at the limit would leave the first half of it, hence the expected result is one unit
    // shorter.
    std::string name = std::string(EventIntake::maxValueChars - 1, 'n') + "\xF0\x9F\x98\x80";  // then U+1F600
    ASSERT_TRUE(intake.offer({{"kind", "stop"}, {"pid", "42"}, {"text", text}, {"detail", name}}));
    const auto events = intake.take(8);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value(QStringLiteral("text")).toString().size(), EventIntake::maxTextChars);
    EXPECT_EQ(events[0].value(QStringLiteral("detail")).toString(),
              QString(EventIntake::maxValueChars - 1, u'n'));
    EXPECT_EQ(events[0].value(QStringLiteral("pid")).toString(), QStringLiteral("42"));
}

TEST(EventIntakeTest, ABurstKeepsTheNewestEventsAndWakesOncePerEmptyQueue) {
    int wakes = 0;
    EventIntake intake([&] { ++wakes; });
    const int burst = int(EventIntake::capacity) + 100;
    for (int i = 0; i < burst; ++i) intake.offer({{"kind", "icon"}, {"pid", std::to_string(i)}});
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(intake.waiting(), EventIntake::capacity);
    // The first 100 events, pids 0 to 99, gave way to the last 100, so the oldest one left is pid
    // 100.
    EXPECT_EQ(intake.counts().displaced, 100u);

    const auto first = intake.take(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].value(QStringLiteral("pid")).toString(), QStringLiteral("100"));
    EXPECT_EQ(first[1].value(QStringLiteral("pid")).toString(), QStringLiteral("101"));
    // Asks for more than the capacity - 2 events left, which empties the queue; the second wake
    // below depends on that.
    const auto rest = intake.take(EventIntake::capacity);
    EXPECT_EQ(rest.back().value(QStringLiteral("pid")).toString(), QString::number(burst - 1));
    // Emptied, the next event wakes the reader's partner again.
    intake.offer({{"kind", "stop"}, {"pid", "1"}});
    EXPECT_EQ(wakes, 2);
}

TEST(EventIntakeTest, PicturesMakeRoomBeforeAStopOrAPromptAmongThem) {
    // The bus delivered a session's stop while its burst of pictures was still arriving.
    EventIntake intake;
    intake.offer({{"kind", "prompt"}, {"pid", "1"}});
    for (int i = 0; i < 10; ++i)
        intake.offer({{"kind", "icon"}, {"pid", "1"}, {"detail", std::to_string(i)}});
    intake.offer({{"kind", "stop"}, {"pid", "1"}});
    // Twice the capacity, enough to push out the ten early pictures as well as the first of these.
    const int after = int(EventIntake::capacity) * 2;
    for (int i = 0; i < after; ++i)
        intake.offer({{"kind", i % 2 ? "emote" : "icon"}, {"pid", "1"}, {"detail", std::to_string(100 + i)}});
    const auto events = intake.take(EventIntake::capacity);
    // The prompt and the stop take two places and the newest pictures the rest. With a capacity of
    // 64, 128 pictures are offered and numbers 66 to 127 stay.
    ASSERT_EQ(events.size(), EventIntake::capacity);
    auto value = [&](std::size_t i, const char* key) {
        return events[i].value(QLatin1String(key)).toString().toStdString();
    };
    EXPECT_EQ(value(0, "kind"), "prompt");
    EXPECT_EQ(value(1, "kind"), "stop");
    // Then the newest pictures, in order.
    EXPECT_EQ(value(2, "detail"), std::to_string(100 + after - int(EventIntake::capacity) + 2));
    EXPECT_EQ(value(events.size() - 1, "detail"), std::to_string(100 + after - 1));

    // Without pictures waiting, the oldest event makes room as before.
    for (int i = 0; i <= int(EventIntake::capacity); ++i)
        intake.offer({{"kind", "tool"}, {"pid", std::to_string(i)}});
    // The take above emptied the queue, so capacity + 1 tools displace exactly one, pid 0.
    const auto tools = intake.take(1);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].value(QStringLiteral("pid")).toString().toStdString(), "1");
}

}  // namespace
}  // namespace pippet
