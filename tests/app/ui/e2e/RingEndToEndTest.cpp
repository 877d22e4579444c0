// SPDX-License-Identifier: MIT
// The ring of the real application on a private desktop with a compositor, driven with real
// pointer events: figures from a transcript with known totals, the pin and focus buttons, the
// background and a click elsewhere.
#include <QColor>

#include <gtest/gtest.h>

#include "AppWorld.h"
#include "usage/Format.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::waitUntil;
namespace fs = std::filesystem;

// One assistant message of a Claude Sonnet 4 session: $3 per million input tokens, $15 output.
std::string message(const char* id, int input, int output) {
    return std::string(R"({"type":"assistant","timestamp":"2026-12-16T08:00:00Z","message":{"id":")") + id +
           R"(","model":"claude-sonnet-4-20250514","usage":{"input_tokens":)" + std::to_string(input) +
           R"(,"output_tokens":)" + std::to_string(output) + "}}}\n";
}

// A hook input of `event` naming our transcript.
fs::path hookInput(const fs::path& dir, const char* event, const fs::path& transcript) {
    const fs::path file = dir / (std::string(event) + ".json");
    std::ofstream(file) << R"({"session_id":"e2e-ring","transcript_path":")" << transcript.string()
                        << R"(","cwd":"/tmp","hook_event_name":")" << event << R"(","last_assistant_message":""})";
    return file;
}

QJsonObject ringOf(AppWorld& world, int pid) {
    return world.widget(pid).value(QStringLiteral("ring")).toObject();
}

QJsonObject bubbleOf(const QJsonObject& ring, const char* item) {
    for (const QJsonValue& value : ring.value(QStringLiteral("bubbles")).toArray())
        if (value.toObject().value(QStringLiteral("item")).toString() == QLatin1String(item)) return value.toObject();
    return {};
}

QPoint centreOf(const QJsonObject& bubble) {
    return QPoint(qRound(bubble.value(QStringLiteral("x")).toDouble()),
                  qRound(bubble.value(QStringLiteral("y")).toDouble()));
}

// Open, every bubble landed.
bool settled(const QJsonObject& ring) {
    const QJsonArray bubbles = ring.value(QStringLiteral("bubbles")).toArray();
    if (bubbles.isEmpty() || ring.value(QStringLiteral("moving")).toBool()) return false;
    for (const QJsonValue& value : bubbles)
        if (value.toObject().value(QStringLiteral("opacity")).toDouble() < 1.0) return false;
    return true;
}

QString windowState(AppWorld& world, qint64 window) {
    return world.desktop().run(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
}

bool mapped(AppWorld& world, qint64 window) {
    return world.desktop()
        .run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("IsViewable"));
}

void doubleClick(AppWorld& world, QPoint at) {
    world.desktop().run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("1")});
}

