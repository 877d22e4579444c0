// SPDX-License-Identifier: MIT
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMenu>
#include <QQuickWindow>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "PrivateBus.h"
#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "common/Bundle.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "emotion/Brain.h"
#include "emotion/EmojiFiles.h"
#include "emotion/EmojiView.h"
#include "platform/fake/FakeTerminalServices.h"
#include "platform/fake/FakeVoice.h"
#include "ring/RingModel.h"
#include "session/Model.h"
#include "session/SessionManager.h"
#include "session/SessionWidget.h"
#include "session/WidgetVoiceBridge.h"
#include "setup/Installer.h"
#include "setup/PluginSetup.h"
#include "shared/Attachment.h"
#include "shared/Catalog.h"
#include "shared/Support.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::waitUntil;

using Strings = QMap<QString, QString>;

// Keeps the two callbacks it is given, so that a test can play the part of the monitor: ask isOwn
// about a window, or call handler as a press outside would.
class FakeOutsideClicks final : public OutsideClickMonitor {
public:
    OwnWindow isOwn;
    Handler handler;
    bool start(OwnWindow own, Handler onPress) override {
        isOwn = std::move(own);
        handler = std::move(onPress);
        // Reports that watching has begun, so the app goes on as if the monitor worked.
        return true;
    }
};

