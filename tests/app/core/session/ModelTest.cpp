// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/Bundle.h"
#include "common/VirtualScheduler.h"
#include "session/LoginItem.h"
#include "session/Model.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using pippet::Model;
using pippet::Settings;

namespace {

// Every path the model touches points into one fresh folder.
struct ModelTest : testing::Test {
    // The order of these members matters: root is built from temp, and the scheduler refers to the
    // clock, so each must come after what it uses.
    QTemporaryDir temp;
    fs::path root{temp.path().toStdString()};
    pippet::VirtualClock clock;
    pippet::VirtualScheduler scheduler{clock};

    // The environment and the two overrides belong to the whole process, so they are set again
    // before each test; a test may change XDG_CONFIG_HOME without putting it back.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        qputenv("HOME", (root / "home").c_str());
        qputenv("XDG_CONFIG_HOME", (root / "config").c_str());
        pippet::Support::overrideDirForTesting(root / "data");
        pippet::Bundle::overrideRootForTesting(root / "bundle");
        // Only the home folder is made. The config, data and bundle folders stay absent until a
        // test writes into them, so a test can start with no files at all.
        fs::create_directories(root / "home");
    }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when this returns.
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The marker keeps a missing file apart from an empty one.
    static std::string read(const fs::path& path) { return pippet::readFile(path).value_or("<missing>"); }
    fs::path character() const { return pippet::Support::characterPrompt(); }
    // A new model takes its state from the disk, so files must be written, and XDG_CONFIG_HOME
    // changed, before this is called.
    std::unique_ptr<Model> make() { return std::make_unique<Model>(pippet::Catalog{}, scheduler); }
};

TEST_F(ModelTest, StartsFromTheFilesOnDisk) {
    write(pippet::Support::settings(), R"({"size": 200, "language": "de"})");
    write(character(), "Pirate. Arr.");
    write(root / "bundle/share/pippet/character.md", "Default persona");
    write(pippet::LoginItem::file(), "[Desktop Entry]\nExec=/x\n");
    auto model = make();
    EXPECT_EQ(model->settings().size, 200.0);
    EXPECT_EQ(model->settings().language, "de");
    EXPECT_EQ(model->characterText(), "Pirate. Arr.");
    // The entry counts as enabled although its Exec line names another program.
    EXPECT_TRUE(model->launchAtLogin());
    // The default comes from the bundle and is not affected by the persona saved in the data
    // folder.
    EXPECT_EQ(Model::defaultCharacter(), "Default persona");
}

TEST_F(ModelTest, MissingFilesGiveDefaultsAndWriteNothing) {
    write(root / "bundle/share/pippet/character.md", "Default persona");
    auto model = make();
    EXPECT_EQ(model->settings(), Settings());
    EXPECT_EQ(model->characterText(), "Default persona");  // shown, but only written once edited
    EXPECT_FALSE(model->launchAtLogin());
    // Destroying the model writes a pending edit, so the files are checked only afterwards:
    // showing the default must not count as an edit.
    model.reset();
    EXPECT_FALSE(fs::exists(character()));
    EXPECT_FALSE(fs::exists(pippet::Support::settings()));
    fs::remove_all(root / "bundle");
    EXPECT_EQ(Model::defaultCharacter(), "");
}

TEST_F(ModelTest, EqualSettingsNeitherSaveNorReport) {
    auto model = make();
    int calls = 0;
    model->onChange = [&](const Settings&) { ++calls; };
    int changed = 0;
    QObject::connect(model.get(), &Model::settingsChanged, [&] { ++changed; });
    model->setSettings(Settings());
    // An update that changes nothing is treated like setting an equal value: no file, no callback,
    // no signal.
    model->updateSettings([](Settings&) {});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(fs::exists(pippet::Support::settings()));
}

