// SPDX-License-Identifier: MIT
#include <QColor>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pippet