// Gives an empty string for a file that is not there, so a comparison with the expected text fails
// instead of throwing.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt must know the string map as a D-Bus type before a message can carry it.
        qDBusRegisterMetaType<Strings>();
        std::string pattern = (fs::temp_directory_path() / "pippet-shell-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a string
        // that can be written to and why it holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Each folder is named after its variable, so XDG_DATA_HOME ends up at
        // m_root/XDG_DATA_HOME. This has to happen before the app looks up any of its places.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const fs::path folder = m_root / name;
            fs::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
        // The folder is named but not made, so a test can tell from its existence whether a launch
        // wrote anything.
        m_data = m_root / "XDG_DATA_HOME" / "Pippet";
        Support::overrideDirForTesting(m_data);
        Bundle::overrideRootForTesting(PIPPET_BUILD_DIR);
        ASSERT_TRUE(fs::exists(Bundle::resource("catalog.json"))) << "build the resources first";
        ASSERT_TRUE(m_bus.ok()) << "dbus-daemon did not start";
    }
    void TearDown() override {
        // The app goes first, while the fakes it was given still exist, and the deletions it left
        // waiting run before its folder is removed.
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code error;
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        fs::remove_all(m_root, error);
    }

    // Builds the app on fakes without launching it, for tests that expect the launch to stop.
    // Whatever the launch should find must be in place before the call to launch.
    AppDelegate& make() {
        AppServices services(m_clock, m_scheduler, m_terminal.services, m_typist);
        services.bus = m_bus.connect(QStringLiteral("app"));
        // The address of the test's private bus, so that events do not come from the desktop's own
        // session bus.
        services.eventBus = m_bus.address().toStdString();
        services.outsideClicks = &m_clicks;
        services.compositing = [] { return true; };
        services.statusItem = false;
        services.voice = &m_voice;
        services.shortcut = &m_shortcut;
        // Read once, here. A test that wants plugin set-up has to fill m_plugin before it calls
        // make or launched; otherwise the app gets null.
        services.plugin = m_plugin.get();
        m_app = std::make_unique<AppDelegate>(std::move(services));
        return *m_app;
    }
    AppDelegate& launched() {
        AppDelegate& app = make();
        // A failed launch is recorded, but the app is still returned and the test goes on.
        EXPECT_EQ(app.launch(), AppDelegate::Launch::running);
        return app;
    }
    // Writes the attachment file and lists a process of the same pid. Its parent is 1, so it
    // belongs to no terminal window; a test that needs one adds the process itself.
    void attach(int32_t pid, const std::string& cwd = "/home/u/project") {
        Attachment{pid, "s", cwd, ""}.save();
        m_terminal.processes.add(pid, 1, "claude");
    }
    // Separators become a dash, so one list comparison checks the grouping as well as the order.
    static QStringList titles(const QMenu& menu) {
        QStringList result;
        for (const QAction* action : menu.actions())
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }
    // Matches the whole text and gives the first hit, or null when there is none.
    static QAction* item(const QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    fs::path m_root;
    fs::path m_data;
    test::PrivateBus m_bus;
    VirtualClock m_clock;
    // The order of the members matters from here on: each is built from ones declared above it,
    // and they are destroyed in reverse.
    VirtualScheduler m_scheduler{m_clock};
    FakeTerminalServices m_terminal{&m_clock};
    Typist m_typist{m_terminal.services, m_scheduler};
    FakeOutsideClicks m_clicks;
    // Voice on fakes: a microphone, a recogniser and the global shortcut.
    FakeAudioCapture m_microphone;
    FakeSpeechModels m_models;
    FakeVoicePermissions m_permissions;
    SilentReplyVoice m_speaker;
    VoiceInput m_input{
        {&m_microphone, &m_models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
        m_scheduler,
        VoiceInput::Threads::none};
    // A lambda called on the spot, because the two callbacks have to be set on the services before
    // the controller is constructed from them.
    VoiceController m_controller{[this] {
        VoiceController::Services services(m_input, m_speaker, m_permissions, m_scheduler, m_clock);
        services.supportedLocales = [this] { return m_models.supportedLocales(); };
        services.preferredLanguage = [] { return QStringLiteral("en-US"); };
        return services;
    }()};
    WidgetVoiceBridge m_voice{m_controller};
    FakeGlobalShortcut m_shortcut;
    std::unique_ptr<PluginSetup> m_plugin;  // none unless a test sets the plugin up
    // Declared last, so it is destroyed before the fakes even without the reset in TearDown.
    std::unique_ptr<AppDelegate> m_app;
};

TEST_F(AppDelegateTest, LaunchPreparesTheDataDirectoryAndShowsAttachedSessions) {
    // Attached before the launch, so the widget checked below has to come from the launch itself
    // and not from a later sync.
    attach(4101);
    AppDelegate& app = launched();
    EXPECT_TRUE(fs::exists(m_data / "catalog.json"));
    EXPECT_TRUE(fs::exists(m_data / "character.md"));
    // The file holds the bare number, with no line end.
    EXPECT_EQ(readText(m_data / "app.pid"), std::to_string(::getpid()));
    EXPECT_TRUE(fs::exists(Installer::activationFile()));
    ASSERT_NE(app.model(), nullptr);
    ASSERT_NE(app.sessions(), nullptr);
    EXPECT_NE(app.sessions()->widget(4101), nullptr) << "attached sessions appear at launch";
    // The name is ours now: pipctl's activation finds us running.
    EXPECT_TRUE(m_bus.connect(QStringLiteral("peer"))
                    .interface()
                    ->isServiceRegistered(QString::fromLatin1(AppDelegate::busName)));
}

TEST_F(AppDelegateTest, ASecondInstanceQuitsBeforeTouchingAnything) {
    // A bus name belongs to one connection, so a second connection in the same process competes
    // for it just as another process would.
    QDBusConnection first = m_bus.connect(QStringLiteral("first"));
    ASSERT_TRUE(first.registerService(QString::fromLatin1(AppDelegate::busName)));
    attach(4201);
    fs::create_directories(m_data);
    { std::ofstream(m_data / "app.pid") << "12345"; }
    // The time is kept as well as the text, because a rewrite with the same content would leave
    // the text equal.
    const auto before = fs::last_write_time(m_data / "app.pid");

    // Uses make, since launched would record a failure for any result but running.
    EXPECT_EQ(make().launch(), AppDelegate::Launch::anotherInstance);
    EXPECT_EQ(readText(m_data / "app.pid"), "12345");
    EXPECT_EQ(fs::last_write_time(m_data / "app.pid"), before);
    EXPECT_FALSE(fs::exists(m_data / "catalog.json"));
    EXPECT_FALSE(fs::exists(Installer::activationFile()));
    // Null shows that the launch stopped before it made a session manager.
    EXPECT_EQ(m_app->sessions(), nullptr);
    // Quitting leaves the other instance's pid file alone as well.
    m_app->terminate();
    EXPECT_EQ(readText(m_data / "app.pid"), "12345");
}

TEST_F(AppDelegateTest, AMissingOrBrokenCatalogueStopsTheLaunch) {
    // Null stands for no file at all; then come an empty file, cut-off JSON, a list where an
    // object belongs, and an object with nothing but an empty emoji list. The cast gives the list
    // one element type, which a bare nullptr beside string literals would not.
    for (const char* text : {static_cast<const char*>(nullptr), "", "{", "[]", R"({"emojis":[]})"}) {
        const fs::path tree = m_root / "tree";
        // Each round starts from an empty tree, so a file of the round before cannot be found.
        fs::remove_all(tree);
        fs::create_directories(tree / "share" / "pippet");
        if (text) std::ofstream(tree / "share" / "pippet" / "catalog.json") << text;
        // Replaces the root chosen in SetUp, which the next test's SetUp sets again.
        Bundle::overrideRootForTesting(tree);

        testing::internal::CaptureStderr();
        const AppDelegate::Launch result = make().launch();
        // The capture ends before the checks, so their own failure messages are not swallowed.
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, AppDelegate::Launch::failed) << (text ? text : "missing");
        EXPECT_NE(error.find("catalog.json is missing from the bundle"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(m_data)) << "nothing is written";
        // Without this the next make would construct its app while the old one still exists, since
        // the assignment destroys the old one last.
        m_app.reset();
    }
}

TEST_F(AppDelegateTest, BusEventsReachTheirWidgetInArrivalOrder) {
    attach(4301);
    AppDelegate& app = launched();
    SessionWidget* widget = app.sessions()->widget(4301);
    ASSERT_NE(widget, nullptr);
    QDBusConnection sender = m_bus.connect(QStringLiteral("pipctl"));
    // Sends from a connection other than the app's, as a separate program would. Tests can vary
    // the arguments or the member name, one at a time.
    auto post = [&](const QList<QVariant>& arguments, const QString& member = QStringLiteral("event")) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(AppDelegate::eventPath),
                                       QString::fromLatin1(AppDelegate::eventInterface), member);
        signal.setArguments(arguments);
        ASSERT_TRUE(sender.send(signal));
    };
    // Values are strings throughout, the pid included.
    auto info = [](const QString& kind, const QString& detail = {}) {
        return QVariant::fromValue(Strings{{QStringLiteral("kind"), kind},
                                           {QStringLiteral("pid"), QStringLiteral("4301")},
                                           {QStringLiteral("session"), QStringLiteral("s")},
                                           {QStringLiteral("detail"), detail}});
    };

    // Signals that carry no user information, or something else, change nothing.
    post({});
    // A kind by itself, outside any map, is not an event.
    post({QStringLiteral("stop")});
    post({42, QStringLiteral("4301")});
    // Has the right keys, but a map of variants is a different D-Bus type from a map of strings
    // and must not be taken for one.
    post({QVariant::fromValue(QVariantMap{{QStringLiteral("kind"), QStringLiteral("stop")},
                                          {QStringLiteral("pid"), QStringLiteral("4301")}})});
    // Here the content is right and the signal's name is wrong.
    post({info(QStringLiteral("stop"))}, QStringLiteral("other"));
    // Then a run of real events: the last one decides the face only if all arrive in order.
    post({info(QStringLiteral("prompt"))});
    // Bash begins and ends before Edit begins. Handled out of order, the run could end on another
    // face than the edit one that is waited for.
    post({info(QStringLiteral("tool"), QStringLiteral("Bash"))});
    post({info(QStringLiteral("toolDone"), QStringLiteral("Bash"))});
    post({info(QStringLiteral("tool"), QStringLiteral("Edit"))});
    // Signals come through the bus and the event loop, so the state is waited for instead of
    // checked at once. The tool name Edit has become edit by then.
    ASSERT_TRUE(
        waitUntil([&] { return widget->brain().base() == Brain::Base::tool(QStringLiteral("edit")); }));
    post({info(QStringLiteral("stop"))});
    ASSERT_TRUE(
        waitUntil([&] { return widget->brain().base() == Brain::Base::of(Brain::Base::Kind::done); }));
}

