// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/PluginSetup.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Kind = PluginSetup::State::Kind;

void put(const fs::path& path, const std::string& text, mode_t mode = 0644) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

std::string text(const fs::path& path) {
    return readFile(path).value_or("<missing>");
}

// Stands in for `claude`: logs every call, installs by writing the installed-plugins file with the
// marketplace's version, and fails where a file next to it says so.
std::string fakeClaude(const fs::path& home, const fs::path& dir) {
    return "#!/bin/sh\n"
           "d='" +
           dir.string() +
           "'\n"
           "echo \"$*\" >> \"$d/calls.log\"\n"
           "case \"$1 $2 $3\" in\n"
           "'plugin marketplace add') [ -f \"$d/add.fails\" ] && exit 1; exit 0 ;;\n"
           "'plugin install pippet@pippet')\n"
           "  if [ -f \"$d/install.fails\" ]; then cat \"$d/install.fails\"; exit 1; fi\n"
           "  mkdir -p '" +
           (home / ".claude/plugins").string() +
           "'\n"
           "  printf '{\"version\":2,\"plugins\":{\"pippet@pippet\":[{\"version\":\"%s\"}]}}' \"$(cat "
           "\"$d/ships\")\" "
           "> '" +
           (home / ".claude/plugins/installed_plugins.json").string() +
           "'\n"
           "  echo installed ;;\n"
           "esac\n";
}

class PluginSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-plugin-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_places.home = m_root / "home";
        m_places.dataDir = m_root / "data" / "Pippet";
        m_places.bundleMarketplace = m_root / "tree" / "marketplace";
        m_places.shell = QString::fromStdString((m_root / "shell").string());
        m_claude = m_root / "bin" / "claude";
        m_places.claudeCandidates = {m_root / "nowhere" / "claude", m_claude};
        fs::create_directories(m_places.home);
        put(m_places.shell.toStdString(), "#!/bin/sh\nexit 1\n", 0755);
        ship("1.2.0");
        put(m_places.bundleMarketplace / ".claude-plugin/marketplace.json", R"({"name":"pippet"})");
        put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    void ship(const std::string& version) {
        put(m_places.bundleMarketplace / "plugin/.claude-plugin/plugin.json",
            R"({"name":"pippet","version":")" + version + R"("})");
        put(m_root / "bin" / "ships", version);
    }
    void recordInstalled(const std::string& version) {
        put(installedFile(),
            R"({"version":2,"plugins":{"pippet@pippet":[{"version":")" + version + R"("}]}})");
    }
    fs::path installedFile() const { return m_places.home / ".claude/plugins/installed_plugins.json"; }
    fs::path settingsFile() const { return m_places.home / ".claude/settings.json"; }
    std::string calls() const { return readFile(m_root / "bin" / "calls.log").value_or(""); }

    // One run; every state it published, in order.
    std::vector<PluginSetup::State> run(bool force) {
        PluginSetup setup(m_places);
        std::vector<PluginSetup::State> states;
        QObject::connect(&setup, &PluginSetup::stateChanged,
                         [&](const PluginSetup::State& state) { states.push_back(state); });
        setup.ensure(force);
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && (states.empty() || states.back().kind == Kind::working))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return states;
    }

    fs::path m_root, m_claude;
    PluginSetup::Places m_places;
};

TEST_F(PluginSetupTest, AFirstRunInstallsThePluginAndAllowsTheEmoteTool) {
    put(settingsFile(),
        R"j({"theme":"dark","permissions":{"deny":["Bash(rm:*)"],"allow":["Read"]},"model":"x/y"})j");
    const auto states = run(false);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].kind, Kind::working);
    EXPECT_EQ(states[1].kind, Kind::installed);
    const std::string marketplace = (m_places.dataDir / "marketplace").string();
    EXPECT_EQ(calls(), "plugin marketplace add " + marketplace + "\nplugin install pippet@pippet\n");
    EXPECT_TRUE(fs::exists(m_places.dataDir / "marketplace/plugin/.claude-plugin/plugin.json"));
    EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace.new"));
    // Other keys stay, in their order; slashes are not escaped.
    EXPECT_EQ(
        text(settingsFile()),
        "{\n  \"theme\": \"dark\",\n  \"permissions\": {\n    \"deny\": [\n      \"Bash(rm:*)\"\n    ],\n"
        "    \"allow\": [\n      \"Read\",\n      \"mcp__plugin_pippet_pippet__emote\"\n    ]\n  },\n"
        "  \"model\": \"x/y\"\n}\n");
}