TEST(RingEndToEndTest, TheRingShowsTheSessionsFiguresAndItsButtonsWork) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("200x60+0+0"),
                                                 QStringLiteral("-bg"), QStringLiteral("#3366cc")});
    ASSERT_TRUE(session);
    auto bystander = world.openTerminal("other", {QStringLiteral("-geometry"), QStringLiteral("30x5+20+20")});
    ASSERT_TRUE(bystander);
    const int pid = session->claudePid;
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(pid, 0).has_value(); })) << world.appErrors();

    // The session's transcript: $0.30 of input and $0.30 of output.
    const fs::path transcript = session->dir / "transcript.jsonl";
    std::ofstream(transcript) << message("m1", 100000, 20000);
    ASSERT_TRUE(AppWorld::command(*session, "hook " + hookInput(session->dir, "Notification", transcript).string()));
    ASSERT_TRUE(waitUntil([&] {
        return ringOf(world, pid).value(QStringLiteral("transcript")).toString().toStdString() == transcript.string();
    }));

    // A real double click on the face opens the ring; its bubbles fly out.
    const QJsonObject widget = world.widget(pid);
    const QRect face(widget.value(QStringLiteral("x")).toInt(), widget.value(QStringLiteral("y")).toInt(),
                     widget.value(QStringLiteral("size")).toInt(), widget.value(QStringLiteral("size")).toInt());
    doubleClick(world, face.center());
    ASSERT_TRUE(waitUntil([&] { return settled(ringOf(world, pid)); })) << world.appErrors();
    EXPECT_TRUE(waitUntil([&] {
        return bubbleOf(ringOf(world, pid), "cost").value(QStringLiteral("value")).toString() == Format::cost(0.6);
    })) << bubbleOf(ringOf(world, pid), "cost").value(QStringLiteral("value")).toString().toStdString();

    // On screen: glass at every bubble's place, the terminal's blue between them.
    QJsonObject ring = ringOf(world, pid);
    const QImage screen = world.screenshot();
    const QColor blue(0x33, 0x66, 0xcc);
    auto isBlue = [&](QPoint p) {
        const QColor c = screen.pixelColor(p);
        return std::abs(c.red() - blue.red()) <= 12 && std::abs(c.green() - blue.green()) <= 12 &&
               std::abs(c.blue() - blue.blue()) <= 12;
    };
    for (const QJsonValue& value : ring.value(QStringLiteral("bubbles")).toArray()) {
        const QPoint centre = centreOf(value.toObject());
        int glass = 0;
        for (int dy = -20; dy <= 20; dy += 4)
            for (int dx = -20; dx <= 20; dx += 4) glass += isBlue(centre + QPoint(dx, dy)) ? 0 : 1;
        EXPECT_GT(glass, 100) << value.toObject().value(QStringLiteral("item")).toString().toStdString();
    }
    // The panel itself is see-through where it draws nothing.
    const QJsonArray panelFrame = ring.value(QStringLiteral("frame")).toArray();
    EXPECT_TRUE(isBlue(QPoint(panelFrame[0].toInt() + 4, panelFrame[1].toInt() + 4)));
    screen.save(QString::fromStdString((world.root() / "ring-open.png").string()));

    // More work in the session, then a stop: the figures follow.
    std::ofstream(transcript, std::ios::app) << message("m2", 0, 40000);
    ASSERT_TRUE(AppWorld::command(*session, "hook " + hookInput(session->dir, "Stop", transcript).string()));
    EXPECT_TRUE(waitUntil([&] {
        return bubbleOf(ringOf(world, pid), "cost").value(QStringLiteral("value")).toString() == Format::cost(1.2);
    }));

    // The pin: both panels leave (and would regain) the always-on-top layer.
    // The panels' windows, as they are now (the window system may give a panel a new one).
    auto panel = [&] { return ringOf(world, pid).value(QStringLiteral("panel")).toInteger(); };
    const qint64 emojiPanel = ring.value(QStringLiteral("emoji")).toInteger();
    ASSERT_TRUE(windowState(world, emojiPanel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QPoint pin = centreOf(bubbleOf(ring, "pin"));
    world.desktop().click(pin.x(), pin.y());
    EXPECT_TRUE(waitUntil([&] {
        return !windowState(world, emojiPanel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")) &&
               !windowState(world, panel()).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    })) << windowState(world, emojiPanel).toStdString();
    world.desktop().click(pin.x(), pin.y());
    EXPECT_TRUE(waitUntil([&] {
        return windowState(world, emojiPanel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")) &&
               windowState(world, panel()).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }));

    // The focus bubble brings the session's terminal forward and closes the ring.
    const QString other = world.desktop().windowOf(bystander->process->processId());
    world.desktop().run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), other});
    // Active once the window manager has said so: the root's active window can read as none while
    // the focus moves.
    ASSERT_TRUE(waitUntil([&] { return world.activePid() == bystander->process->processId(); }))
        << world.activePid();
    const QPoint focus = centreOf(bubbleOf(ring, "focus"));
    world.desktop().click(focus.x(), focus.y());
    EXPECT_TRUE(waitUntil([&] { return world.activePid() == session->process->processId(); }));
    EXPECT_TRUE(waitUntil([&] { return !world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));

    // A click on the panel's empty area closes the ring; 0.4 s later the panel is unmapped.
    ASSERT_TRUE(waitUntil([&] { return !mapped(world, panel()); }));
    doubleClick(world, face.center());
    ASSERT_TRUE(waitUntil([&] { return settled(ringOf(world, pid)); }));
    const QJsonArray frame = ringOf(world, pid).value(QStringLiteral("frame")).toArray();
    world.desktop().click(frame[0].toInt() + 6, frame[1].toInt() + 6);
    EXPECT_TRUE(waitUntil([&] { return !world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return !mapped(world, panel()); }));

    // A click in another window closes it too.
    doubleClick(world, face.center());
    ASSERT_TRUE(waitUntil([&] { return settled(ringOf(world, pid)); }))
        << QJsonDocument(world.widget(pid)).toJson().toStdString();
    world.desktop().click(1000, 700);
    EXPECT_TRUE(waitUntil([&] { return !world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));
    EXPECT_TRUE(world.appErrors().find("ring view") == std::string::npos) << world.appErrors();
}

}  // namespace
}  // namespace pippet