TEST_F(AppDelegateTest, AnUnwritableDataFolderIsReportedAndUsedOnceItCanBeWritten) {
    using Kind = PluginSetup::State::Kind;
    // The plugin is set up by a stand-in `claude` that logs its runs.
    const fs::path claude = m_root / "bin" / "claude";
    fs::create_directories(claude.parent_path());
    { std::ofstream(claude) << "#!/bin/sh\necho \"$*\" >> \"$0.log\"\n"; }
    // The script is run as a program, so it needs the execute bit as well as read and write.
    fs::permissions(claude, fs::perms::owner_all);
    PluginSetup::Places places = PluginSetup::systemPlaces();
    // This shell fails at once and prints nothing, which leaves the candidate listed below as the
    // claude to use.
    places.shell = QStringLiteral("/bin/false");
    places.claudeCandidates = {claude};
    m_plugin = std::make_unique<PluginSetup>(places);

    // A file where the folder belongs: nothing can be written into it, as on a read-only disk.
    fs::create_directories(m_data.parent_path());
    { std::ofstream(m_data) << "in the way"; }
    // Starts before the launch, because the first report is written during it.
    testing::internal::CaptureStderr();
    // A data folder that cannot be made does not stop the launch; launched still expects the app
    // to be running.
    AppDelegate& app = launched();
    // The launch's plugin set-up has nowhere to put the plugin, and says why in words.
    ASSERT_TRUE(waitUntil([&] { return m_plugin->state().kind == Kind::failed; }));
    const std::string reason =
        "Pippet cannot make its data folder " + m_data.string() + ": a file is in the way";
    EXPECT_EQ(m_plugin->state().text.toStdString(), reason);
    EXPECT_FALSE(app.dataWritable());
    // Two retries with the file still in the way, in virtual time, so that a message repeated at
    // each try would be counted below.
    m_scheduler.advance(AppDelegate::dataRetryInterval);
    m_scheduler.advance(AppDelegate::dataRetryInterval);
    EXPECT_FALSE(app.dataWritable());
    // The desktop's message gives the same reason in the same words, not the system's untranslated
    // text; the helper copy that fails at every retry says so once.
    std::istringstream errors(testing::internal::GetCapturedStderr());
    std::vector<std::string> told, helper;
    for (std::string line; std::getline(errors, line);) {
        // The first Pippet is the prefix of the log line, the second begins the sentence. Other
        // lines from the app do not match.
        if (line.starts_with("Pippet: Pippet ")) told.push_back(line);
        if (line.starts_with("Pippet: helper copy failed: ")) helper.push_back(line);
    }
    // Compared as a whole list, so the message must appear exactly once as well as word for word.
    EXPECT_EQ(told,
              std::vector<std::string>{"Pippet: " + reason +
                                       ". Claude Code sessions cannot reach Pippet until it can write there. "
                                       "It tries again every few seconds."});
    EXPECT_EQ(helper.size(), 1u) << ::testing::PrintToString(helper);

    // The launch is not repeated: the next retry alone has to make the folder and fill it.
    fs::remove(m_data);
    m_scheduler.advance(AppDelegate::dataRetryInterval);
    EXPECT_TRUE(app.dataWritable());
    EXPECT_EQ(readText(m_data / "app.pid"), std::to_string(::getpid()));
    EXPECT_TRUE(fs::exists(m_data / "catalog.json")) << "the rest of the folder is made too";
    // The plugin is set up now, by itself.
    ASSERT_TRUE(waitUntil([&] { return m_plugin->state().kind == Kind::installed; }));
    // The whole log is compared, so the two commands ran once each and in this order, and the
    // failed attempt at launch did not run claude at all.
    EXPECT_EQ(
        readText(claude.string() + ".log"),
        "plugin marketplace add " + (m_data / "marketplace").string() + "\nplugin install pippet@pippet\n");
}