TEST_F(PluginSetupTest, AnUnchangedPluginStartsNothingAndAForcedRunReinstalls) {
    recordInstalled("1.2.0");
    fs::remove(m_claude);  // not even looked for
    EXPECT_EQ(run(false).back().kind, Kind::installed);
    EXPECT_EQ(calls(), "");

    put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
    EXPECT_EQ(run(true).back().kind, Kind::installed);
    const std::string marketplace = (m_places.dataDir / "marketplace").string();
    EXPECT_EQ(calls(), "plugin marketplace add " + marketplace +
                           "\nplugin uninstall pippet@pippet\nplugin install pippet@pippet\n");

    // An older or a newer shipped version both reinstall at launch.
    ship("1.1.0");
    EXPECT_EQ(run(false).back().kind, Kind::installed);
    EXPECT_EQ(PluginSetup::installedVersion(m_places.home), QStringLiteral("1.1.0"));
}

TEST_F(PluginSetupTest, OutcomesWithoutClaudeOrManifestOrWithAFailingInstall) {
    const std::string longError = "Error: " + std::string(400, 'x') + "END\n\n";
    struct Case {
        const char* name;
        std::optional<std::string> installed;
        bool claude;
        bool manifest;
        std::optional<std::string> installError;
        bool addFails;
        PluginSetup::State expected;
    };
    const Case cases[] = {
        {"no claude, none installed", std::nullopt, false, true, std::nullopt, false, {Kind::noClaude, {}}},
        {"no claude, an old one installed", "0.9", false, true, std::nullopt, false, {Kind::installed, {}}},
        {"no manifest, none installed", std::nullopt, true, false, std::nullopt, false,
         PluginSetup::State::failed("no plugin in the app")},
        {"no manifest, one installed", "0.9", true, false, std::nullopt, false, {Kind::installed, {}}},
        {"install fails with a long text", std::nullopt, true, true, longError, false,
         PluginSetup::State::failed(QString::fromStdString(longError.substr(longError.size() - 302, 300)))},
        {"install fails silently", std::nullopt, true, true, "", false,
         PluginSetup::State::failed("claude plugin install failed")},
        {"marketplace add fails", std::nullopt, true, true, std::nullopt, true, {Kind::installed, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_places.home / ".claude");
        fs::remove(m_root / "bin" / "calls.log");
        fs::remove(m_root / "bin" / "install.fails");
        fs::remove(m_root / "bin" / "add.fails");
        if (c.installed) recordInstalled(*c.installed);
        if (!c.claude) fs::remove(m_claude);
        if (c.claude) put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
        if (!c.manifest)
            fs::remove(m_places.bundleMarketplace / "plugin/.claude-plugin/plugin.json");
        else
            ship("1.2.0");
        if (c.installError) put(m_root / "bin" / "install.fails", *c.installError);
        if (c.addFails) put(m_root / "bin" / "add.fails", "");
        const auto states = run(false);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().kind, c.expected.kind) << states.back().name().toStdString();
        EXPECT_EQ(states.back().text.toStdString(), c.expected.text.toStdString());
        // What the user reads: the failure's text, or that Claude Code is missing.
        EXPECT_EQ(states.back().message(), c.expected.kind == Kind::noClaude
                                               ? QStringLiteral("Claude Code not found")
                                               : c.expected.text);
        // A failed install leaves Claude Code's settings alone.
        EXPECT_EQ(fs::exists(settingsFile()),
                  c.expected.kind == Kind::installed && c.claude && c.manifest && !c.installed);
        if (c.addFails) {
            EXPECT_NE(calls().find("plugin marketplace update pippet\n"), std::string::npos);
        }
    }
}

// The copy of the plugin fails on an entry it cannot copy (a pipe): the copy's own reason is shown,
// not that of removing the half-made copy.
TEST_F(PluginSetupTest, AFailedCopyOfThePluginSaysWhy) {
    ASSERT_EQ(::mkfifo((m_places.bundleMarketplace / "pipe").c_str(), 0644), 0);
    const auto states = run(false);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().kind, Kind::failed);
    EXPECT_EQ(states.back().text.toStdString(), std::make_error_code(std::errc::invalid_argument).message());
    EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace.new"));
    EXPECT_EQ(calls(), "");
}

