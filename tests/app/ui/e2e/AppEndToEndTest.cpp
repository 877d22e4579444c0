// SPDX-License-Identifier: MIT
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QDBusMetaType>

#include <gtest/gtest.h>

#include "AppWorld.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::ShownFace;
using test::waitUntil;
namespace fs = std::filesystem;

#define SKIP_WITHOUT_WORLD() \
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString()

QStringList xtermAt(const char* geometry, const char* background = "black") {
    return {QStringLiteral("-geometry"),     QString::fromLatin1(geometry), QStringLiteral("-bg"),
            QString::fromLatin1(background), QStringLiteral("-fg"),         QStringLiteral("white")};
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

QRect frameOf(const QJsonObject& widget) {
    const int size = widget.value(QStringLiteral("size")).toInt();
    return QRect(widget.value(QStringLiteral("x")).toInt(), widget.value(QStringLiteral("y")).toInt(), size,
                 size);
}

// Runs a hook in the session and gives the first face shown after it started.
std::optional<ShownFace> hook(AppWorld& world, const AppWorld::Terminal& session, const char* name) {
    const qint64 start = test::monotonicNanoseconds();
    if (!AppWorld::command(session, "hook " + AppWorld::hookInput(name).string())) return std::nullopt;
    std::optional<ShownFace> face;
    waitUntil([&] { return (face = world.faceSince(session.claudePid, start)).has_value(); });
    return face;
}

TEST(AppEndToEndTest, FacesFollowHooksAndTheWidgetReachesItsTerminal) {
    SKIP_WITHOUT_WORLD();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    const QColor background(0x33, 0x66, 0xcc);
    auto session = world.openTerminal("claude", xtermAt("220x64+0+0", "#3366cc"));
    ASSERT_TRUE(session);
    auto bystander = world.openTerminal("other", xtermAt("40x6+40+40"));
    ASSERT_TRUE(bystander);
    const int pid = session->claudePid;

    // /pippet: pipctl writes the record and posts "attach"; the widget appears with its first face.
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(pid, 0).has_value(); })) << world.appErrors();
    EXPECT_EQ(world.faceSince(pid, 0)->id, QStringLiteral("idle"));

    // The recorded hook inputs of a real session, one after another.
    struct Step {
        const char* hook;
        QStringList faces;
    };
    const QStringList thinking{QStringLiteral("thinking"), QStringLiteral("monocle")};
    // A stretch of work keeps one face, so the tool's own face shows when work resumes after a
    // question.
    for (const Step& step :
         {Step{"UserPromptSubmit", thinking}, Step{"Notification", {QStringLiteral("question")}},
          Step{"PreToolUse", {QStringLiteral("bash")}}, Step{"Stop", {QStringLiteral("done")}}}) {
        const auto face = hook(world, *session, step.hook);
        ASSERT_TRUE(face) << step.hook << "\n" << world.appErrors();
        EXPECT_TRUE(step.faces.contains(face->id)) << step.hook << " showed " << face->id.toStdString();
        EXPECT_EQ(world.widget(pid).value(QStringLiteral("face")).toString(), face->id);
    }

    // On screen: the face, and the terminal behind it through the window's transparent corners.
    const QRect frame = frameOf(world.widget(pid));
    ASSERT_FALSE(frame.isEmpty());
    const QImage screen = world.screenshot();
    ASSERT_FALSE(screen.isNull());
    for (const QPoint corner : {frame.topLeft() + QPoint(2, 2), frame.topRight() + QPoint(-2, 2),
                                frame.bottomLeft() + QPoint(2, -2), frame.bottomRight() + QPoint(-2, -2)})
        EXPECT_TRUE(near(screen.pixelColor(corner), background))
            << corner.x() << "," << corner.y() << " is " << screen.pixelColor(corner).name().toStdString();
    int differing = 0;
    int total = 0;
    const QRect middle =
        frame.adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4, -frame.height() / 4);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x, ++total)
            if (!near(screen.pixelColor(x, y), background)) ++differing;
    }
    EXPECT_GT(differing, total / 2) << "no face in the middle of the widget";

    // Another window has the focus; a click on the face brings the session's terminal forward.
    const QString other = world.desktop().windowOf(bystander->process->processId());
    world.desktop().run(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), other});
    // Active once the window manager has said so: the root's active window can read as none while
    // the focus moves.
    ASSERT_TRUE(waitUntil([&] { return world.activePid() == bystander->process->processId(); }))
        << world.activePid();
    world.desktop().click(frame.center().x(), frame.center().y());
    EXPECT_TRUE(waitUntil([&] { return world.activePid() == session->process->processId(); }));

    // Text sent from the widget arrives in the session's terminal, submitted.
    world.desktop().run(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), other});
    EXPECT_EQ(world.send(pid, QStringLiteral("hello from pippet ✓"), true), QStringLiteral("sent"));
    EXPECT_TRUE(waitUntil([&] {
        return readText(session->dir / "typed.txt").find("hello from pippet ✓\n") != std::string::npos;
    })) << readText(session->dir / "typed.txt");

    // A double click opens the ring; a click anywhere else closes it.
    world.desktop().run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(frame.center().x()),
         QString::number(frame.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
         QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));
    world.desktop().click(300, 300);
    EXPECT_TRUE(waitUntil([&] { return !world.widget(pid).value(QStringLiteral("ringOpen")).toBool(); }));

    // /pippet off: the record goes and the widget with it.
    ASSERT_TRUE(AppWorld::command(*session, "detach"));
    EXPECT_TRUE(waitUntil([&] { return world.widgets().isEmpty(); }));

    // A logout's SIGTERM quits in order: the pid file goes, so pipctl knows Pippet is not running.
    EXPECT_EQ(world.stopApp(), 0);
    EXPECT_FALSE(fs::exists(world.data() / "app.pid"));
}