TEST_F(AppDelegateTest, TerminationFlushesThePersonaAndRemovesThePidFile) {
    AppDelegate& app = launched();
    app.model()->setCharacterText(QStringLiteral("A cheerful owl."));
    // Moves time on a little and reads no file yet; what counts is that the text is on disk once
    // terminate has returned.
    m_scheduler.advance(100ms);
    app.terminate();
    EXPECT_EQ(readText(m_data / "character.md"), "A cheerful owl.");
    EXPECT_FALSE(fs::exists(m_data / "app.pid"));
    // A second call (the event loop's end after a quit) does nothing more.
    { std::ofstream(m_data / "app.pid") << ::getpid(); }
    // The file now holds this process's own pid, so a clean-up that went by the number in it would
    // delete it again. It stays because the app has already terminated.
    app.terminate();
    EXPECT_TRUE(fs::exists(m_data / "app.pid"));
}

TEST_F(AppDelegateTest, IconsArePrefetchedFiveSecondsAfterLaunch) {
    // The server accepts nothing and answers nothing. A connection waiting in its queue is enough
    // to show that a download was begun.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(
        EmojiFiles::setIconServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()))));
    // Set for the whole process and not for this app, so the fixture's scheduler has to be taken
    // out again at the end of the test.
    EmojiFiles::setScheduler(&m_scheduler);
    // An install tree whose night faces are pictures of the icon server, not faces of its own.
    auto catalog = Catalog::load(Bundle::resource("catalog.json"));
    ASSERT_TRUE(catalog);
    // One state with one picture replaces the whole table, which leaves a single icon to fetch by
    // this route.
    catalog->iconStates = std::map<std::string, std::vector<std::string>>{{"night", {"keycap_3"}}};
    const fs::path tree = m_root / "tree";
    fs::create_directories(tree / "share" / "pippet");
    std::ofstream(tree / "share" / "pippet" / "catalog.json") << catalog->toJson().dump();
    Bundle::overrideRootForTesting(tree);
    // Comes after the new root is set, since the launch reads the catalogue from there.
    launched();
    // 4900 ms and then 100 ms more add up to the five seconds, so the check in between catches a
    // fetch that starts too early.
    m_scheduler.advance(4900ms);
    // Lets a connection that had been started too early reach the server before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections());
    m_scheduler.advance(100ms);
    EXPECT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    // The scheduler is a member of the fixture and is gone after this test, so the pointer must
    // not stay behind.
    EmojiFiles::setScheduler(nullptr);
}

