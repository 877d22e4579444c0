// SPDX-License-Identifier: MIT
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/linux/LinuxTerminalServices.h"

// The adapters under test talk to the X server, so Qt runs on it too (its clipboard is the X
// clipboard) when one answers; otherwise offscreen, and the tests that need X skip.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", pippet::LinuxTerminalServices::x11DisplayAnswers() ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