TEST_F(PluginSetupTest, InstalledVersionReadsEveryRecordShape) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"version":2,"plugins":{"pippet@pippet":[{"version":"1.0"},{"version":"2.0"}]}})", "1.0"},
        {R"({"version":2,"plugins":{"pippet@pippet":[]}})", std::nullopt},
        {R"({"plugins":{"pippet@pippet":{"version":"3.0"}}})", "3.0"},
        {R"({"pippet@pippet":{"version":"4.0"}})", "4.0"},
        {R"({"plugins":{"pippet@pippet":[{"version":5}]}})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& [file, version] : cases) {
        put(installedFile(), file);
        EXPECT_EQ(PluginSetup::installedVersion(m_places.home), version) << file;
    }
}

TEST_F(PluginSetupTest, TheEmotePermissionKeepsWhatTheUserHas) {
    const std::string allowed =
        "{\n  \"permissions\": {\n    \"allow\": [\n      \"mcp__plugin_pippet_pippet__emote\"\n    ]\n  "
        "}\n}\n";
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, allowed},                                               // missing: created
        {"", ""},                                                              // empty: not JSON, untouched
        {"{ not json", "{ not json"},                                          // untouched
        {"[1]", "[1]"},                                                        // not an object: untouched
        {R"({"permissions":{"allow":[1,"Read"]}})", allowed},                  // not strings: replaced
        {R"({"permissions":{"allow":["mcp__plugin_pippet_pippet__emote"]}})",  // already there: not rewritten
         R"({"permissions":{"allow":["mcp__plugin_pippet_pippet__emote"]}})"},
    };
    for (const auto& [before, after] : cases) {
        fs::remove_all(m_places.home / ".claude");
        if (before) put(settingsFile(), *before, 0600);
        PluginSetup::allowEmote(m_places.home);
        EXPECT_EQ(text(settingsFile()), after) << before.value_or("<missing>");
    }
    // The user's private file stays private.
    put(settingsFile(), "{}", 0600);
    PluginSetup::allowEmote(m_places.home);
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Links that lead round in a loop are given up on; nothing is written.
    fs::remove_all(m_places.home / ".claude");
    fs::create_symlink(".claude", m_places.home / ".claude");
    EXPECT_TRUE(PluginSetup::allowEmote(m_places.home));
    EXPECT_TRUE(fs::is_symlink(m_places.home / ".claude"));
}