TEST_F(AppDelegateTest, MenuTogglesAreSavedAndReachEveryWidget) {
    attach(4401);
    attach(4402);
    AppDelegate& app = launched();
    std::unique_ptr<QMenu> menu = AppMenus::buildMenu(app);
    // The setting is on by default, so the first trigger turns it off.
    item(*menu, QStringLiteral("Always on Top"))->trigger();
    EXPECT_FALSE(app.settings().topmost);
    EXPECT_FALSE(Settings::load().topmost) << "saved before it is applied";
    // Both sessions are checked, as a change that reached one widget alone would leave the other
    // above its neighbours.
    for (SessionWidget* widget : app.sessions()->ordered())
        EXPECT_FALSE(widget->panel().flags().testFlag(Qt::WindowStaysOnTopHint)) << widget->pid();

    // Triggered on the menu built before the first change: the items act on the current settings,
    // not on a copy from when the menu was made.
    item(*menu, QStringLiteral("Lock Position"))->trigger();
    item(*menu, QStringLiteral("Use Character"))->trigger();
    EXPECT_TRUE(Settings::load().locked);
    EXPECT_TRUE(Settings::load().useCharacter);
    // A menu built now shows the new state.
    menu = AppMenus::buildMenu(app);
    EXPECT_FALSE(item(*menu, QStringLiteral("Always on Top"))->isChecked());
    EXPECT_TRUE(item(*menu, QStringLiteral("Lock Position"))->isChecked());
}

