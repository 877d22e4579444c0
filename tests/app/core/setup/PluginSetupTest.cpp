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

// Runs PluginSetup against a home folder, an app bundle, a login shell and a `claude` that all
// live in a temporary folder, then checks the states it publishes, the commands it starts and the
// files it leaves. The fake `claude` is a shell script steered by files beside it: `ships` holds
// the version it installs, `add.fails` and `install.fails` make it fail, and `calls.log` collects
// its arguments. A test sets up these files, calls `run`, which spins the event loop until the
// outcome is known, and reads the results back from disk. What one run leaves is there for the
// next in the same test, so loops over cases that need a fresh start clear it first.
void put(const fs::path& path, const std::string& text, mode_t mode = 0644) {
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written before the
    // mode is set. The explicit chmod makes the mode exact whatever the umask, and also for a file
    // that was there before.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

// The marker keeps a missing file apart from an empty one, which reads as "".
std::string text(const fs::path& path) {
    return readFile(path).value_or("<missing>");
}

// Stands in for `claude`: logs every call and fails where a file next to it says so. Like Claude Code, it
// replaces files where the links on their way lead: adding the marketplace backs up and rewrites
// ~/.claude.json and writes the known marketplaces; installing copies the plugin into the cache and
// records it with the marketplace's version, then rewrites the settings and ~/.claude.json.
std::string fakeClaude(const fs::path& home, const fs::path& dir) {
    // `replace` resolves the path with `readlink -m`, which also works for a target that does not
    // exist yet, and moves a new file over it: the link stays, but the file behind it gets a new
    // inode and the caller as its owner. Commands without a branch in the `case`, such as `plugin
    // uninstall` and `plugin marketplace update`, are logged and succeed without doing anything.
    std::string script = R"sh(#!/bin/sh
d='@DIR@' h='@HOME@'
echo "$*" >> "$d/calls.log"
replace() {  # the file, its new text (else it keeps its bytes, or is made {})
  real=$(readlink -m "$1") && mkdir -p "${real%/*}" || exit 1
  if [ $# -gt 1 ]; then printf '%s' "$2"; elif [ -f "$real" ]; then cat "$real"; else echo '{}'; fi > "$real.new" || exit 1
  mv -f "$real.new" "$real" || exit 1
}
case "$1 $2 $3" in
'plugin marketplace add')
  [ -f "$d/add.fails" ] && exit 1
  if [ -f "$h/.claude.json" ]; then
    mkdir -p "$h/.claude/backups" && cp "$h/.claude.json" "$h/.claude/backups/.claude.json.backup.$$" || exit 1
  fi
  replace "$h/.claude.json"
  replace "$h/.claude/plugins/known_marketplaces.json" '{"pippet":{}}' ;;
'plugin install pippet@pippet')
  if [ -f "$d/install.fails" ]; then cat "$d/install.fails"; exit 1; fi
  v=$(cat "$d/ships")
  mkdir -p "$h/.claude/plugins/cache/pippet/pippet/$v" || exit 1
  replace "$h/.claude/plugins/installed_plugins.json" "{\"version\":2,\"plugins\":{\"pippet@pippet\":[{\"version\":\"$v\"}]}}"
  replace "$h/.claude/settings.json"
  replace "$h/.claude.json"
  echo installed ;;
esac
)sh";
    // Each placeholder stands once in the script, so replacing the first match is enough; 5 and 6
    // are the lengths of the two placeholders.
    script.replace(script.find("@DIR@"), 5, dir.string());
    script.replace(script.find("@HOME@"), 6, home.string());
    return script;
}

// The texts for Claude Code's settings left alone: `place` another user's, or its links in a loop.
QString leftText(const QString& place, bool installed, bool loop) {
    // With `settings.json`, installed, this gives "Installed, but Claude Code's settings.json
    // cannot be read: its links lead round in a loop".
    if (loop)
        return (installed ? QStringLiteral("Installed, but") : QStringLiteral("Not installed, because")) +
               QStringLiteral(" Claude Code's ") + place +
               QStringLiteral(" cannot be read: its links lead round in a loop");
    return installed ? QStringLiteral("Installed, but Claude Code's ") + place +
                           QStringLiteral(" belongs to another user, so Pippet left it unchanged")
                     : QStringLiteral("Not installed, because Claude Code's ") + place +
                           QStringLiteral(" belongs to another user and installing would change it");
}