TEST_F(ModelTest, OneFieldChangeIsSavedThenReportedOnceWithThePreviousSettings) {
    auto model = make();
    std::vector<Settings> previous;
    // The callback gets the settings as they were; the new ones are already in the model and on
    // disk by then, so a listener may load them from either.
    model->onChange = [&](const Settings& before) {
        previous.push_back(before);
        EXPECT_EQ(Settings::load().holdDoneSeconds, 45);  // already on disk
        EXPECT_EQ(model->settings().holdDoneSeconds, 45);
    };
    int changed = 0;
    QObject::connect(model.get(), &Model::settingsChanged, [&] { ++changed; });
    model->updateSettings([](Settings& s) { s.holdDoneSeconds = 45; });
    ASSERT_EQ(previous.size(), 1u);
    // The callback's argument must hold the old values, although the model has moved on.
    EXPECT_EQ(previous[0], Settings());
    EXPECT_EQ(changed, 1);
}

TEST_F(ModelTest, PersonaEditsAreSavedOnceHalfASecondAfterTheLast) {
    auto model = make();
    int changed = 0;
    QObject::connect(model.get(), &Model::characterTextChanged, [&] { ++changed; });
    // The edits fall at 0, 200 and 400 ms. Were the wait not restarted by each edit, the first
    // save would run at 500 ms, inside the third round, and the check there would fail.
    for (const char* text : {"one", "two", "three"}) {
        model->setCharacterText(text);
        scheduler.advance(200ms);
        EXPECT_FALSE(fs::exists(character())) << text;
    }
    scheduler.advance(299ms);  // 499 ms after the third edit
    EXPECT_FALSE(fs::exists(character()));
    scheduler.advance(1ms);
    EXPECT_EQ(read(character()), "three");
    EXPECT_EQ(changed, 3);
    // An equal text is still saved again: the file may have changed underneath.
    fs::remove(character());
    // No signal is sent for an equal text, so the count below stays at 3, but the save is still
    // scheduled.
    model->setCharacterText("three");
    scheduler.advance(1s);
    EXPECT_EQ(read(character()), "three");
    EXPECT_EQ(changed, 3);
}

TEST_F(ModelTest, FlushWritesAPendingEditAtOnce) {
    auto model = make();
    model->flush();  // nothing pending: nothing written
    EXPECT_FALSE(fs::exists(character()));
    model->setCharacterText("Zoë 🦊");
    scheduler.advance(100ms);
    model->flush();
    EXPECT_EQ(read(character()), "Zoë 🦊");
    // With the file gone, a second save would show itself by bringing it back.
    fs::remove(character());
    scheduler.advance(1s);  // the flushed save does not run again
    EXPECT_FALSE(fs::exists(character()));
    model->setCharacterText("last words");
    // The destructor writes what is pending, without the clock moving.
    model.reset();  // quitting without flush loses nothing either
    EXPECT_EQ(read(character()), "last words");
}