TEST_F(AppDelegateTest, StatusMenuListsWidgetsByPidThenTheCommonItems) {
    AppDelegate& app = launched();
    QMenu menu;
    AppMenus::fillStatusMenu(menu, app);
    // Without sessions a line of advice takes their place. It is disabled, being there to be read
    // and not chosen.
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("Run /pippet in a Claude Code session"), "-",
                                         QStringLiteral("Always on Top"), QStringLiteral("Lock Position"),
                                         QStringLiteral("Use Character"), "-", QStringLiteral("Settings…"),
                                         "-", QStringLiteral("Quit Pippet")}));
    EXPECT_FALSE(menu.actions().first()->isEnabled());
    EXPECT_TRUE(item(menu, QStringLiteral("Always on Top"))->isChecked());
    EXPECT_FALSE(item(menu, QStringLiteral("Lock Position"))->isChecked());
    EXPECT_EQ(item(menu, QStringLiteral("Settings…"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item(menu, QStringLiteral("Quit Pippet"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Sessions, by process id; a session's terminal lends its icon and is brought forward.
    m_terminal.processes.add(7000, 1, "xterm");
    m_terminal.windows.add(70, 7000, QStringLiteral("xterm"), QStringLiteral("XTerm"));
    m_terminal.windows.icons[70] = WindowIcon{2, 2, {0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000}};
    // Attached in the order 4502, 4501, 4503, so a list in order of arrival would differ from one
    // by pid.
    attach(4502, "/home/u/zeta");
    // Written out instead of using attach, since this process needs the terminal as its parent.
    // The slash at the end of the folder must not leave the name empty.
    Attachment{4501, "s", "/home/u/alpha/", ""}.save();
    m_terminal.processes.add(4501, 7000, "claude");
    // A session without a folder has no name to show and is listed as Claude Code.
    attach(4503, "");
    // These sessions were attached after the launch, so the manager has to be told to look again.
    app.sessions()->sync();
    AppMenus::fillStatusMenu(menu, app);  // refilled, not appended to
    const QStringList rows = titles(menu);
    ASSERT_EQ(rows.mid(0, 4), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta"),
                                           QStringLiteral("Claude Code"), "-"}));
    // Three sessions and a separator make 4; three switches, a separator, Settings, a separator
    // and Quit make 7.
    EXPECT_EQ(rows.size(), 4 + 7);
    EXPECT_FALSE(menu.actions()[0]->icon().isNull());
    // The parent of 4502 is 1, so there is no terminal window to lend an icon.
    EXPECT_TRUE(menu.actions()[1]->icon().isNull());
    menu.actions()[0]->trigger();
    EXPECT_EQ(m_terminal.windows.activations, (std::vector<WindowId>{70}));
}

TEST_F(AppDelegateTest, WidgetMenuHidesItsSession) {
    attach(4601);
    attach(4602);
    AppDelegate& app = launched();
    SessionWidget* widget = app.sessions()->widget(4601);
    std::unique_ptr<QMenu> menu = app.menu(*widget);
    EXPECT_EQ(titles(*menu),
              (QStringList{QStringLiteral("Always on Top"), QStringLiteral("Lock Position"),
                           QStringLiteral("Use Character"), "-", QStringLiteral("Settings…"),
                           QStringLiteral("Hide for This Session"), "-", QStringLiteral("Quit Pippet")}));
    item(*menu, QStringLiteral("Hide for This Session"))->trigger();
    EXPECT_FALSE(fs::exists(Attachment::url(4601)));
    // Looked up again by pid, because the pointer taken above may no longer point to a widget.
    EXPECT_EQ(app.sessions()->widget(4601), nullptr);
    EXPECT_NE(app.sessions()->widget(4602), nullptr);
}

TEST_F(AppDelegateTest, OutsideClicksCloseEveryRingButOwnWindowsCountAsInside) {
    attach(4701);
    attach(4702);
    AppDelegate& app = launched();
    // The launch must have started the monitor; calling an empty std::function below would throw.
    ASSERT_TRUE(m_clicks.handler && m_clicks.isOwn);
    for (SessionWidget* widget : app.sessions()->ordered()) widget->openRing();
    SessionWidget* widget = app.sessions()->widget(4701);
    // The panel and the ring are separate windows, so each has to count as the app's own.
    // Otherwise a click on an open ring would close it.
    EXPECT_TRUE(m_clicks.isOwn(WindowId(widget->panel().winId())));
    EXPECT_TRUE(m_clicks.isOwn(WindowId(widget->ringPanel().winId())));
    EXPECT_FALSE(m_clicks.isOwn(0x7fffff01));
    // One call has to close the rings of both sessions. The fake does not ask isOwn first; that is
    // left to a real monitor.
    m_clicks.handler();
    for (SessionWidget* each : app.sessions()->ordered()) EXPECT_FALSE(each->ring().open()) << each->pid();
}

}  // namespace
}  // namespace pippet

