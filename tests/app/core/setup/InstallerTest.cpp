// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "common/Bundle.h"
#include "session/LoginItem.h"
#include "setup/Installer.h"
#include "shared/Catalog.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string text(const fs::path& path) {
    return readFile(path).value_or("<missing>");
}

// Tells a replaced file from one left alone: a rename brings a new number, no write at all keeps
// the old one. A file that cannot be examined gives 0.
ino_t inode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

Catalog catalog(std::vector<Catalog::Entry> emojis) {
    Catalog result;
    result.emojis = std::move(emojis);
    return result;
}

// One entry for each state of the third field. Only the one set to true is left out of the
// emotions list; false and unset are both listed.
const Catalog faces = catalog({{"idle", "🙂", true}, {"happy", "😀", std::nullopt}, {"sad", "😢", false}});

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so it needs a string it can
        // change, and m_root is set only after it succeeded.
        std::string pattern = (fs::temp_directory_path() / "pippet-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_share = m_root / "tree" / "share" / "pippet";
        m_helper = m_root / "tree" / "libexec" / "pippet" / "pipctl";
        // The data folder is not created here; making it is part of what is tested.
        m_dir = m_root / "data" / "Pippet";
        Bundle::overrideRootForTesting(m_root / "tree");
        Support::overrideDirForTesting(m_dir);
        put(m_share / "catalog.json", R"({"emojis":[]})");
        put(m_share / "emotions.md", "Pick one of: {{EMOTIONS}}.\n");
        put(m_share / "character.md", "You are Pippet.\n");
        // The helper is written without execute permission, so the mode expected of the copy must
        // come from the copying itself.
        put(m_helper, "#!/bin/sh\necho one\n");
    }
    // The form with an error code does not throw, so a failed cleanup cannot fail a test.
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    // m_share and m_helper are the sources in the bundle, m_dir the data folder that receives the
    // copies.
    fs::path m_root, m_share, m_helper, m_dir;
};

TEST_F(InstallerTest, AFreshDataDirectoryGetsEverything) {
    const mode_t previous = ::umask(077);  // the copy of pipctl must be runnable whatever the umask
    Installer::prepare(faces);
    ::umask(previous);

    EXPECT_EQ(text(m_dir / "pipctl"), "#!/bin/sh\necho one\n");
    EXPECT_EQ(fs::status(m_dir / "pipctl").permissions() & fs::perms::all, fs::perms(0755));
    // The copy is written under this name first and renamed when complete, so nothing may be left
    // of it.
    EXPECT_FALSE(fs::exists(m_dir / "pipctl.new"));
    EXPECT_EQ(text(m_dir / "catalog.json"), R"({"emojis":[]})");
    // The idle entry is missing from the list because it is the one marked true.
    EXPECT_EQ(text(m_dir / "emotions.md"), "Pick one of: happy 😀, sad 😢.\n");
    EXPECT_EQ(text(m_dir / "character.md"), "You are Pippet.\n");
    EXPECT_TRUE(fs::is_directory(m_dir / "sessions"));
    EXPECT_TRUE(fs::is_directory(m_dir / "attached"));
}

