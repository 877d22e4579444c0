// SPDX-License-Identifier: MIT
#include <stdlib.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "emotion/Brain.h"
#include "emotion/EmojiView.h"
#include "emotion/FrameStore.h"
#include "platform/fake/FakeTerminalServices.h"
#include "ring/RingModel.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "session/Typist.h"
#include "session/WidgetHost.h"
#include "shared/Attachment.h"
#include "shared/Catalog.h"
#include "shared/Support.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A host whose frame store finds no face: widgets run their brains without decoding anything.
class FakeHost final : public WidgetHost {
public:
    Settings current;
    SessionManager* manager = nullptr;
    FrameStore frames{[](const QString&, double, auto done) { done(std::nullopt); },
                      [](const QString&, int) { return ClipPtr(); }};

    Settings settings() const override { return current; }
    FrameStore& store() override { return frames; }
    void updateSettings(const std::function<void(Settings&)>& change) override { change(current); }
    void openSettings() override {}
    std::unique_ptr<QMenu> menu(SessionWidget&) override { return std::make_unique<QMenu>(); }
    void widgetTouched(SessionWidget& widget) override {
        if (manager) manager->touched(widget);
    }
};

class SessionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-manager-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        Support::overrideDirForTesting(m_root / "Pippet");
        const auto loaded = Catalog::load(fs::path(PIPPET_SOURCE_DIR) / "resources" / "catalog.json");
        ASSERT_TRUE(loaded);
        m_catalog = *loaded;
        // Twelve small slots fit on the offscreen platform's screen.
        m_host.current.size = 32;
        m_manager = std::make_unique<SessionManager>(m_catalog, m_host, services());
        m_host.manager = m_manager.get();
    }
    // Widgets on fake terminals, virtual time and a fixed random source.
    WidgetServices services() {
        return WidgetServices{
            m_clock, m_scheduler, m_terminal.services, m_typist, nullptr, [](int) { return 0; }, {},
            [] { return true; }, {}};
    }
    void TearDown() override {
        m_manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    // An attachment record for `pid`, whose process is alive unless said otherwise.
    void attach(int32_t pid, bool alive = true, const std::string& transcript = "/t/a.jsonl",
                int32_t parent = 1) {
        Attachment{pid, "session-" + std::to_string(pid), "/home/u/project" + std::to_string(pid), transcript}
            .save();
        m_terminal.processes.add(pid, parent, "claude").alive = alive;
    }
    // A terminal application with one window that hosts `pid`.
    void terminalFor(int32_t pid, int32_t terminalPid, WindowId window) {
        m_terminal.processes.add(terminalPid, 1, "xterm");
        m_terminal.processes.add(pid, terminalPid, "claude");
        m_terminal.windows.add(window, terminalPid, QStringLiteral("xterm"), QStringLiteral("XTerm"));
    }
    static bool recordExists(int32_t pid) { return fs::exists(Attachment::url(pid)); }
    std::vector<int32_t> pids() const {
        std::vector<int32_t> result;
        for (SessionWidget* widget : m_manager->ordered()) result.push_back(widget->pid());
        return result;
    }
    static QVariantMap event(const QString& kind, const QString& pid, const QString& detail = {}) {
        return {
            {QStringLiteral("kind"), kind}, {QStringLiteral("pid"), pid}, {QStringLiteral("detail"), detail}};
    }
    QRectF screen() const { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }
    // The top-left corner of slot `index` for the 32-point widgets of these tests.
    QPointF slot(int index) const {
        return QPointF(screen().right() - 32 - 20 - index * 48, screen().bottom() - 20 - 32);
    }

    fs::path m_root;
    Catalog m_catalog;
    VirtualClock m_clock;
    VirtualScheduler m_scheduler{m_clock};
    FakeTerminalServices m_terminal{&m_clock};
    Typist m_typist{m_terminal.services, m_scheduler};
    FakeHost m_host;
    std::unique_ptr<SessionManager> m_manager;
};