namespace pippet {
namespace {

TEST_F(AppDelegateTest, HotKeyTalksToTheTargetSessionInTheModeOfTheMoment) {
    attach(4401);
    AppDelegate& app = launched();
    // Checked with an assertion because the next lines read through it. It holds the key first and
    // the modifiers second.
    ASSERT_TRUE(m_shortcut.grabbed);
    EXPECT_EQ(m_shortcut.grabbed->first, std::uint32_t('v'));
    EXPECT_EQ(m_shortcut.grabbed->second, std::uint32_t(GlobalShortcut::control | GlobalShortcut::alt));
    // With one session attached, that session is the target.
    SessionWidget* widget = app.sessions()->target();
    ASSERT_NE(widget, nullptr);

    // Push-to-talk: held, the widget records; released, its phrase is being turned into text.
    m_shortcut.onPress();
    EXPECT_EQ(widget->ring().mic(), MicState::recording);
    EXPECT_TRUE(m_microphone.capturing);
    m_shortcut.onRelease();
    EXPECT_EQ(widget->ring().mic(), MicState::transcribing);
    // A second of virtual time is enough for the phrase to be finished and the microphone state to
    // return to idle.
    m_scheduler.advance(1s);
    EXPECT_EQ(widget->ring().mic(), MicState::idle);

    // The mode is read at the press: a conversation starts and the release leaves it running.
    app.updateSettings([](Settings& settings) { settings.voiceMode = "conversation"; });
    m_shortcut.onPress();
    m_shortcut.onRelease();
    // The conversation belongs to this widget's session, not merely to the app.
    EXPECT_TRUE(m_controller.inConversation(WidgetVoiceBridge::session(*widget)));
    EXPECT_EQ(widget->ring().mic(), MicState::listening);
    // In this mode a second press ends what the first one started.
    m_shortcut.onPress();
    EXPECT_FALSE(m_controller.conversation());
}

TEST_F(AppDelegateTest, HotKeyIsRegisteredAgainOnlyWhenItChangesAndPausesForTheRecorder) {
    AppDelegate& app = launched();
    // The launch has already grabbed the key, so the counts below are taken relative to this one.
    const int grabs = m_shortcut.grabs;
    // A setting that has nothing to do with the key must not cause another grab.
    app.updateSettings([](Settings& settings) { settings.silenceSeconds = 2; });
    EXPECT_EQ(m_shortcut.grabs, grabs);
    app.updateSettings(
        [](Settings& settings) { settings.hotKeyModifiers = HotKey::control | HotKey::shift; });
    EXPECT_EQ(m_shortcut.grabs, grabs + 1);
    // The settings use the HotKey bits and the grab uses those of GlobalShortcut, so this also
    // checks the translation from one to the other.
    EXPECT_EQ(m_shortcut.grabbed->second, std::uint32_t(GlobalShortcut::control | GlobalShortcut::shift));

    // A pause gives the key up altogether, so that the recorder can see it pressed; the resume has
    // to grab it anew.
    app.pauseHotKey(true);
    EXPECT_FALSE(m_shortcut.grabbed);
    app.pauseHotKey(false);
    EXPECT_TRUE(m_shortcut.grabbed);
    // A press without any session does nothing.
    m_shortcut.onPress();
    m_shortcut.onRelease();
    // Nothing is attached in this test, so there is no target, and the microphone must stay off.
    EXPECT_FALSE(m_microphone.capturing);
}

}  // namespace
}  // namespace pippet