TEST_F(InstallerTest, ALaterLaunchRefreshesCopiesAndKeepsThePersona) {
    Installer::prepare(faces);
    // Remembered so that the next launch can be shown to leave an equal file alone.
    const ino_t first = inode(m_dir / "pipctl");
    put(m_dir / "character.md", "My own persona");
    put(m_share / "catalog.json", R"({"emojis":[{"id":"x","char":"x"}]})");
    put(m_share / "emotions.md", "Now: {{EMOTIONS}}");

    Installer::prepare(faces);
    EXPECT_EQ(inode(m_dir / "pipctl"), first);  // equal bytes: left alone
    EXPECT_FALSE(fs::exists(m_dir / "pipctl.new"));
    EXPECT_EQ(text(m_dir / "catalog.json"), R"({"emojis":[{"id":"x","char":"x"}]})");
    EXPECT_EQ(text(m_dir / "emotions.md"), "Now: happy 😀, sad 😢");
    // The persona is the user's own file: it is written when absent and then never refreshed,
    // unlike the two copies above.
    EXPECT_EQ(text(m_dir / "character.md"), "My own persona");

    // A new pipctl replaces the old one by rename: a hook that opened the old file keeps it whole.
    std::ifstream running(m_dir / "pipctl");
    put(m_helper, "#!/bin/sh\necho two\n");
    Installer::prepare(faces);
    // The stream still holds the old file open, so its inode number cannot be given to the new one
    // and the comparison is reliable.
    EXPECT_NE(inode(m_dir / "pipctl"), first);
    EXPECT_EQ(text(m_dir / "pipctl"), "#!/bin/sh\necho two\n");
    // Read only after the replacement: the stream still yields the old bytes in full. Writing into
    // the file in place would have mixed the two scripts for a shell already running it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(running), {}), "#!/bin/sh\necho one\n");
    EXPECT_EQ(fs::status(m_dir / "pipctl").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(fs::exists(m_dir / "pipctl.new"));
}

TEST_F(InstallerTest, TheEmotionsListFillsEveryPlaceholder) {
    // The byte order mark and the line ending must come through unchanged, and the placeholder
    // matches only in its exact spelling. In the last case the inserted list contains the
    // placeholder itself, which must not be filled again.
    const struct {
        const char* name;
        std::string templ;
        Catalog catalog;
        std::string expected;
    } cases[] = {
        {"twice", "{{EMOTIONS}} and {{EMOTIONS}}", faces, "happy 😀, sad 😢 and happy 😀, sad 😢"},
        {"no emotions", "[{{EMOTIONS}}]", catalog({{"idle", "🙂", true}}), "[]"},
        {"no placeholder", "\xEF\xBB\xBFPlain text.\r\n", faces, "\xEF\xBB\xBFPlain text.\r\n"},
        {"other letter case", "{{emotions}} {{EMOTIONS }}", faces, "{{emotions}} {{EMOTIONS }}"},
        {"list holds the placeholder", "{{EMOTIONS}}", catalog({{"odd", "{{EMOTIONS}}", std::nullopt}}),
         "odd {{EMOTIONS}}"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        put(m_share / "emotions.md", item.templ);
        Installer::prepare(item.catalog);
        EXPECT_EQ(text(m_dir / "emotions.md"), item.expected);
    }
}

// The first run leaves good copies; then each source is damaged or removed, so the second run
// shows what is kept.
TEST_F(InstallerTest, MissingOrBadResourcesSkipTheirStepOnly) {
    Installer::prepare(faces);
    // The byte C3 opens a two-byte character, but 28 cannot continue one.
    put(m_share / "emotions.md", "broken \xC3\x28 text {{EMOTIONS}}");  // not UTF-8
    fs::remove(m_share / "catalog.json");
    fs::remove(m_share / "character.md");
    fs::remove(m_helper);
    fs::remove(m_dir / "character.md");
    // A text that differs from the bundle's shows that the file was left alone and not written
    // again.
    put(m_dir / "catalog.json", "old catalogue");

    Installer::prepare(faces);
    EXPECT_EQ(text(m_dir / "emotions.md"), "Pick one of: happy 😀, sad 😢.\n");  // the old file stays
    EXPECT_EQ(text(m_dir / "catalog.json"), "old catalogue");
    EXPECT_EQ(text(m_dir / "pipctl"), "#!/bin/sh\necho one\n");
    // An empty text here means that the file exists; a missing one would read as the marker.
    EXPECT_EQ(text(m_dir / "character.md"), "");  // a missing default persona seeds an empty file
}

TEST_F(InstallerTest, AFailedHelperCopyIsReportedAndLeavesNoTemporary) {
    // A folder at the target makes the final rename fail, which is after the temporary copy was
    // written, so removing that copy is tested too.
    fs::create_directories(m_dir / "pipctl" / "in-the-way");
    testing::internal::CaptureStderr();
    Installer::prepare(faces);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("Pippet: helper copy failed: ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(m_dir / "pipctl.new"));
    EXPECT_TRUE(fs::exists(m_dir / "catalog.json"));  // the other steps still ran
}

// While the data folder cannot be written the launch prepares it again every few seconds: a failure
// is printed once, and again only when its reason changes or after the copy worked in between.
TEST_F(InstallerTest, AHelperCopyFailureIsPrintedOncePerChangeOfItsReason) {
    // The message names the path that failed and the system's text for the error, so a change in
    // either makes it a different message.
    const auto line = [](const fs::path& path, int error) {
        return "Pippet: helper copy failed: " + path.string() + ": " + std::strerror(error) + "\n";
    };
    // Renaming a file onto a folder fails with EISDIR.
    const std::string folderInTheWay = line(m_dir / "pipctl", EISDIR);
    // The steps run in order on the same folder, and each starts from what the one before left
    // behind. Going back to the first reason prints it again, since only the latest reason is
    // compared.
    const struct {
        const char* name;
        std::function<void()> change;
        std::string printed;
    } steps[] = {
        {"a folder where the copy goes", [&] { fs::create_directories(m_dir / "pipctl" / "in-the-way"); },
         folderInTheWay},
        {"the same again", [] {}, ""},
        {"another reason", [&] { fs::create_directories(m_dir / "pipctl.new" / "in-the-way"); },
         line(m_dir / "pipctl.new", EEXIST)},
        {"the first reason again", [&] { fs::remove_all(m_dir / "pipctl.new"); }, folderInTheWay},
        {"the copy works", [&] { fs::remove_all(m_dir / "pipctl"); }, ""},
        {"the same failure after the copy worked",
         [&] {
             // The step before left a regular file here, and no folder can be made until it is
             // gone.
             fs::remove(m_dir / "pipctl");
             fs::create_directories(m_dir / "pipctl" / "in-the-way");
         },
         folderInTheWay},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Capturing starts after the change and covers a single launch, so the comparison is with
        // that launch's whole output.
        testing::internal::CaptureStderr();
        Installer::prepare(faces);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), step.printed);
    }
}

TEST_F(InstallerTest, ThePidFileNamesThisProcessUntilItEnds) {
    const std::string pid = std::to_string(::getpid());
    Installer::clearPid();  // no file: nothing happens
    Installer::writePid();
    EXPECT_EQ(text(m_dir / "app.pid"), pid);  // digits only, no newline
    // The pid in the file is that of this running test, so the application counts as running.
    EXPECT_TRUE(Support::isAppRunning());
    Installer::clearPid();
    EXPECT_FALSE(fs::exists(m_dir / "app.pid"));

    // Another instance's file is not ours to remove.
    put(m_dir / "app.pid", "812");
    // The file's content is compared with this process's own number before it is removed.
    Installer::clearPid();
    EXPECT_EQ(text(m_dir / "app.pid"), "812");
}

TEST_F(InstallerTest, TheActivationFileStartsThisProgram) {
    // The services folder lies beside the Pippet data folder, under the same parent.
    const fs::path file = m_root / "data" / "dbus-1" / "services" / "dev.hollin.pippet.service";
    EXPECT_EQ(Installer::activationFile(), file);
    ASSERT_TRUE(Installer::writeActivationFile("/opt/pippet/bin/pippet"));
    EXPECT_EQ(text(file), "[D-BUS Service]\nName=dev.hollin.pippet\nExec='/opt/pippet/bin/pippet'\n");
    const ino_t written = inode(file);
    ASSERT_TRUE(Installer::writeActivationFile("/opt/pippet/bin/pippet"));
    // A rewrite by rename would show as a new inode number.
    EXPECT_EQ(inode(file), written);  // unchanged text: not rewritten

    // An apostrophe cannot stand inside single quotes, so the quoted part is closed, the
    // apostrophe added in double quotes and a new part opened: it's becomes 'it'"'"'s'.
    ASSERT_TRUE(Installer::writeActivationFile("/home/a b/it's/pippet"));
    EXPECT_EQ(text(file), "[D-BUS Service]\nName=dev.hollin.pippet\nExec='/home/a b/it'\"'\"'s/pippet'\n");
    // Refused are an empty path, a relative one and those with a control character: line feed,
    // carriage return, tab or delete. A line feed would start a second Exec line.
    for (const char* bad :
         {"", "bin/pippet", "/tmp/a\nExec=/bin/evil", "/tmp/a\rb", "/tmp/a\tb", "/tmp/a\x7f"}) {
        EXPECT_FALSE(Installer::writeActivationFile(bad)) << bad;
        // A refusal leaves the file from the last accepted path as it was.
        EXPECT_EQ(text(file),
                  "[D-BUS Service]\nName=dev.hollin.pippet\nExec='/home/a b/it'\"'\"'s/pippet'\n");
    }
}

// The bus, the login item and menus start the launcher beside an installed tree, which puts back a tree
// an interrupted update left aside; without one (a build folder) they start the program itself.
TEST_F(InstallerTest, StartingGoesThroughTheLauncherBesideTheTreeWhenThereIsOne) {
    const fs::path self = m_root / "tree" / "bin" / "pippet";
    // The launcher stands next to the tree, not inside it, and is named after the tree's folder
    // with -launcher added.
    const fs::path launcher = m_root / "tree-launcher";
    EXPECT_EQ(Bundle::launcher(self), self);
    put(launcher, "#!/bin/sh\n");
    fs::permissions(launcher, fs::perms(0644));
    // A file that cannot be executed is passed over and the program itself is used.
    EXPECT_EQ(Bundle::launcher(self), self) << "not executable";
    fs::permissions(launcher, fs::perms(0755));
    EXPECT_EQ(Bundle::launcher(self), launcher);
    fs::rename(launcher, m_root / "elsewhere");
    // The link leads to an executable file and is still refused: the launcher has to be a regular
    // file itself.
    fs::create_symlink(m_root / "elsewhere", launcher);
    EXPECT_EQ(Bundle::launcher(self), self) << "a link";
}

TEST_F(InstallerTest, NoActivationFileForAProgramOthersCanReplace) {
    const fs::path file = Installer::activationFile();
    // Makes a program with the given modes and returns its path. The folder counts as much as the
    // file, since whoever may write to the folder can put another file under the same name.
    const auto program = [&](const char* folder, fs::perms folderMode, fs::perms mode) {
        const fs::path path = m_root / folder / "pippet";
        put(path, "#!/bin/sh\n");
        fs::permissions(path, mode);
        fs::permissions(path.parent_path(), folderMode);
        return QString::fromStdString(path.string());
    };
    // The first two are refused for their folder, writable by everyone or by the group, and the
    // third for the file itself, which everyone may write.
    EXPECT_FALSE(Installer::writeActivationFile(program("open", fs::perms(0777), fs::perms(0755))));
    EXPECT_FALSE(Installer::writeActivationFile(program("group", fs::perms(0775), fs::perms(0755))));
    EXPECT_FALSE(Installer::writeActivationFile(program("loose", fs::perms(0755), fs::perms(0666))));
    // None of the three refusals wrote anything; this has to be checked before the accepted paths
    // below create the file.
    EXPECT_FALSE(fs::exists(file));
    // A sticky folder like /tmp is fine: only we can replace what is ours in it.
    EXPECT_TRUE(Installer::writeActivationFile(program("sticky", fs::perms(01777), fs::perms(0755))));
    EXPECT_TRUE(Installer::writeActivationFile(program("own", fs::perms(0755), fs::perms(0755))));
}

TEST_F(InstallerTest, TheDataDirectoryIsPrivate) {
    // With this mask a plain mkdir would give 0755, so the 0700 below has to be set on purpose.
    const mode_t previous = ::umask(022);
    Installer::prepare(faces);
    EXPECT_EQ(fs::status(m_dir).permissions() & fs::perms::all, fs::perms(0700));
    // One an older version made with the umask becomes private too.
    fs::permissions(m_dir, fs::perms(0755));
    Installer::prepare(faces);
    ::umask(previous);
    EXPECT_EQ(fs::status(m_dir).permissions() & fs::perms::all, fs::perms(0700));
}

// Waits (10 s at most, woken by changes in its folder) until `file` holds `lines` lines.
bool waitForLines(const fs::path& file, long lines) {
    QFileSystemWatcher watcher({QString::fromStdString(file.parent_path().string())});
    // Counts line ends, so a line still being written does not count, and a missing file counts as
    // no lines.
    const auto count = [&] {
        const std::string content = readFile(file).value_or("");
        return std::count(content.begin(), content.end(), '\n');
    };
    const QDeadlineTimer deadline(10000);
    // The count comes before the wait, so a file that is already complete returns at once.
    while (count() < lines && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Counted once more, so lines that arrived just as the time ran out still count.
    return count() >= lines;
}

// A private session bus over `serviceDir` is asked to start Pippet, as pipctl asks the user's bus;
// `wait` returns once it has.
void startThroughBus(const fs::path& root, const fs::path& serviceDir, const std::function<void()>& wait) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // A failed assertion leaves only this function, and it needs a return type of void, which is
    // why results go through the wait callback and files.
    ASSERT_FALSE(daemon.isEmpty());
    const fs::path config = root / "bus.conf";
    // The bus listens on a socket in the test's own folder and looks for services in serviceDir.
    // Its start timeout is in milliseconds: one second, as the started program will not claim the
    // name.
    put(config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:path=" +
            (root / "bus").string() +
            "</listen><limit name=\"service_start_timeout\">1000</limit><servicedir>" + serviceDir.string() +
            "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
    QProcess bus;
    // Without forking the daemon stays a child that can be ended below; its address goes to
    // standard output, which the process object reads.
    bus.start(daemon, {"--nofork", "--print-address=1", "--config-file=" + QString::fromStdString(config)});
    // The address is printed once the bus listens, so this also waits until clients can connect.
    ASSERT_TRUE(bus.waitForReadyRead(10000)) << bus.readAllStandardError().toStdString();
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    {
        // The inner block ends this object's life before the connection is closed by name, as Qt
        // requires of disconnectFromBus.
        QDBusConnection connection = QDBusConnection::connectToBus(address, "activation-test");
        EXPECT_TRUE(connection.isConnected());
        QDBusMessage start = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "StartServiceByName");
        // The flags argument has to be an unsigned 32-bit number; a plain 0 would be sent as a
        // signed one and not match the call's signature.
        start << QStringLiteral("dev.hollin.pippet") << 0u;
        // The program never takes the name; what matters is that the bus ran it.
        connection.asyncCall(start);
        // The bus must stay up until the program has been started, so the wait comes before the
        // daemon is ended.
        wait();
    }
    QDBusConnection::disconnectFromBus("activation-test");
    bus.terminate();
    bus.waitForFinished(10000);
}

// The bus itself reads the file: a program in a folder with blanks, quotes, a dollar sign and a
// backslash in its name is the one it starts.
TEST_F(InstallerTest, TheSessionBusStartsTheProgramTheFileNames) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";

    const fs::path program = m_root / "odd 'dir' \"x\" $HOME \\ y" / "pippet";
    put(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" > \"$(dirname \"$0\")/started\"\n");
    fs::permissions(program, fs::perms(0755));
    ASSERT_TRUE(Installer::writeActivationFile(QString::fromStdString(program.string())));
    const fs::path started = program.parent_path() / "started";
    // The result of the wait is not needed: after a timeout the comparison below fails and shows
    // what was written.
    startThroughBus(m_root, Installer::activationFile().parent_path(), [&] { waitForLines(started, 1); });
    EXPECT_EQ(text(started), program.string() + "\n");
}

