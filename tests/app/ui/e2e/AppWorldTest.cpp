// SPDX-License-Identifier: MIT
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "AppWorld.h"

namespace pippet {
namespace {

using test::AppWorld;

// The world's own check: an application that crashes mid-test fails the test, whatever the test
// itself asserted; one quit as a logout quits it does not.
void crashMidTest(int signal) {
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    ::kill(pid_t(world.app()->processId()), signal);
    ASSERT_TRUE(world.app()->waitForFinished(10000));
}

TEST(AppWorldTest, AnApplicationThatCrashedFailsTheTestThatDroveIt) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    EXPECT_NONFATAL_FAILURE(crashMidTest(SIGSEGV), "ended by signal 11");
    EXPECT_NONFATAL_FAILURE(crashMidTest(SIGABRT), "ended by signal 6");
    // A sanitizer's report on its standard error counts, even when the program then exits.
    EXPECT_TRUE(test::sanitizerReport("==4711==ERROR: AddressSanitizer: heap-use-after-free on address"));
    EXPECT_TRUE(test::sanitizerReport("app/core/x.cpp:12:3: runtime error: signed integer overflow"));
    EXPECT_FALSE(test::sanitizerReport("pippet-debug face pid=12 id=smiling t=1\nPippet: no display"));

    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    EXPECT_EQ(world.stopApp(), 0);
}

}  // namespace
}  // namespace pippet