// Gives each test its own folder with nothing installed, version 1.2.0 in the bundle and a working
// fake `claude`. Every path in `m_places` leads into that folder, so the home of whoever runs the
// tests is not touched.
class PluginSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
        std::string pattern = (fs::temp_directory_path() / "pippet-plugin-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_places.home = m_root / "home";
        m_places.dataDir = m_root / "data" / "Pippet";
        m_places.bundleMarketplace = m_root / "tree" / "marketplace";
        m_places.shell = QString::fromStdString((m_root / "shell").string());
        m_claude = m_root / "bin" / "claude";
        // The first candidate does not exist, so the search has to pass over it to reach the fake.
        m_places.claudeCandidates = {m_root / "nowhere" / "claude", m_claude};
        fs::create_directories(m_places.home);
        // By default the login shell knows no `claude`: a test that removes `m_claude` then has
        // none at all.
        put(m_places.shell.toStdString(), "#!/bin/sh\nexit 1\n", 0755);
        ship("1.2.0");
        put(m_places.bundleMarketplace / ".claude-plugin/marketplace.json", R"({"name":"pippet"})");
        put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
    }
    void TearDown() override {
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    // Sets the version in two places that have to agree: the bundle's manifest, which PluginSetup
    // compares with the installed one, and `ships`, which the fake records on install. With one of
    // them stale, the version recorded after a run would not be the shipped one.
    void ship(const std::string& version) {
        put(m_places.bundleMarketplace / "plugin/.claude-plugin/plugin.json",
            R"({"name":"pippet","version":")" + version + R"("})");
        put(m_root / "bin" / "ships", version);
    }
    // Writes the same shape as the fake's install, so a test can start with a plugin installed
    // without running any command.
    void recordInstalled(const std::string& version) {
        put(installedFile(),
            R"({"version":2,"plugins":{"pippet@pippet":[{"version":")" + version + R"("}]}})");
    }
    fs::path installedFile() const { return m_places.home / ".claude/plugins/installed_plugins.json"; }
    fs::path settingsFile() const { return m_places.home / ".claude/settings.json"; }
    // A log that was never made reads as "", so comparing with "" checks that no `claude` ran.
    std::string calls() const { return readFile(m_root / "bin" / "calls.log").value_or(""); }

    // One run; every state it published, in order.
    std::vector<PluginSetup::State> run(bool force) {
        // A new object for each run, as in a new launch: whatever carries over from an earlier run
        // comes from the files.
        PluginSetup setup(m_places);
        std::vector<PluginSetup::State> states;
        QObject::connect(&setup, &PluginSetup::stateChanged,
                         [&](const PluginSetup::State& state) { states.push_back(state); });
        // Connected first, since `ensure` may publish a state before it returns.
        setup.ensure(force);
        const QDeadlineTimer deadline(30000);
        // `working` is the one state that is not an outcome. After 30 seconds the loop gives up
        // and returns what it has, so a run that hangs shows up as an empty list or one that ends
        // in `working`, and the caller's checks fail.
        while (!deadline.hasExpired() && (states.empty() || states.back().kind == Kind::working))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return states;
    }

    // A launch and the pane's button alike start no `claude`, copy no plugin and publish the one state
    // that says why Claude Code's files were left alone.
    void expectNothingStarts(const PluginSetup::Obstacle& obstacle, bool installed) {
        // The rule itself is checked first, then what both kinds of run make of it.
        EXPECT_EQ(PluginSetup::obstacle(m_places.home), obstacle);
        for (const bool force : {false, true}) {
            SCOPED_TRACE(force ? "the pane's button" : "launch");
            auto states = run(force);
            // The button's run says at once that it was heard.
            if (force) {
                // An ASSERT here leaves just this helper, not the test that called it; it keeps
                // `front()` off an empty list.
                ASSERT_FALSE(states.empty());
                EXPECT_EQ(states.front().kind, Kind::working);
                // With `working` taken off, the button's run and the launch have to match the same
                // single state.
                states.erase(states.begin());
            }
            ASSERT_EQ(states.size(), 1u);
            // The kind still tells whether a plugin is there: `installed` when one is recorded,
            // else `unknown`, not `failed`, as nothing was tried.
            EXPECT_EQ(states[0],
                      PluginSetup::State::leftAlone(installed ? Kind::installed : Kind::unknown, obstacle))
                << states[0].name().toStdString() << ": " << states[0].message().toStdString();
            EXPECT_EQ(states[0].settingsUnreadable, obstacle.loop);
            // The two flags exclude each other: an obstacle is either a loop of links or another
            // user's file.
            EXPECT_EQ(states[0].settingsNotOurs, !obstacle.loop);
            // Compared with wording spelled out in this file, so a change to the texts has to be
            // made here too.
            EXPECT_EQ(states[0].message().toStdString(),
                      leftText(obstacle.place, installed, obstacle.loop).toStdString());
            EXPECT_EQ(calls(), "");
            EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace"));
        }
    }

    fs::path m_root, m_claude;
    // Handed to PluginSetup by each `run`, so a test changes it before that call, as the one for
    // killed refreshes does with `exchange`.
    PluginSetup::Places m_places;
};