// scripts/install with a release archive as it is given on the command line, in a user's environment
// where only HOME, PATH and the named variables are set.
class InstallScriptTest : public InstallerTest {
protected:
    void SetUp() override {
        // Comes first, because it creates m_root, on which the paths below are built.
        InstallerTest::SetUp();
        m_home = m_root / "home";
        m_started = m_root / "started";
        fs::create_directories(m_home);
        // Stands in for Pippet: notes the path it was started as.
        const fs::path release = m_root / "release";
        // Each start appends a line, so a test removes the file before the next start it wants to
        // see.
        put(release / "Pippet/bin/pippet",
            "#!/bin/sh\nprintf '%s\\n' \"$0\" >> '" + m_started.string() + "'\n");
        fs::permissions(release / "Pippet/bin/pippet", fs::perms(0755));
        put(release / "Pippet/share/pippet/icons/face.smiling.svg", "<svg/>");
        QProcess zip;
        zip.setWorkingDirectory(QString::fromStdString(release.string()));
        // CMake can write zip archives itself, so no zip program is needed. The folder is packed
        // by its relative name, so entries begin with Pippet/, and the archive lands in m_root,
        // one level up.
        zip.start(QStringLiteral("cmake"), {"-E", "tar", "cf", "../release.zip", "--format=zip", "Pippet"});
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0);
        // From here on the archive is the only source the script has.
        fs::remove_all(release);
    }

    struct Run {
        // Stays -1 when the script crashes or does not finish in time, which no regular exit code
        // can equal.
        int status = -1;
        std::string err;
    };
    Run install(const std::map<QString, std::string>& variables) {
        // Starts out empty instead of copying the test's environment, so the developer's own
        // settings cannot change the outcome.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(m_home.string()));
        // Inserted after the defaults, so a test can replace HOME itself.
        for (const auto& [name, value] : variables) environment.insert(name, QString::fromStdString(value));
        QProcess script;
        script.setProcessEnvironment(environment);
        // Files the script might create under a relative name would land in m_root, where the
        // comparison of entries finds them.
        script.setWorkingDirectory(QString::fromStdString(m_root.string()));
        script.start(QString::fromStdString((fs::path(PIPPET_SOURCE_DIR) / "scripts" / "install").string()),
                     {QString::fromStdString((m_root / "release.zip").string())});
        // The default result has status -1 and no error text.
        if (!script.waitForFinished(60000)) return {};
        return {script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
                script.readAllStandardError().toStdString()};
    }

    fs::path m_home, m_started;
};

