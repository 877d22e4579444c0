// SPDX-License-Identifier: MIT
#include <QColor>

#include <gtest/gtest.h>

#include <functional>

#include "AppWorld.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::waitUntil;
namespace fs = std::filesystem;

QRect frameOf(const QJsonObject& widget) {
    const int size = widget.value(QStringLiteral("size")).toInt();
    return QRect(widget.value(QStringLiteral("x")).toInt(), widget.value(QStringLiteral("y")).toInt(), size,
                 size);
}

// How many pixels of the middle of `frame` differ clearly between two screenshots.
double changedShare(const QImage& before, const QImage& after, const QRect& frame) {
    const QRect middle =
        frame.adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4, -frame.height() / 4);
    int changed = 0;
    int total = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x, ++total) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++changed;
        }
    }
    return total ? double(changed) / total : 0.0;
}

// A fresh install with no network and no icon server: the model's show_icon is answered and the
// picture appears on the face, from the install tree alone.
TEST(AppArtTest, AnIconShowsWithoutAnyNetwork) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("200x60+0+0"),
                                                 QStringLiteral("-bg"), QStringLiteral("#3366cc")});
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(pid, 0).has_value(); })) << world.appErrors();
    const QRect frame = frameOf(world.widget(pid));
    ASSERT_FALSE(frame.isEmpty());
    // The first face has played once and stands still.
    ASSERT_TRUE(waitUntil([&] { return world.widget(pid).value(QStringLiteral("shown")).toBool(); }));
    QImage before;
    waitUntil([&] {
        const QImage previous = before;
        before = world.screenshot();
        return !previous.isNull() && changedShare(previous, before, frame) == 0.0;
    });

    const fs::path requests = session->dir / "show-icon.jsonl";
    std::ofstream(requests)
        << R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"test","version":"1"}}})"
           "\n"
        << R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"show_icon","arguments":{"name":"three thirty"}}})"
           "\n";
    const qint64 start = test::monotonicNanoseconds();
    ASSERT_TRUE(AppWorld::command(*session, "mcp " + requests.string()));
    EXPECT_NE(readText(session->dir / "mcp.out").find("ok: three thirty"), std::string::npos)
        << readText(session->dir / "mcp.out");

    ASSERT_TRUE(waitUntil([&] {
        const auto face = world.faceSince(pid, start);
        return face && face->id == QStringLiteral("three_thirty");
    })) << world.appErrors();
    // The picture fades in over the face, then stands still for a while.
    QImage after;
    EXPECT_TRUE(waitUntil([&] {
        const QImage previous = after;
        after = world.screenshot();
        return !previous.isNull() && changedShare(previous, after, frame) == 0.0 &&
               changedShare(before, after, frame) > 0.3;
    })) << "the picture did not replace the face";
    after.save(QString::fromStdString((world.root() / "icon.png").string()));  // kept with PIPPET_E2E_KEEP
    EXPECT_FALSE(fs::exists(world.data() / "emoji-cache" / "three_thirty.webp"));
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

// The widget's transparent corners show what lies below it.
bool cornersShow(const QImage& screen, const QRect& frame, const QColor& below) {
    for (const QPoint corner : {frame.topLeft() + QPoint(2, 2), frame.topRight() + QPoint(-2, 2),
                                frame.bottomLeft() + QPoint(2, -2), frame.bottomRight() + QPoint(-2, -2)})
        if (!near(screen.pixelColor(corner), below)) return false;
    return true;
}

// The share of black pixels around the widget, where an unshaped ring panel without a compositing
// manager is an opaque black box.
double blackAround(const QImage& screen, const QRect& frame) {
    const QRect around = frame.adjusted(-60, -60, 60, 60).intersected(screen.rect());
    int black = 0;
    int total = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (frame.contains(x, y)) continue;
            ++total;
            const QColor c = screen.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 24) ++black;
        }
    }
    return total ? double(black) / total : 0.0;
}

// The bounding shape of the emoji panel, as the X server reports it, relative to the panel.
QString shapeOf(AppWorld& world, const QRect& frame) {
    const QString windows = world.desktop().run(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(world.app()->processId())});
    for (const QString& id : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString info = world.desktop().run(QStringLiteral("xwininfo"),
                                                 {QStringLiteral("-shape"), QStringLiteral("-id"), id.trimmed()});
        if (info.contains(QStringLiteral("Width: %1\n").arg(frame.width())) &&
            info.contains(QStringLiteral("Absolute upper-left X:  %1\n").arg(frame.x())))
            return info;
    }
    return {};
}

// A compositing manager that stops and starts again while faces are on screen: without it the
// panels are cut to what they draw (no black squares, no black ring box), with it they blend again.
TEST(AppArtTest, PanelsFollowTheCompositingManager) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    const QColor blue(0x33, 0x66, 0xcc);
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("220x64+0+0"),
                                                 QStringLiteral("-bg"), blue.name()});
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.widget(pid).value(QStringLiteral("shown")).toBool(); }))
        << world.appErrors();
    const QRect frame = frameOf(world.widget(pid));
    QImage screen;
    const auto looks = [&](const std::function<bool(const QImage&)>& check) {
        return waitUntil([&] { return check(screen = world.screenshot()); });
    };
    const auto save = [&](const char* name) {
        screen.save(QString::fromStdString((world.root() / name).string()));  // kept with PIPPET_E2E_KEEP
    };
    EXPECT_TRUE(looks([&](const QImage& s) { return cornersShow(s, frame, blue); }));
    const QString unshaped = QStringLiteral("No window shape defined");
    EXPECT_TRUE(shapeOf(world, frame).contains(unshaped));

    world.desktop().stopCompositor();
    EXPECT_TRUE(looks([&](const QImage& s) { return cornersShow(s, frame, blue); })) << "black corners";
    save("without-compositor.png");
    EXPECT_TRUE(shapeOf(world, frame).contains(QStringLiteral("Window shape extents")));
    // The ring opens on its bubbles alone.
    world.desktop().run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y()),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("100"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));
    EXPECT_TRUE(looks([&](const QImage& s) { return blackAround(s, frame) < 0.6; })) << "a black ring box";
    save("ring-without-compositor.png");
    world.desktop().click(300, 300);
    ASSERT_TRUE(waitUntil([&] { return !world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));

    // Back again, the face blends with its soft edges: the shape is lifted.
    world.desktop().startCompositor();
    EXPECT_TRUE(waitUntil([&] { return shapeOf(world, frame).contains(unshaped); }));
    EXPECT_TRUE(looks([&](const QImage& s) { return cornersShow(s, frame, blue); }));
    save("with-compositor-again.png");
}

// The largest face sizes the settings accept still show a face: the art at its own size, drawn large.
TEST(AppArtTest, AVeryLargeFaceStillShows) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    fs::create_directories(world.data());
    std::ofstream(world.data() / "settings.json") << R"({"size": 1400})";
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("40x6+0+0")});
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return !world.widget(pid).isEmpty(); })) << world.appErrors();
    EXPECT_EQ(world.widget(pid).value(QStringLiteral("size")).toInt(), 1400);
    EXPECT_TRUE(waitUntil([&] { return world.widget(pid).value(QStringLiteral("shown")).toBool(); }))
        << "no face on a widget of 1400 points";
}

}  // namespace
}  // namespace pippet