TEST_F(PluginSetupTest, AFirstRunInstallsThePluginAndAllowsTheEmoteTool) {
    // The settings hold keys before, inside and after `permissions`, with `allow` last in it, so
    // that a reordering or a lost key would show in the exact text compared below.
    put(settingsFile(),
        R"j({"theme":"dark","permissions":{"deny":["Bash(rm:*)"],"allow":["Read"]},"model":"x/y"})j");
    const auto states = run(false);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].kind, Kind::working);
    EXPECT_EQ(states[1].kind, Kind::installed);
    const std::string marketplace = (m_places.dataDir / "marketplace").string();
    // The marketplace has to be known before the plugin can be installed from it. No uninstall is
    // logged, because nothing was installed before.
    EXPECT_EQ(calls(), "plugin marketplace add " + marketplace + "\nplugin install pippet@pippet\n");
    EXPECT_TRUE(fs::exists(m_places.dataDir / "marketplace/plugin/.claude-plugin/plugin.json"));
    // The copy is staged under this name, so one left behind would mean it was never moved into
    // place.
    EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace.new"));
    // Other keys stay, in their order; slashes are not escaped.
    EXPECT_EQ(
        text(settingsFile()),
        "{\n  \"theme\": \"dark\",\n  \"permissions\": {\n    \"deny\": [\n      \"Bash(rm:*)\"\n    ],\n"
        "    \"allow\": [\n      \"Read\",\n      \"mcp__plugin_pippet_pippet__emote\"\n    ]\n  },\n"
        "  \"model\": \"x/y\"\n}\n");
}

TEST_F(PluginSetupTest, AnUnchangedPluginStartsNothingAndAForcedRunReinstalls) {
    // The same version as the bundle's, which is what lets a launch stop early.
    recordInstalled("1.2.0");
    fs::remove(m_claude);  // not even looked for
    EXPECT_EQ(run(false).back().kind, Kind::installed);
    EXPECT_EQ(calls(), "");

    put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
    EXPECT_EQ(run(true).back().kind, Kind::installed);
    const std::string marketplace = (m_places.dataDir / "marketplace").string();
    // A forced run goes through all the steps although the versions match, and as a plugin is
    // recorded it uninstalls that one first.
    EXPECT_EQ(calls(), "plugin marketplace add " + marketplace +
                           "\nplugin uninstall pippet@pippet\nplugin install pippet@pippet\n");

    // An older or a newer shipped version both reinstall at launch.
    ship("1.1.0");
    EXPECT_EQ(run(false).back().kind, Kind::installed);
    // The forced run recorded 1.2.0 and the bundle now has 1.1.0. They differ, so a plain launch
    // reinstalls, and the fake records what `ships` says.
    EXPECT_EQ(PluginSetup::installedVersion(m_places.home), QStringLiteral("1.1.0"));
}