// Every entry under `root`, recursively, links not followed.
std::set<fs::path> tree(const fs::path& root) {
    // A set, because folders list their entries in no fixed order and two of these are compared.
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) entries.insert(entry.path());
    return entries;
}

// A line break in a folder would start a line of its own in the desktop entry or the D-Bus file (an
// Exec= of the folder's choosing); any control character is refused before anything is written.
TEST_F(InstallScriptTest, RefusesAFolderHoldingAControlCharacterBeforeWritingAnything) {
    const std::pair<QString, std::string> cases[] = {
        {"PIPPET_INSTALL_DIR", (m_root / "a\nExec=/bin/sh -c 'touch pwned'\nb/pippet").string()},
        {"PIPPET_INSTALL_DIR", (m_root / "opt/pippet\n").string()},
        {"PIPPET_INSTALL_DIR", (m_root / "tab\there/pippet").string()},
        {"PIPPET_INSTALL_DIR", (m_root / "esc\x1b[2J\x7f/pippet").string()},
        {"XDG_DATA_HOME", (m_root / "share\nExec=/bin/evil").string()},
        {"HOME", (m_root / "home\r").string()},
    };
    // Taken once, since no case may add or remove an entry. Names are compared, not contents.
    const auto before = tree(m_root);
    for (const auto& [variable, value] : cases) {
        SCOPED_TRACE(variable.toStdString() + "=" + value);
        std::map<QString, std::string> variables = {{"PIPPET_INSTALL_DIR", (m_root / "opt/pippet").string()}};
        // A valid install folder is set first and then one variable is replaced, so each case has
        // a single bad value and the message must name it.
        variables[variable] = value;
        const Run run = install(variables);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("install: " + variable.toStdString() + " holds a control character", 0), 0u)
            << run.err;
        EXPECT_EQ(tree(m_root), before);
    }
}