TEST(AppEndToEndTest, PipctlAttachStartsPippetThroughTheBusAndASecondCopyQuits) {
    SKIP_WITHOUT_WORLD();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    // A first run writes the activation file, then quits.
    ASSERT_TRUE(world.startApp()) << world.appErrors();
    ASSERT_EQ(world.stopApp(), 0);
    ASSERT_TRUE(fs::exists(world.root() / "data" / "dbus-1" / "services" / "dev.hollin.pippet.service"));

    // /pippet while Pippet is not running: the bus starts it, and it shows the session.
    auto session = world.openTerminal("claude", xtermAt("80x24+0+0"));
    ASSERT_TRUE(session);
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(
        waitUntil([&] { return world.widget(session->claudePid).value(QStringLiteral("shown")).toBool(); }));
    const std::string running = readText(world.data() / "app.pid");
    ASSERT_FALSE(running.empty());

    // A second copy quits at once, quietly, and leaves the first one's pid file alone.
    QProcess second;
    second.start(QString::fromStdString(AppWorld::pippet().string()), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(readText(world.data() / "app.pid"), running);
    EXPECT_TRUE(world.widget(session->claudePid).value(QStringLiteral("shown")).toBool());
}

// An install tree of our own, so its files can be damaged.
fs::path copyInstallTree(const fs::path& to) {
    fs::create_directories(to / "bin");
    fs::create_directories(to / "libexec" / "pippet");
    fs::copy_file(AppWorld::pippet(), to / "bin" / "pippet");
    fs::copy_file(AppWorld::pipctl(), to / "libexec" / "pippet" / "pipctl");
    fs::copy_file(AppWorld::buildDir() / "libexec" / "pippet" / "pippet-speech-check",
                  to / "libexec" / "pippet" / "pippet-speech-check");
    fs::copy(AppWorld::buildDir() / "share", to / "share", fs::copy_options::recursive);
    return to / "bin" / "pippet";
}

TEST(AppEndToEndTest, BadInputLeavesItRunningQuietly) {
    SKIP_WITHOUT_WORLD();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    qDBusRegisterMetaType<QMap<QString, QString>>();

    // Damaged and missing faces.
    const fs::path tree = world.root() / "tree";
    const fs::path program = copyInstallTree(tree);
    {
        std::ofstream(tree / "share" / "pippet" / "emoji" / "bash.webp", std::ios::trunc)
            << "RIFF\x10junkWEBPVP8 ";
    }
    fs::remove(tree / "share" / "pippet" / "emoji" / "done.webp");

    // An attachment folder full of junk, beside the record of a process that is gone.
    const fs::path attached = world.data() / "attached";
    fs::create_directories(attached);
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"1.json", "{"},
             {"2.json", "\x89PNG\r\n"},
             {"3.json", R"({"pid":"3"})"},
             {"notes.txt", "x"},
             {"4.json", R"({"pid":4294967297,"session":"","cwd":"","transcript":""})"},
             {"5.json", ""}}) {
        std::ofstream(attached / name) << text;
    }
    fs::create_directory(attached / "6.json");
    fs::create_symlink("7.json", attached / "7.json");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    {
        std::ofstream(attached / (std::to_string(gone) + ".json"))
            << R"({"pid":)" << gone << R"(,"session":"","cwd":"","transcript":""})";
    }

    ASSERT_TRUE(world.startApp(program)) << world.appErrors();
    EXPECT_TRUE(world.widgets().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(attached / (std::to_string(gone) + ".json")); }));

    auto session = world.openTerminal("claude", xtermAt("80x24+0+0"), true);
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(pid, 0).has_value(); }));

    // Events nobody can use: unknown kinds and pids, no user information, the wrong shape.
    auto post = [&](const QList<QVariant>& arguments) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/dev/hollin/pippet"),
                                       QStringLiteral("dev.hollin.pippet"), QStringLiteral("event"));
        signal.setArguments(arguments);
        world.client().send(signal);
    };
    using Strings = QMap<QString, QString>;
    const QString self = QString::number(pid);
    for (const Strings& info : std::vector<Strings>{
             {{QStringLiteral("kind"), QStringLiteral("explode")}, {QStringLiteral("pid"), self}},
             {{QStringLiteral("kind"), QStringLiteral("stop")},
              {QStringLiteral("pid"), QStringLiteral("abc")}},
             {{QStringLiteral("kind"), QStringLiteral("stop")},
              {QStringLiteral("pid"), QStringLiteral("4000000")}},
             {{QStringLiteral("kind"), QStringLiteral("stop")},
              {QStringLiteral("pid"), QStringLiteral("-1")}},
             {{QStringLiteral("kind"), QStringLiteral("stop")}},
             {},
             {{QStringLiteral("kind"), QStringLiteral("stop")},
              {QStringLiteral("pid"), self},
              {QStringLiteral("text"), QString(200000, u'x')}},
         })
        post({QVariant::fromValue(info)});
    post({});
    post({QStringLiteral("stop"), self});

    // A face whose file is damaged, then one whose file is missing: the last good face stays.
    ASSERT_TRUE(hook(world, *session, "UserPromptSubmit")) << world.appErrors();
    const auto question = hook(world, *session, "Notification");
    ASSERT_TRUE(question);
    ASSERT_EQ(question->id, QStringLiteral("question"));
    ASSERT_TRUE(AppWorld::command(*session, "hook " + AppWorld::hookInput("PreToolUse").string()));
    ASSERT_TRUE(
        waitUntil([&] { return world.widget(pid).value(QStringLiteral("face")).toString() == "bash"; }));
    ASSERT_TRUE(AppWorld::command(*session, "hook " + AppWorld::hookInput("Stop").string()));
    ASSERT_TRUE(
        waitUntil([&] { return world.widget(pid).value(QStringLiteral("face")).toString() == "done"; }));
    EXPECT_EQ(world.faces().back().id, QStringLiteral("question"))
        << "a face that cannot be shown leaves the last one up";
    // And the next good face still shows.
    const auto face = hook(world, *session, "UserPromptSubmit");
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->id == "thinking" || face->id == "monocle") << face->id.toStdString();

    // The terminal goes away while its session lives on: clicks and sends find no window.
    session->process->kill();
    session->process->waitForFinished();
    ASSERT_TRUE(::kill(pid, 0) == 0);
    const QRect frame = frameOf(world.widget(pid));
    world.desktop().click(frame.center().x(), frame.center().y());
    EXPECT_EQ(world.send(pid, QStringLiteral("anyone there?"), true), QStringLiteral("noWindow"));

    EXPECT_EQ(world.app()->state(), QProcess::Running);
    EXPECT_EQ(world.appErrors().find("Pippet: "), std::string::npos) << world.appErrors();
    ::kill(-pid, SIGKILL);  // the session ends, its background loop with it
    EXPECT_TRUE(waitUntil([&] { return world.widgets().isEmpty(); }));
    EXPECT_EQ(world.stopApp(), 0);

    // Without its catalogue the program stops at once and says why.
    fs::remove(tree / "share" / "pippet" / "catalog.json");
    QProcess broken;
    broken.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(broken.waitForFinished(20000));
    EXPECT_EQ(broken.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(broken.readAllStandardError()).contains("catalog.json is missing from the bundle"));
}

}  // namespace
}  // namespace pippet