// Every entry under `folder` (the folder, or the file, itself too) with its owner, inode and bytes.
std::string snapshot(const fs::path& folder) {
    std::vector<std::string> lines;
    auto add = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return;
        lines.push_back(path.lexically_relative(folder).string() + " uid=" + std::to_string(info.st_uid) +
                        " ino=" + std::to_string(info.st_ino) + " " +
                        (S_ISREG(info.st_mode) ? text(path) : std::string()));
    };
    add(folder);
    if (fs::is_directory(fs::symlink_status(folder)))
        for (const auto& entry : fs::recursive_directory_iterator(folder)) add(entry.path());
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Claude Code's plugin commands rewrite its settings file, replacing a link with a file of their own,
// and write backups and plugins beside it. Settings that are another user's (a file, or a folder
// that would hold it, wherever the links on the way lead) therefore start no `claude` at launch and
// are left as they are; the pane's button still installs on purpose.
TEST_F(PluginSetupTest, SettingsOfAnotherUserStartNoClaudeAtLaunch) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const fs::path shared = m_root / "shared" / "settings.json";
    const fs::path foreign = m_root / "foreign";  // nobody's
    enum class Layout {
        fileLink,        // settings.json links to nobody's file
        danglingLink,    // settings.json links into nobody's folder, at no file
        folderLink,      // ~/.claude links to nobody's folder, which holds no settings.json
        folderWithFile,  // the same, and the folder holds nobody's settings.json
        linkInTheMiddle  // ~/.claude links, relatively, through a link to nobody's folder
    };
    struct Case {
        const char* name;
        Layout layout;
        std::optional<std::string> installed;
    };
    // `claude` is found only by a login shell, which says so in the log.
    m_places.claudeCandidates = {m_root / "nowhere" / "claude"};
    put(m_places.shell.toStdString(),
        "#!/bin/sh\necho 'login shell' >> '" + (m_root / "bin" / "calls.log").string() + "'\necho " +
            m_claude.string() + "\n",
        0755);
    const Case cases[] = {
        {"a file of another user's, none installed", Layout::fileLink, std::nullopt},
        {"a file of another user's, an older one installed", Layout::fileLink, "1.1.0"},
        {"a file of another user's, this one installed", Layout::fileLink, "1.2.0"},
        {"a link into another user's folder, none installed", Layout::danglingLink, std::nullopt},
        {"~/.claude linked to another user's folder without settings.json", Layout::folderLink, std::nullopt},
        {"~/.claude linked to another user's folder with settings.json", Layout::folderWithFile,
         std::nullopt},
        {"~/.claude linked through a link in the middle", Layout::linkInTheMiddle, std::nullopt},
    };
    const fs::path claudeFolder = m_places.home / ".claude";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(claudeFolder);
        fs::remove_all(m_places.dataDir);
        fs::remove_all(shared.parent_path());
        fs::remove_all(foreign);
        fs::remove(m_root / "middle");
        fs::remove(m_root / "bin" / "calls.log");
        if (c.installed) recordInstalled(*c.installed);
        fs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        fs::path observed = foreign;  // what belongs to another user
        fs::path real;                // where the settings file really is
        fs::path link;
        switch (c.layout) {
            case Layout::fileLink:
                put(shared, "{}");
                ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
                observed = real = shared;
                link = settingsFile();
                break;
            case Layout::danglingLink:
                real = foreign / "settings.json";
                link = settingsFile();
                break;
            case Layout::folderWithFile:
                put(foreign / "settings.json", "{}");
                ASSERT_EQ(::chown((foreign / "settings.json").c_str(), 65534, 65534), 0);
                [[fallthrough]];
            case Layout::folderLink:
                real = foreign / "settings.json";
                link = claudeFolder;
                break;
            case Layout::linkInTheMiddle:
                fs::create_directories(foreign / "claude");
                ASSERT_EQ(::chown((foreign / "claude").c_str(), 65534, 65534), 0);
                fs::create_symlink(foreign, m_root / "middle");
                real = foreign / "claude" / "settings.json";
                link = claudeFolder;
                break;
        }
        if (link == settingsFile()) {
            fs::create_directories(claudeFolder);
            fs::create_symlink(real, link);
        } else if (c.layout == Layout::linkInTheMiddle) {
            fs::create_symlink("../middle/claude", link);
        } else {
            fs::create_symlink(foreign, link);
        }
        const std::string before = snapshot(observed);
        const auto settings = readFile(real);

        EXPECT_FALSE(PluginSetup::settingsAreOurs(m_places.home));
        const auto states = run(false);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].kind, c.installed ? Kind::installed : Kind::unknown);
        EXPECT_TRUE(states[0].settingsNotOurs);
        EXPECT_EQ(states[0].message(),
                  c.installed
                      ? QStringLiteral("Installed, but Claude Code's settings.json belongs to another "
                                       "user, so Pippet left it unchanged")
                      : QStringLiteral("Not installed, because Claude Code's settings.json belongs to "
                                       "another user and installing would change it"));
        EXPECT_EQ(calls(), "");
        EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(snapshot(observed), before);

        // The pane's button: the whole sequence, and the settings still untouched by Pippet itself.
        const auto forced = run(true);
        ASSERT_FALSE(forced.empty());
        EXPECT_EQ(forced.back().kind, Kind::installed);
        EXPECT_TRUE(forced.back().settingsNotOurs);
        EXPECT_TRUE(calls().starts_with("login shell\n")) << calls();
        EXPECT_NE(calls().find("plugin install pippet@pippet\n"), std::string::npos);
        EXPECT_EQ(readFile(real), settings);
    }

    // The same links to a file or folder of this user's: edited where it lives.
    fs::remove_all(claudeFolder);
    put(shared, "{}");
    fs::create_directories(claudeFolder);
    fs::create_symlink(shared, settingsFile());
    EXPECT_TRUE(PluginSetup::settingsAreOurs(m_places.home));
    EXPECT_TRUE(PluginSetup::allowEmote(m_places.home));
    EXPECT_NE(text(shared).find("mcp__plugin_pippet_pippet__emote"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(settingsFile()));

    fs::remove_all(claudeFolder);
    fs::remove_all(shared.parent_path());
    fs::create_directories(shared.parent_path());
    fs::create_symlink(shared.parent_path(), claudeFolder);
    EXPECT_TRUE(PluginSetup::settingsAreOurs(m_places.home));
    EXPECT_TRUE(PluginSetup::allowEmote(m_places.home));
    EXPECT_NE(text(shared).find("mcp__plugin_pippet_pippet__emote"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(claudeFolder));
}

// On a file system without the exchange the marketplace is refreshed with two renames; a kill after
// any of its steps leaves, after the next launch, one whole marketplace and an installed plugin.
TEST_F(PluginSetupTest, ARefreshKilledAtEveryStepWithoutTheExchangeLeavesAWorkingPlugin) {
    m_places.exchange = [](int, const char*, const char*) {
        errno = EOPNOTSUPP;
        return -1;
    };
    ASSERT_EQ(run(false).back().kind, Kind::installed);
    const fs::path marketplace = m_places.dataDir / "marketplace";
    int release = 0;
    for (const auto step : {TreeSwap::Step::staged, TreeSwap::Step::movedAside, TreeSwap::Step::movedIn,
                            TreeSwap::Step::removed}) {
        SCOPED_TRACE(int(step));
        ship("1.3." + std::to_string(++release));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PluginSetup::Places places = m_places;
            places.afterSwapStep = [step](TreeSwap::Step now) {
                if (now == step) ::raise(SIGKILL);
            };
            PluginSetup::copyMarketplace(places);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto states = run(false);  // the next launch
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().kind, Kind::installed) << states.back().text.toStdString();
        EXPECT_EQ(PluginSetup::shippedVersion(marketplace),
                  QString::fromStdString("1.3." + std::to_string(release)));
        EXPECT_TRUE(fs::exists(marketplace / ".claude-plugin/marketplace.json"));
        for (const char* leftover : {".marketplace.old", ".marketplace.update", "marketplace.new"})
            EXPECT_FALSE(fs::exists(m_places.dataDir / leftover)) << leftover;
    }
}

