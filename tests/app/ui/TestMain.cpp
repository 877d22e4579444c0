// SPDX-License-Identifier: MIT
#include <QApplication>

#include <gtest/gtest.h>

// Interface tests run offscreen unless the environment chose a platform (an X display for tests
// that need a real window manager).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