TEST_F(PluginSetupTest, OutcomesWithoutClaudeOrManifestOrWithAFailingInstall) {
    // The text has 7 + 400 + 5 = 412 characters, the last two of them newlines. The expected
    // message starts at 412 - 302 = 110 and is 300 long: 297 x's and "END". So the end of a long
    // error is kept, after its trailing newlines are dropped.
    const std::string longError = "Error: " + std::string(400, 'x') + "END\n\n";
    // What is on disk before the run, and the state it has to end in. In `installError`, none lets
    // the install succeed, while an empty text makes it fail without a word, which brings up
    // PluginSetup's own message.
    struct Case {
        const char* name;
        std::optional<std::string> installed;
        bool claude;
        bool manifest;
        std::optional<std::string> installError;
        bool addFails;
        PluginSetup::State expected;
    };
    // With an older plugin recorded, a missing `claude` or manifest is no failure: the run ends as
    // `installed` with what is there. A failing `marketplace add` does not stop the run either, as
    // the update that follows succeeds.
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
        // The cases share one home, so records, settings, the log and the failure switches of the
        // case before have to go first.
        fs::remove_all(m_places.home / ".claude");
        fs::remove(m_root / "bin" / "calls.log");
        fs::remove(m_root / "bin" / "install.fails");
        fs::remove(m_root / "bin" / "add.fails");
        if (c.installed) recordInstalled(*c.installed);
        if (!c.claude) fs::remove(m_claude);
        // Written again for each case, since an earlier one may have removed it.
        if (c.claude) put(m_claude, fakeClaude(m_places.home, m_root / "bin"), 0755);
        if (!c.manifest)
            fs::remove(m_places.bundleMarketplace / "plugin/.claude-plugin/plugin.json");
        else
            ship("1.2.0");
        if (c.installError) put(m_root / "bin" / "install.fails", *c.installError);
        if (c.addFails) put(m_root / "bin" / "add.fails", "");
        const auto states = run(false);
        // Stops the test before `back()` is called on an empty list.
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
        // An add that fails is followed by an update of the marketplace under its name. The fake
        // logs the add before it fails, so the log is searched for the update, not compared whole.
        if (c.addFails) {
            EXPECT_NE(calls().find("plugin marketplace update pippet\n"), std::string::npos);
        }
    }
}

// The copy of the plugin fails on an entry it cannot copy (a pipe): the copy's own reason is shown,
// not that of removing the half-made copy.
TEST_F(PluginSetupTest, AFailedCopyOfThePluginSaysWhy) {
    // Lies at the top of the bundle's marketplace, so the copy meets it while staging.
    ASSERT_EQ(::mkfifo((m_places.bundleMarketplace / "pipe").c_str(), 0644), 0);
    const auto states = run(false);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().kind, Kind::failed);
    // The copy reports a pipe as an invalid argument; the text comes from the library, so no
    // wording is fixed here.
    EXPECT_EQ(states.back().text.toStdString(), std::make_error_code(std::errc::invalid_argument).message());
    EXPECT_FALSE(fs::exists(m_places.dataDir / "marketplace.new"));
    // The copy comes before the first command, so a failed one starts no `claude`.
    EXPECT_EQ(calls(), "");
}

