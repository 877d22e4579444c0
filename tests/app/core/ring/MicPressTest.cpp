// SPDX-License-Identifier: MIT
#include "ring/MicPress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/VirtualScheduler.h"

using namespace std::chrono_literals;
using pippet::MicPress;
using pippet::VirtualClock;
using pippet::VirtualScheduler;

namespace {

// The order of the members matters: the scheduler refers to the clock and the press to the
// scheduler, so each is built after, and destroyed before, what it uses. Both callbacks write to
// one list, which also records their order.
struct MicPressTest : testing::Test {
    VirtualClock clock;
    VirtualScheduler scheduler{clock};
    MicPress press{scheduler};
    std::vector<std::string> calls;

    MicPressTest() {
        press.onTap = [this] { calls.push_back("tap"); };
        press.onHold = [this](bool held) { calls.push_back(held ? "hold" : "release"); };
    }
};

TEST_F(MicPressTest, AShortPressIsOneTapAtTheRelease) {
    press.press();
    // One millisecond short of the 0.28 s at which a press becomes a hold.
    scheduler.advance(279ms);
    EXPECT_TRUE(calls.empty());
    press.release();
    EXPECT_EQ(calls, std::vector<std::string>{"tap"});
    scheduler.advance(1s);
    EXPECT_EQ(calls.size(), 1u) << "the hold notice was cancelled";
}

TEST_F(MicPressTest, APressHeldFor028SecondsHoldsUntilTheRelease) {
    press.press();
    scheduler.advance(100ms);
    press.press();  // the pointer moves: neither restarts nor cancels the wait
    // 100 + 180 ms reach 280 ms counted from the first press. Had the second one restarted the
    // wait, the hold would not be due before 380 ms.
    scheduler.advance(180ms);
    EXPECT_EQ(calls, std::vector<std::string>{"hold"});
    EXPECT_TRUE(press.holding());
    scheduler.advance(2s);
    press.release();
    EXPECT_EQ(calls, (std::vector<std::string>{"hold", "release"}));
    EXPECT_FALSE(press.holding());
    press.release();  // a release without a press
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MicPressTest, ABubbleThatLeavesTheScreenEndsItsHold) {
    press.press();
    press.reset();
    scheduler.advance(1s);
    EXPECT_TRUE(calls.empty()) << "a press not yet held is simply forgotten";

    press.press();
    scheduler.advance(300ms);
    // Here the hold has already been announced, so reset must also send the release. The real
    // release that follows may not report it a second time.
    press.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"hold", "release"})) << "push-to-talk never stays on";
    press.release();
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