TEST_F(PluginSetupTest, TheLoginShellIsAskedLastAndOnlyAnAbsoluteProgramCounts) {
    fs::remove(m_claude);
    const fs::path elsewhere = m_root / "elsewhere" / "claude";
    put(elsewhere, "#!/bin/sh\n", 0755);
    const std::pair<std::string, std::optional<fs::path>> cases[] = {
        {"echo " + elsewhere.string(), elsewhere},
        {"echo 'Welcome back'; echo " + elsewhere.string(), elsewhere},  // a chatty profile
        {"echo claude", std::nullopt},                                   // a shell function or alias
        {"echo " + (m_root / "missing").string(), std::nullopt},
        {"exit 1", std::nullopt},
    };
    for (const auto& [script, found] : cases) {
        put(m_places.shell.toStdString(),
            "#!/bin/sh\n[ \"$1 $2\" = '-lc command -v claude' ] || exit 9\n" + script + "\n", 0755);
        EXPECT_EQ(PluginSetup::findClaude(m_places), found) << script;
    }
    // A candidate place wins without asking the shell.
    put(m_claude, "#!/bin/sh\n", 0755);
    EXPECT_EQ(PluginSetup::findClaude(m_places), m_claude);
}

TEST(PluginSetupPlacesTest, TheSearchCoversUserInstallsSystemFoldersAndNpmsPrefix) {
    const fs::path home = "/home/ann";
    ::setenv("NPM_CONFIG_PREFIX", "/opt/npm", 1);
    const auto places = PluginSetup::claudeCandidates(home);
    ::unsetenv("NPM_CONFIG_PREFIX");
    const std::vector<fs::path> expected{"/home/ann/.local/bin/claude",
                                         "/home/ann/.claude/local/claude",
                                         "/home/ann/.npm-global/bin/claude",
                                         "/home/ann/.bun/bin/claude",
                                         "/opt/homebrew/bin/claude",
                                         "/usr/local/bin/claude",
                                         "/usr/bin/claude",
                                         "/opt/npm/bin/claude"};
    EXPECT_EQ(places, expected);
}

}  // namespace
}  // namespace pippet