// Installed under a folder whose name holds blanks, quotes, "$", a backslash, "%" and a backquote,
// Pippet starts from the command, from its applications-menu entry and its login item as GLib's
// launcher reads them, and through the bus from its activation file, which the application writes in
// the same form at every launch.
TEST_F(InstallScriptTest, EveryWayOfStartingRunsPippetInstalledUnderAnOddlyNamedFolder) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "gio or dbus-daemon is not installed";
    const fs::path dest = m_root / "odd 'q' \"d\" $HOME \\ b %f %% `z` ;#&" / "pippet";
    const Run run = install({{"PIPPET_INSTALL_DIR", dest.string()}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string program = (dest / "bin/pippet").string() + "\n";
    // The launcher is placed beside the installed folder, under the same name with -launcher
    // added.
    const QString launcher = QString::fromStdString(dest.string() + "-launcher");
    // XDG_DATA_HOME is not set for the script, so it uses the default below the home folder.
    const fs::path share = m_home / ".local/share";

    // This call returns only when the command has ended, so the record can be read without
    // waiting. It names the program's installed path, not the path of the command.
    EXPECT_EQ(QProcess::execute(QString::fromStdString((m_home / ".local/bin/pippet").string()), {}), 0);
    EXPECT_EQ(text(m_started), program) << "the command";

    const auto launch = [&](const fs::path& entry, const char* way) {
        // The old record is removed first; otherwise its line would pass for this start.
        fs::remove(m_started);
        EXPECT_EQ(QProcess::execute(gio, {"launch", QString::fromStdString(entry.string())}), 0) << way;
        // gio can return before the program it started has written its line.
        EXPECT_TRUE(waitForLines(m_started, 1)) << way << ":\n" << text(entry);
        EXPECT_EQ(text(m_started), program) << way;
    };
    launch(share / "applications/dev.hollin.pippet.desktop", "the applications menu");

    // Saved because the variable belongs to the whole process. A null value means that it was
    // unset, which is restored differently from an empty one.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_root / "config").string()));
    // The result holds an error only when the change failed, so none is expected.
    EXPECT_EQ(LoginItem::setEnabled(true, launcher), std::nullopt);
    launch(LoginItem::file(), "the login item");
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);

    const fs::path services = share / "dbus-1/services";
    // The script and the application have to write the same text, or the application would replace
    // the file at its next launch.
    EXPECT_EQ(QString::fromStdString(text(services / "dev.hollin.pippet.service")),
              Installer::activationFileText(launcher));
    fs::remove(m_started);
    // The private bus reads the folder the script wrote to, so the installed file itself is what
    // gets tested.
    startThroughBus(m_root, services, [&] { waitForLines(m_started, 1); });
    EXPECT_EQ(text(m_started), program) << "the bus";
}

}  // namespace
}  // namespace pippet