TEST_F(PluginSetupTest, InstalledVersionReadsEveryRecordShape) {
    // A list counts by its first record: 1.0 here, not 2.0. Records may stand in a list or alone,
    // and under `plugins` or at the top. An empty list, a version that is a number or a file that
    // is not a JSON object gives no version rather than an error.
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
    // Each pair is the file before and after. Text that cannot be read as an object stays byte for
    // byte, so a file the user is in the middle of editing is not lost. A list holding anything
    // but strings is replaced whole: of `[1,"Read"]` neither entry is kept.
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
        // Takes the settings of the case before away, so that the first kind of case really starts
        // without a file.
        fs::remove_all(m_places.home / ".claude");
        if (before) put(settingsFile(), *before, 0600);
        PluginSetup::allowEmote(m_places.home);
        EXPECT_EQ(text(settingsFile()), after) << before.value_or("<missing>");
    }
    // The user's private file stays private.
    put(settingsFile(), "{}", 0600);
    // `{}` lacks the permission, so the file is really rewritten and its mode has to be carried
    // over.
    PluginSetup::allowEmote(m_places.home);
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile().c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds too.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Every entry under `folder` (the folder, or the file, itself too) with its owner, inode and bytes.
std::string snapshot(const fs::path& folder) {
    std::vector<std::string> lines;
    auto add = [&](const fs::path& path) {
        struct stat info {};
        // A path that is gone adds no line, so a removal shows as a difference between two
        // snapshots.
        if (::lstat(path.c_str(), &info) != 0) return;
        // lstat describes a link itself, not its target, and the text is read for regular files
        // alone, so a pipe or a link is never opened.
        lines.push_back(path.lexically_relative(folder).string() + " uid=" + std::to_string(info.st_uid) +
                        " ino=" + std::to_string(info.st_ino) + " " +
                        (S_ISREG(info.st_mode) ? text(path) : std::string()));
    };
    add(folder);
    // symlink_status keeps a link to a folder from being walked as if it were the folder.
    if (fs::is_directory(fs::symlink_status(folder)))
        for (const auto& entry : fs::recursive_directory_iterator(folder)) add(entry.path());
    // A folder is listed in no fixed order; sorted, two snapshots of the same tree are equal.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Claude Code's plugin commands replace its settings, plugin records, ~/.claude.json and their backups
// where the links on the way lead, and fill the plugins folder: another user's file would become this
// user's (root's, run as root). When any of them, or a folder on the way, is another user's, no `claude`
// starts, at launch or from the pane's button, and every entry of theirs keeps its owner, inode and bytes.
TEST_F(PluginSetupTest, FilesOfAnotherUserStartNoClaudeAtLaunchNorFromTheButton) {
    // Without root the chown calls below would fail.
    if (::getuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const fs::path home = m_places.home;
    const fs::path nobody = m_root / "nobody";  // another user's folder
    // Older than the bundle's 1.2.0, so without the obstacle a launch would reinstall.
    const std::string record = R"({"version":2,"plugins":{"pippet@pippet":[{"version":"1.1.0"}]}})";
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links;  // where, to what
        // Files of nobody's with their text, or folders.
        std::vector<std::pair<fs::path, std::optional<std::string>>> theirs;
        std::optional<std::string> installed;  // recorded in our own plugins folder
        const char* place;                     // named in the texts
    };
    // Trouble with `~/.claude` itself is named as `settings.json`, since that is the file it keeps
    // out of reach; the other places are named by their path under the home.
    const Case cases[] = {
        {"settings.json linked to their file, none installed",
         {{home / ".claude/settings.json", nobody / "settings.json"}},
         {{nobody / "settings.json", "{}"}},
         std::nullopt,
         "settings.json"},
        {"settings.json linked to their file, an older one installed",
         {{home / ".claude/settings.json", nobody / "settings.json"}},
         {{nobody / "settings.json", "{}"}},
         "1.1.0",
         "settings.json"},
        {"settings.json linked to their file, this one installed",
         {{home / ".claude/settings.json", nobody / "settings.json"}},
         {{nobody / "settings.json", "{}"}},
         "1.2.0",
         "settings.json"},
        {"settings.json linked into their folder, at no file",
         {{home / ".claude/settings.json", nobody / "settings.json"}},
         {},
         std::nullopt,
         "settings.json"},
        {"~/.claude linked to their folder without settings.json",
         {{home / ".claude", nobody}},
         {},
         std::nullopt,
         "settings.json"},
        {"~/.claude linked to their folder with settings.json",
         {{home / ".claude", nobody}},
         {{nobody / "settings.json", "{}"}},
         std::nullopt,
         "settings.json"},
        {"~/.claude linked, relatively, through a link in the middle",
         {{home / ".claude", "../middle/claude"}, {m_root / "middle", nobody}},
         {{nobody / "claude", std::nullopt}},
         std::nullopt,
         "settings.json"},
        {"~/.claude/plugins linked to their folder with their records",
         {{home / ".claude/plugins", nobody}},
         {{nobody / "installed_plugins.json", record}, {nobody / "known_marketplaces.json", "{}"}},
         std::nullopt,
         "~/.claude/plugins"},
        {"~/.claude/plugins/cache linked to their folder",
         {{home / ".claude/plugins/cache", nobody}},
         {},
         std::nullopt,
         "~/.claude/plugins/cache"},
        {"their installed_plugins.json in our plugins folder",
         {},
         {{home / ".claude/plugins/installed_plugins.json", record}},
         std::nullopt,
         "~/.claude/plugins/installed_plugins.json"},
        {"~/.claude/backups linked to their folder",
         {{home / ".claude/backups", nobody}},
         {},
         "1.1.0",
         "~/.claude/backups"},
        {"~/.claude.json linked to their file",
         {{home / ".claude.json", nobody / ".claude.json"}},
         {{nobody / ".claude.json", R"({"hasCompletedOnboarding":true})"}},
         "1.1.0",
         "~/.claude.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a link removes the link alone, not what it leads to, so `nobody` is listed by
        // itself.
        for (const fs::path& made : {home / ".claude", home / ".claude.json", m_places.dataDir, nobody,
                                     m_root / "middle", m_root / "bin" / "calls.log"})
            fs::remove_all(made);
        fs::create_directories(home / ".claude");
        put(home / ".claude.json", "{}");
        // Has to come before the links: once `~/.claude` leads to the other user's folder, this
        // would write there.
        if (c.installed) recordInstalled(*c.installed);
        fs::create_directories(nobody);
        ASSERT_EQ(::chown(nobody.c_str(), 65534, 65534), 0);
        for (const auto& [path, text] : c.theirs) {
            // No text stands for a folder.
            if (text)
                put(path, *text);
            else
                fs::create_directories(path);
            // Just the entry itself changes hands. For `installed_plugins.json` in our own plugins
            // folder, the folders above it stay this user's, so the file alone is the obstacle.
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        for (const auto& [at, to] : c.links) {
            // The setup above may have made a folder or file here already, such as `~/.claude`,
            // and create_symlink fails on an existing entry.
            fs::remove_all(at);
            fs::create_directories(at.parent_path());
            // A relative target counts from the link's own folder: `../middle/claude` in the home
            // is `middle/claude` under the root, and as `middle` links to `nobody`, it ends at
            // `nobody/claude`.
            fs::create_symlink(to, at);
        }
        // Their files can lie outside `nobody`, so each is added by its own path. Those inside are
        // listed twice, which does no harm, as the result is compared with itself alone.
        auto theirs = [&] {
            std::string all = snapshot(nobody);
            for (const auto& [path, text] : c.theirs) all += snapshot(path);
            return all;
        };
        const std::string before = theirs();
        const PluginSetup::Obstacle obstacle{false, c.place};
        // Asked of PluginSetup, not taken from `c.installed`: where the records are the other
        // user's, `c.installed` is empty, but 1.1.0 is still read from their file and the text has
        // to say "Installed".
        expectNothingStarts(obstacle, PluginSetup::installedVersion(home).has_value());
        EXPECT_EQ(theirs(), before);
        for (const auto& [at, to] : c.links) {
            std::error_code error;  // none when the link was replaced
            EXPECT_EQ(fs::read_symlink(at, error), to) << at;
        }
        // Pippet's own edit of the settings follows the same rule.
        if (c.place == std::string("settings.json")) {
            // Called directly, the edit refuses too and returns the obstacle it met.
            EXPECT_EQ(PluginSetup::allowEmote(home), obstacle);
            EXPECT_EQ(theirs(), before);
        }
    }

    // The same links to files and folders of this user's: nothing stands in the way, and the settings
    // are edited where they live.
    for (const fs::path& made : {home / ".claude", home / ".claude.json", nobody}) fs::remove_all(made);
    const fs::path shared = m_root / "shared";
    put(shared / "settings.json", "{}");
    fs::create_directories(shared / "plugins");
    fs::create_directories(home / ".claude");
    fs::create_symlink(shared / "settings.json", home / ".claude/settings.json");
    fs::create_symlink(shared / "plugins", home / ".claude/plugins");
    // Leads to a file that does not exist yet. As its folder is this user's, that is no obstacle.
    fs::create_symlink(shared / ".claude.json", home / ".claude.json");
    EXPECT_EQ(PluginSetup::obstacle(home), std::nullopt);
    // No obstacle returned means that the edit went through.
    EXPECT_EQ(PluginSetup::allowEmote(home), std::nullopt);
    EXPECT_NE(text(shared / "settings.json").find("mcp__plugin_pippet_pippet__emote"), std::string::npos);
    // Replacing the link with a plain file would cut the user's shared settings off from this
    // home.
    EXPECT_TRUE(fs::is_symlink(home / ".claude/settings.json"));

    // Takes the links away but leaves `shared` and its files, which the single link below then
    // leads to.
    fs::remove_all(home / ".claude");
    fs::create_symlink(shared, home / ".claude");
    EXPECT_EQ(PluginSetup::obstacle(home), std::nullopt);
    // Nothing is recorded in `shared`, so this is a full install through the linked folder.
    EXPECT_EQ(run(false).back().kind, Kind::installed);
    EXPECT_EQ(PluginSetup::installedVersion(home), QStringLiteral("1.2.0"));
    EXPECT_TRUE(fs::is_symlink(home / ".claude"));
}

// Links that lead round in a loop make Claude Code fail to read its settings after it has written half
// of what it writes: no `claude` starts, at launch or from the pane's button, the links stay, and the
// pane says which file cannot be read.
TEST_F(PluginSetupTest, LinksInALoopStartNoClaudeAndSayTheSettingsCannotBeRead) {
    const fs::path home = m_places.home;
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links;
        bool installed;
        const char* place;
    };
    // Both short and long ways round are covered. In the fourth case `~/.claude` leads to
    // `loop/claude`, and `loop` leads back to `~/.claude`, so the path never ends although no link
    // names itself.
    const Case cases[] = {
        {"settings.json to a to settings.json",
         {{home / ".claude/settings.json", "a"}, {home / ".claude/a", "settings.json"}},
         false,
         "settings.json"},
        {"the same, the plugin installed",
         {{home / ".claude/settings.json", "a"}, {home / ".claude/a", "settings.json"}},
         true,
         "settings.json"},
        {"~/.claude to itself", {{home / ".claude", ".claude"}}, false, "settings.json"},
        {"~/.claude to a folder whose link leads back",
         {{home / ".claude", m_root / "loop" / "claude"}, {m_root / "loop", home / ".claude"}},
         false,
         "settings.json"},
        {"~/.claude/plugins to itself", {{home / ".claude/plugins", "plugins"}}, false, "~/.claude/plugins"},
        {"~/.claude.json to itself", {{home / ".claude.json", ".claude.json"}}, false, "~/.claude.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& made : {home / ".claude", home / ".claude.json", m_places.dataDir,
                                     m_root / "loop", m_root / "bin" / "calls.log"})
            fs::remove_all(made);
        // Recorded before the links are made. In the one case that asks for it just
        // `settings.json` loops, so the record can still be read.
        if (c.installed) recordInstalled("1.2.0");
        for (const auto& [at, to] : c.links) {
            // Needed for links inside `~/.claude`; where `~/.claude` is the link, this makes just
            // the home.
            fs::create_directories(at.parent_path());
            fs::create_symlink(to, at);
        }
        const PluginSetup::Obstacle obstacle{true, c.place};
        // The expected kind follows the record, so a loop does not turn an installed plugin into
        // an unknown one.
        expectNothingStarts(obstacle, c.installed);
        for (const auto& [at, to] : c.links) {
            std::error_code error;  // none when the link was replaced
            EXPECT_EQ(fs::read_symlink(at, error), to) << at;
        }
        if (c.place == std::string("settings.json")) {
            EXPECT_EQ(PluginSetup::allowEmote(home), obstacle);
        }
    }
}

// On a file system without the exchange the marketplace is refreshed with two renames; a kill after
// any of its steps leaves, after the next launch, one whole marketplace and an installed plugin.
TEST_F(PluginSetupTest, ARefreshKilledAtEveryStepWithoutTheExchangeLeavesAWorkingPlugin) {
    // Fails as a system call would, with -1 and errno set, so that the refresh takes the way with
    // two renames.
    m_places.exchange = [](int, const char*, const char*) {
        errno = EOPNOTSUPP;
        return -1;
    };
    // The first run puts a marketplace in place, so each refresh below has an old one to move
    // aside.
    ASSERT_EQ(run(false).back().kind, Kind::installed);
    const fs::path marketplace = m_places.dataDir / "marketplace";
    int release = 0;
    for (const auto step : {TreeSwap::Step::staged, TreeSwap::Step::movedAside, TreeSwap::Step::movedIn,
                            TreeSwap::Step::removed}) {
        SCOPED_TRACE(int(step));
        // A new version each time, 1.3.1 to 1.3.4, so the check below can tell a finished refresh
        // from the copy of the round before.
        ship("1.3." + std::to_string(++release));
        // The kill has to end a whole process with no cleanup, so the refresh runs in a child and
        // the test lives on.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PluginSetup::Places places = m_places;
            places.afterSwapStep = [step](TreeSwap::Step now) {
                // SIGKILL cannot be caught, so no destructor gets to tidy up: the disk stays as it
                // is right after this step.
                if (now == step) ::raise(SIGKILL);
            };
            PluginSetup::copyMarketplace(places);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that never reached the step would leave through `_exit(0)`, and this check would
        // fail instead of passing a refresh that was not interrupted.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const auto states = run(false);  // the next launch
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().kind, Kind::installed) << states.back().text.toStdString();
        // Read from the copy in the data folder, not from the bundle: it has to be the new
        // version, whichever step the kill came after.
        EXPECT_EQ(PluginSetup::shippedVersion(marketplace),
                  QString::fromStdString("1.3." + std::to_string(release)));
        EXPECT_TRUE(fs::exists(marketplace / ".claude-plugin/marketplace.json"));
        // The names a refresh uses on its way; the next launch has to clear them whatever state it
        // found them in.
        for (const char* leftover : {".marketplace.old", ".marketplace.update", "marketplace.new"})
            EXPECT_FALSE(fs::exists(m_places.dataDir / leftover)) << leftover;
    }
}

TEST_F(PluginSetupTest, TheLoginShellIsAskedLastAndOnlyAnAbsoluteProgramCounts) {
    // With no candidate left, the answer can come from the shell alone.
    fs::remove(m_claude);
    const fs::path elsewhere = m_root / "elsewhere" / "claude";
    put(elsewhere, "#!/bin/sh\n", 0755);
    // The answer counts when it is an absolute path to a program that exists. With a chatty
    // profile the path stands on the last line, after the greeting; a bare `claude`, a path to
    // nothing and a shell that fails each give none.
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
    // Has to run while the variable is set, as the prefix is read during the call.
    const auto places = PluginSetup::claudeCandidates(home);
    ::unsetenv("NPM_CONFIG_PREFIX");
    // The order counts, as the vectors are compared item by item: the user's own installs come
    // first, then the system's folders, and npm's prefix, with `bin/claude` added, last. None of
    // these files has to exist.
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