TEST_F(SessionManagerTest, SyncFollowsRecordsAndLiveProcesses) {
    attach(101);
    attach(102, false);
    attach(103);
    m_manager->sync();
    EXPECT_EQ(pids(), (std::vector<int32_t>{101, 103}));
    EXPECT_FALSE(recordExists(102)) << "the record of a dead process is deleted";

    // A changed record updates its widget in place.
    SessionWidget* first = m_manager->widget(101);
    Attachment changed = *Attachment::load(101);
    changed.transcript = "/t/b.jsonl";
    changed.save();
    m_manager->sync();
    EXPECT_EQ(m_manager->widget(101), first);
    EXPECT_EQ(first->attachment().transcript, "/t/b.jsonl");
    EXPECT_EQ(pids(), (std::vector<int32_t>{101, 103}));

    // A removed record and a process that died both take their widget away; the dead one's record goes.
    Attachment::remove(103);
    m_terminal.processes.entry(101).alive = false;
    m_manager->sync();
    EXPECT_TRUE(pids().empty());
    EXPECT_FALSE(recordExists(101));

    // A record whose pid another process has taken since is a dead session's too.
    Attachment reused{104, "s", "/w", "/t", 500};
    reused.save();
    m_terminal.processes.add(104, 1, "claude").started = 501;
    m_manager->sync();
    EXPECT_TRUE(pids().empty());
    EXPECT_FALSE(recordExists(104));
    reused.save();
    m_terminal.processes.entry(104).started = 500;
    m_manager->sync();
    EXPECT_EQ(pids(), (std::vector<int32_t>{104}));
}

TEST_F(SessionManagerTest, StartSynchronisesNowAndEveryThreeSeconds) {
    attach(101);
    m_manager->start();
    EXPECT_EQ(pids(), (std::vector<int32_t>{101}));
    attach(102);
    m_scheduler.advance(2900ms);
    EXPECT_EQ(pids(), (std::vector<int32_t>{101}));
    m_scheduler.advance(100ms);
    EXPECT_EQ(pids(), (std::vector<int32_t>{101, 102}));
    m_terminal.processes.entry(101).alive = false;
    m_scheduler.advance(3s);
    EXPECT_EQ(pids(), (std::vector<int32_t>{102}));
}

TEST_F(SessionManagerTest, JunkInTheFolderIsSkipped) {
    attach(101);
    const fs::path folder = Support::attached();
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"1.json", "{"},
             {"2.json", ""},
             {"3.json", "[1,2]"},
             {"4.json", R"({"pid":"4"})"},
             {"5.json", R"({"pid":0,"session":"","cwd":"","transcript":""})"},
             {"6.json", R"({"pid":-1,"session":"","cwd":"","transcript":""})"},
             {"notes.txt", "hello"}}) {
        std::ofstream(folder / name) << text;
    }
    fs::create_directory(folder / "7.json");
    m_manager->sync();
    EXPECT_EQ(pids(), (std::vector<int32_t>{101}));
}

TEST_F(SessionManagerTest, ThirteenSessionsFillTheSlotsRightToLeftThenShareSlotZero) {
    for (int32_t pid = 201; pid <= 213; ++pid) attach(pid);
    m_manager->sync();
    ASSERT_EQ(m_manager->ordered().size(), 13u);
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(m_manager->widget(201 + index)->emojiFrame().topLeft(), slot(index)) << "slot " << index;
    EXPECT_EQ(m_manager->widget(213)->emojiFrame().topLeft(), slot(0));
}

TEST_F(SessionManagerTest, ASlotIsTakenOnlyWhenAWidgetReachesPastItsMargin) {
    attach(301);
    attach(302);
    m_manager->sync();
    SessionWidget* moved = m_manager->widget(302);
    ASSERT_EQ(moved->emojiFrame().topLeft(), slot(1));

    struct Case {
        double shift;  // leftward from slot 1
        int expected;  // the slot a new widget takes
    };
    // 6 points left, the moved widget still covers slot 1's inner square; 26 points left, it only
    // reaches into slot 1's 8-point margin (and into slot 2's inner square).
    for (const Case& c : {Case{6, 2}, Case{26, 1}}) {
        moved->panel().setPosition((slot(1) - QPointF(c.shift, 0)).toPoint());
        QCoreApplication::processEvents();  // the platform reports the move from its event queue
        ASSERT_EQ(moved->emojiFrame().topLeft(), slot(1) - QPointF(c.shift, 0));
        EXPECT_EQ(m_manager->placement(), slot(c.expected)) << "shift " << c.shift;
    }
}

