// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11PanelDecorator.h"
#include "../terminal/Desktop.h"

using pippet::X11Connection;
using pippet::X11PanelDecorator;

namespace {

using pippet::test::waitFor;

// Panels as the session widget makes them, read back over a connection of the test's own.
struct PanelDecoratorTest : testing::Test {
    std::unique_ptr<X11PanelDecorator> decorator;
    std::shared_ptr<X11Connection> x;
    std::vector<std::unique_ptr<QWindow>> windows;

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        decorator = X11PanelDecorator::open();
        ASSERT_TRUE(decorator);
        x = X11Connection::open();
        ASSERT_TRUE(x);
        // A window manager that has just started announces itself before it takes windows on, and
        // a window mapped in between stays unmanaged: wait until a probe window is taken on.
        bool ready = false;
        for (int attempt = 0; attempt < 20 && !ready; ++attempt) {
            QWindow probe;
            probe.setFlags(Qt::Tool | Qt::FramelessWindowHint);
            probe.setGeometry(0, 0, 8, 8);
            probe.show();
            ready = waitFor([&] { return managed(probe); }, 500);
        }
        if (!ready) GTEST_SKIP() << "needs a window manager";
    }

    QWindow& panel(bool topmost = false) {
        auto window = std::make_unique<QWindow>();
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        if (topmost) flags |= Qt::WindowStaysOnTopHint;
        window->setFlags(flags);
        window->setGeometry(40, 40, 64, 64);
        window->create();
        windows.push_back(std::move(window));
        return *windows.back();
    }

    xcb_window_t id(QWindow& window) { return static_cast<xcb_window_t>(window.winId()); }

    std::vector<std::string> states(QWindow& window) {
        std::vector<std::string> names;
        const auto value = x->property(id(window), x->atom("_NET_WM_STATE"));
        if (!value || value->format != 32) return names;
        std::vector<xcb_atom_t> atoms(std::size_t(value->value.size()) / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), value->value.constData(), atoms.size() * sizeof(xcb_atom_t));
        for (const xcb_atom_t atom : atoms) {
            xcb_get_atom_name_reply_t* reply =
                xcb_get_atom_name_reply(x->get(), xcb_get_atom_name(x->get(), atom), nullptr);
            if (!reply) continue;
            names.emplace_back(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
            std::free(reply);
        }
        return names;
    }
    bool has(QWindow& window, const std::string& state) {
        const auto names = states(window);
        return std::find(names.begin(), names.end(), state) != names.end();
    }
    std::optional<uint32_t> desktop(QWindow& window) {
        return X11Connection::first32(x->property(id(window), x->atom("_NET_WM_DESKTOP")));
    }
    // The window manager has taken the window on (it sets WM_STATE then).
    bool managed(QWindow& window) {
        return X11Connection::first32(x->property(id(window), x->atom("WM_STATE"))).value_or(0) == 1;
    }
    std::string describe(QWindow& window) {
        std::string text = "managed " + std::to_string(managed(window)) + ", desktop " +
                           std::to_string(desktop(window).value_or(0)) + ", states";
        for (const auto& state : states(window)) text += " " + state;
        return text;
    }
    // What the window manager itself keeps for a panel: on every desktop, in no task bar or pager.
    bool keptByManager(QWindow& window) {
        return managed(window) && desktop(window) == 0xFFFFFFFFu &&
               has(window, "_NET_WM_STATE_SKIP_TASKBAR") && has(window, "_NET_WM_STATE_SKIP_PAGER");
    }
};

TEST_F(PanelDecoratorTest, UnmappedPanelCarriesTheStatesForTheWindowManager) {
    QWindow& window = panel();
    decorator->decorate(window);
    EXPECT_TRUE(has(window, "_NET_WM_STATE_STICKY"));
    EXPECT_TRUE(has(window, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(has(window, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_FALSE(has(window, "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(desktop(window), 0xFFFFFFFFu);

    window.show();
    EXPECT_TRUE(waitFor([&] { return keptByManager(window); })) << describe(window);
}

// Window managers drop the states when a window is hidden: the ring panel comes and goes.
TEST_F(PanelDecoratorTest, StatesComeBackEachTimeThePanelIsShownAgain) {
    QWindow& window = panel();
    decorator->decorate(window);
    window.show();
    ASSERT_TRUE(waitFor([&] { return keptByManager(window); })) << describe(window);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window.hide();
        // Once after the window manager has let go of the window, once straight away.
        if (round == 0) {
            ASSERT_TRUE(waitFor([&] { return !managed(window); }));
        }
        window.show();
        EXPECT_TRUE(waitFor([&] { return keptByManager(window); })) << describe(window);
    }
}

TEST_F(PanelDecoratorTest, MappedPanelIsChangedThroughTheWindowManager) {
    QWindow& window = panel();
    window.show();
    ASSERT_TRUE(waitFor([&] { return managed(window); }));
    ASSERT_NE(desktop(window), 0xFFFFFFFFu);
    decorator->decorate(window);
    EXPECT_TRUE(waitFor([&] { return keptByManager(window); })) << describe(window);
}

// Staying above belongs to the window flag; the decoration neither adds nor drops it.
TEST_F(PanelDecoratorTest, TopmostStaysWithTheWindowFlag) {
    QWindow& topmost = panel(true);
    QWindow& plain = panel(false);
    for (QWindow* window : {&topmost, &plain}) {
        decorator->decorate(*window);
        window->show();
    }
    ASSERT_TRUE(waitFor([&] { return keptByManager(topmost) && keptByManager(plain); }));
    EXPECT_TRUE(has(topmost, "_NET_WM_STATE_ABOVE"));
    EXPECT_FALSE(has(plain, "_NET_WM_STATE_ABOVE"));

    topmost.setFlag(Qt::WindowStaysOnTopHint, false);
    EXPECT_TRUE(waitFor([&] { return !has(topmost, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(keptByManager(topmost));
}

}  // namespace
