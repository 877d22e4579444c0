// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/PlatformChoice.h"

namespace pippet {
namespace {

QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> variables) {
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return environment;
}

// Qt runs on X11 unless the user named a platform, in a Wayland session too.
TEST(PlatformChoiceTest, X11UnlessTheUserNamedAPlatform) {
    const struct {
        const char* what;
        QProcessEnvironment environment;
        QStringList arguments;
        QString platform;  // what Pippet gives Qt; empty: the user's choice stands
    } cases[] = {
        {"Wayland session",
         environmentOf(
             {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}),
         {},
         QStringLiteral("xcb")},
        {"X11 session",
         environmentOf({{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}),
         {},
         QStringLiteral("xcb")},
        {"empty variable counts as unset",
         environmentOf({{"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}),
         {},
         QStringLiteral("xcb")},
        {"variable wayland",
         environmentOf({{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}),
         {},
         QString()},
        {"variable offscreen", environmentOf({{"QT_QPA_PLATFORM", "offscreen"}}), {}, QString()},
        {"variable xcb", environmentOf({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}), {}, QString()},
        {"-platform",
         environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}}),
         {QStringLiteral("-platform"), QStringLiteral("wayland")},
         QString()},
        {"--platform",
         environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}}),
         {QStringLiteral("--platform"), QStringLiteral("offscreen")},
         QString()},
        // A trailing option names nothing, for Qt as for Pippet.
        {"-platform without a value",
         environmentOf({{"DISPLAY", ":0"}}),
         {QStringLiteral("-platform")},
         QStringLiteral("xcb")},
    };
    for (const auto& c : cases) {
        bool asked = false;
        const auto choice =
            PlatformChoice::choose(c.environment, QStringList{QStringLiteral("pippet")} + c.arguments,
                                   [&asked] { return asked = true; });
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_TRUE(choice.refusal.isEmpty()) << c.what;
        // The X display is asked about only when Qt is to run on it.
        const bool onX11 = !c.platform.isEmpty() ||
                           c.environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("xcb");
        EXPECT_EQ(asked, onX11) << c.what;
    }
}

// On X11 without an X display Pippet does not start, and says what is missing.
TEST(PlatformChoiceTest, WithoutAnXDisplayItSaysWhatIsMissing) {
    const struct {
        QProcessEnvironment environment;
        QString refusal;
    } cases[] = {
        {environmentOf({}),
         QStringLiteral("Pippet: no display: DISPLAY is not set. Start Pippet in a desktop session.")},
        {environmentOf({{"DISPLAY", ":97"}}),
         QStringLiteral("Pippet: cannot open the display :97. Start Pippet in a desktop session.")},
        {environmentOf({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}}),
         QStringLiteral("Pippet: cannot open the display :97. Start Pippet in a desktop session.")},
        // A Wayland session without Xwayland: the desktop is there, X11 is not.
        {environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}),
         QStringLiteral(
             "Pippet: no display: DISPLAY is not set. Pippet is an X11 client: in a Wayland session it "
             "needs Xwayland.")},
        {environmentOf({{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":97"}}),
         QStringLiteral(
             "Pippet: cannot open the display :97. Pippet is an X11 client: in a Wayland session it "
             "needs Xwayland.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            PlatformChoice::choose(c.environment, {QStringLiteral("pippet")}, [] { return false; }).refusal,
            c.refusal);

    // A platform other than X11 needs no X display.
    EXPECT_TRUE(PlatformChoice::choose(environmentOf({{"QT_QPA_PLATFORM", "wayland"}}),
                                       {QStringLiteral("pippet")}, [] { return false; })
                    .refusal.isEmpty());
}

}  // namespace
}  // namespace pippet