TEST_F(ModelTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    auto model = make();
    int changed = 0;
    QObject::connect(model.get(), &Model::launchAtLoginChanged, [&] { ++changed; });
    model->setLaunchAtLogin(true);
    const std::string entry = read(root / "config/autostart/dev.hollin.pippet.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    // The line breaks on both sides make this match a whole line, not a part of a longer one.
    EXPECT_NE(entry.find(
                  "\nExec=" +
                  pippet::LoginItem::execLine(QCoreApplication::applicationFilePath()).value().toStdString() +
                  "\n"),
              std::string::npos);
    EXPECT_TRUE(pippet::LoginItem::enabled());
    model->setLaunchAtLogin(true);  // unchanged: nothing
    EXPECT_EQ(changed, 1);
    model->setLaunchAtLogin(false);
    EXPECT_FALSE(fs::exists(pippet::LoginItem::file()));
    // A second model has only the disk to go by, so this shows that the entry is really gone.
    EXPECT_FALSE(make()->launchAtLogin());
}

TEST_F(ModelTest, FailedLoginItemChangeIsLoggedAndKeepsTheChoice) {
    // A file in place of the config folder makes creating folders below it fail whoever runs the
    // test, which taking away permissions would not do for root.
    write(root / "blocker", "a file where a folder should be");
    qputenv("XDG_CONFIG_HOME", (root / "blocker").c_str());
    auto model = make();
    testing::internal::CaptureStderr();
    model->setLaunchAtLogin(true);
    const std::string log = testing::internal::GetCapturedStderr();
    // A search from the end that may only match at position 0 is a test for how the log starts.
    EXPECT_EQ(log.rfind("Pippet: login item: ", 0), 0u) << log;
    EXPECT_TRUE(model->launchAtLogin());
}

TEST_F(ModelTest, ConfigHomeDefaultsToDotConfigAndIgnoresRelativeValues) {
    // An empty value counts as unset, and a relative one is ignored. The variable is read at each
    // call, so no new object is needed between the rounds.
    for (const char* value : {"", "relative/config"}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(pippet::LoginItem::file(), root / "home/.config/autostart/dev.hollin.pippet.desktop");
    }
}

TEST(LoginItem, ExecLineQuotesAndEscapesThePath) {
    struct Case {
        QString program;
        std::optional<QString> exec;
    };
    // The path is escaped twice, as an Exec argument and then as a desktop entry string. A dollar
    // sign becomes \$ and then \\$; one backslash becomes two and then four. A path with a percent
    // sign is passed to /bin/sh as $0 with the sign doubled, and a line break has no valid form,
    // so the result is empty.
    const std::vector<Case> cases = {
        {"/usr/bin/pippet", "/usr/bin/pippet"},
        {"/opt/My Apps/bin/pippet", R"("/opt/My Apps/bin/pippet")"},
        {"/opt/a$b/pippet", R"("/opt/a\\$b/pippet")"},
        {R"(/opt/back\slash/pippet)", R"("/opt/back\\\\slash/pippet")"},
        {"/opt/100%/pippet", R"(/bin/sh -c "exec \\"\\$0\\"" /opt/100%%/pippet)"},
        {"/opt/say\"hi\"/pippet", R"("/opt/say\\"hi\\"/pippet")"},
        {"/opt/new\nline/pippet", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pippet::LoginItem::execLine(c.program), c.exec) << c.program.toStdString();
}

TEST_F(ModelTest, AutostartEntrySwitchedOffByTheDesktopIsNotEnabled) {
    struct Case {
        const char* text;
        bool enabled;
    };
    // Either key can switch the entry off, and blanks around the equals sign make no difference.
    for (const auto& c : std::vector<Case>{{"[Desktop Entry]\nExec=pippet\n", true},
                                           {"[Desktop Entry]\nExec=pippet\nHidden=true\n", false},
                                           {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", false},
                                           {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true}}) {
        write(pippet::LoginItem::file(), c.text);
        EXPECT_EQ(pippet::LoginItem::enabled(), c.enabled) << c.text;
    }
}

TEST_F(ModelTest, PluginInstalledReadsClaudeCodesPluginList) {
    const fs::path recorded = fs::path(PIPPET_FIXTURES) / "plugin-state";
    const fs::path list = root / "home/.claude/plugins/installed_plugins.json";
    EXPECT_FALSE(Model::pluginInstalled());  // no file
    struct Case {
        std::string text;
        bool installed;
    };
    // The second text shows that the list need not be valid JSON: the plugin's name in it is
    // enough. The first names another plugin only.
    std::vector<Case> cases = {
        {R"({"version": 2, "plugins": {"other@market": [{"scope": "user"}]}})", false},
        {"not json at all, but pippet@pippet", true},
    };
    for (const auto& [name, installed] :
         std::vector<std::pair<const char*, bool>>{{"installed_plugins.after-install.json", true},
                                                   {"installed_plugins.after-update-0.1.1.json", true},
                                                   {"installed_plugins.after-uninstall.json", false}}) {
        // A recorded list that cannot be read adds no case.
        if (const auto text = pippet::readFile(recorded / name)) cases.push_back({*text, installed});
    }
    for (const auto& c : cases) {
        write(list, c.text);
        EXPECT_EQ(Model::pluginInstalled(), c.installed) << c.text;
    }
}

}  // namespace