TEST_F(SessionManagerTest, PidTextsAreStrictDecimal32BitIntegers) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    };
    for (const Case& c : {Case{"812", 812},
                          Case{"+812", 812},
                          Case{"-7", -7},
                          Case{"0", 0},
                          Case{"2147483647", 2147483647},
                          Case{"-2147483648", INT32_MIN},
                          Case{"007", 7},
                          Case{"2147483648", std::nullopt},
                          Case{"-2147483649", std::nullopt},
                          Case{"99999999999999999999", std::nullopt},
                          Case{"", std::nullopt},
                          Case{"+", std::nullopt},
                          Case{"-", std::nullopt},
                          Case{"12a", std::nullopt},
                          Case{" 12", std::nullopt},
                          Case{"12 ", std::nullopt},
                          Case{"1.0", std::nullopt},
                          Case{"0x10", std::nullopt},
                          Case{"+-1", std::nullopt},
                          Case{"١٢", std::nullopt}}) {
        EXPECT_EQ(SessionManager::parsePid(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST_F(SessionManagerTest, MalformedEventsAreDroppedWithoutASync) {
    // A record waits unsynchronised: any synchronisation would give it a widget.
    attach(401);
    const QVariantMap bad[] = {
        event(QStringLiteral("Stop"), QStringLiteral("401")),
        event(QStringLiteral("launch"), QStringLiteral("401")),
        event(QString(), QStringLiteral("401")),
        {{QStringLiteral("pid"), QStringLiteral("401")}},
        {{QStringLiteral("kind"), 5}, {QStringLiteral("pid"), QStringLiteral("401")}},
        event(QStringLiteral("stop"), QStringLiteral("40l")),
        event(QStringLiteral("stop"), QString()),
        event(QStringLiteral("stop"), QStringLiteral("4294967697")),
        {{QStringLiteral("kind"), QStringLiteral("stop")}},
        {{QStringLiteral("kind"), QStringLiteral("stop")}, {QStringLiteral("pid"), 401}},
    };
    for (const QVariantMap& info : bad) m_manager->handle(info);
    EXPECT_TRUE(pids().empty());

    // Nor does a well-formed event for a process without record: anyone on the bus can send those.
    m_manager->handle(event(QStringLiteral("stop"), QStringLiteral("999")));
    EXPECT_TRUE(pids().empty());
}

TEST_F(SessionManagerTest, EventsReachTheWidgetOfTheirProcess) {
    attach(501);
    attach(502);
    m_manager->sync();
    m_manager->handle(event(QStringLiteral("prompt"), QStringLiteral("501")));
    m_manager->handle(event(QStringLiteral("tool"), QStringLiteral("502"), QStringLiteral("Bash")));
    EXPECT_EQ(m_manager->widget(501)->brain().base(), Brain::Base::of(Brain::Base::Kind::thinking));
    EXPECT_EQ(m_manager->widget(502)->brain().base(), Brain::Base::tool(QStringLiteral("bash")));

    // "attach" for a new record makes its widget at once and reaches it.
    attach(503);
    m_manager->handle(event(QStringLiteral("attach"), QStringLiteral("503")));
    ASSERT_NE(m_manager->widget(503), nullptr);

    // Any event of a process without widget synchronises first, so it lands once the record exists.
    attach(504);
    m_manager->handle(event(QStringLiteral("stop"), QStringLiteral("504")));
    ASSERT_NE(m_manager->widget(504), nullptr);
    EXPECT_EQ(m_manager->widget(504)->brain().base(), Brain::Base::of(Brain::Base::Kind::done));

    // "detach" after pipctl removed the record takes the widget away and reaches no one.
    Attachment::remove(502);
    m_manager->handle(event(QStringLiteral("detach"), QStringLiteral("502")));
    EXPECT_EQ(pids(), (std::vector<int32_t>{501, 503, 504}));
}

TEST_F(SessionManagerTest, DetachRemovesRecordAndWidgetAtOnce) {
    attach(601);
    attach(602);
    m_manager->sync();
    QPointer<SessionWidget> widget = m_manager->widget(601);
    m_manager->detach(*widget);
    EXPECT_FALSE(recordExists(601));
    EXPECT_EQ(pids(), (std::vector<int32_t>{602}));
    EXPECT_TRUE(widget->closed());
    EXPECT_FALSE(widget->panel().isVisible());
    // The widget object itself goes once the event loop has unwound (its own menu may be calling).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
    // The session's later hook events are no longer routed.
    m_manager->handle(event(QStringLiteral("stop"), QStringLiteral("601")));
    EXPECT_EQ(pids(), (std::vector<int32_t>{602}));
}

TEST_F(SessionManagerTest, SettingsReachEveryWidget) {
    attach(701);
    attach(702);
    m_manager->sync();
    m_host.current.topmost = false;
    m_manager->applySettings();
    for (SessionWidget* widget : m_manager->ordered())
        EXPECT_FALSE(widget->panel().flags().testFlag(Qt::WindowStaysOnTopHint)) << widget->pid();
}

TEST_F(SessionManagerTest, NothingHappensOnceTheHostHasGone) {
    auto host = std::make_unique<FakeHost>();
    SessionManager orphan(m_catalog, *host, services());
    host.reset();
    attach(801);
    orphan.sync();
    EXPECT_TRUE(orphan.ordered().empty());
}

TEST_F(SessionManagerTest, TargetPrefersTheFrontTerminalThenTheLastTouchedThenTheHighestPid) {
    terminalFor(901, 9000, 90);  // two sessions in one terminal
    terminalFor(902, 9000, 90);
    terminalFor(903, 9100, 91);  // one in another
    for (int32_t pid : {901, 902, 903}) attach(pid, true, "/t/a.jsonl", pid == 903 ? 9100 : 9000);
    m_terminal.windows.add(92, 9200, QStringLiteral("editor"), QStringLiteral("Editor"));
    m_manager->sync();
    auto* a = m_manager->widget(901);
    auto* b = m_manager->widget(902);
    auto* c = m_manager->widget(903);
    ASSERT_TRUE(a && b && c && a->host() && c->host());

    // Nothing touched since launch: the highest process id, wherever the focus is.
    m_terminal.windows.setActive(92);
    EXPECT_EQ(m_manager->target(), c);

    auto click = [&](SessionWidget* widget) {
        m_scheduler.advance(1s);
        widget->emojiView().onClick();
    };
    click(b);
    click(a);
    click(c);  // focuses its own terminal; bring the first one back to the front
    m_terminal.windows.setActive(90);
    EXPECT_EQ(m_manager->target(), a) << "the one clicked last in the frontmost terminal";
    click(b);
    m_terminal.windows.setActive(90);
    EXPECT_EQ(m_manager->target(), b);

    // The front window hosts no widget: the one clicked last anywhere.
    m_terminal.windows.setActive(92);
    EXPECT_EQ(m_manager->target(), b);

    // The last clicked widget was removed: it is no longer the target.
    Attachment::remove(902);
    m_manager->sync();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_manager->target(), c);
}

TEST_F(SessionManagerTest, WithoutAFrontApplicationWidgetsWithoutTerminalAreCandidates) {
    attach(1001);
    terminalFor(1002, 9300, 93);
    attach(1002, true, "/t/a.jsonl", 9300);
    attach(1003);
    m_manager->sync();
    m_scheduler.advance(1s);
    m_manager->widget(1001)->emojiView().onClick();
    m_scheduler.advance(1s);
    m_manager->widget(1002)->emojiView().onClick();
    m_terminal.windows.active.reset();
    EXPECT_EQ(m_manager->target(), m_manager->widget(1001));
}

TEST_F(SessionManagerTest, EveryRingClosesOnAnOutsideClick) {
    attach(1101);
    attach(1102);
    m_manager->sync();
    for (SessionWidget* widget : m_manager->ordered()) widget->openRing();
    m_manager->closeRings();
    for (SessionWidget* widget : m_manager->ordered()) EXPECT_FALSE(widget->ring().open()) << widget->pid();
}

}  // namespace
}  // namespace pippet
