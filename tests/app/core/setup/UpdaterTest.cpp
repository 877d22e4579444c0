// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "LocalHttpsServer.h"
#include "OtherFileSystem.h"
#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/UpdateVerifier.h"
#include "setup/TreeSwap.h"
#include "setup/Updater.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Kind = Updater::State::Kind;
using Reply = test::LocalHttpsServer::Reply;

// Drives the updater through checks, downloads and installs against a local HTTPS server, with a
// fake in place of the unpacking and signature checks. The fixture holds the environment, a
// virtual clock and scheduler, and records of opened pages, relaunches and quits. A test first
// sets the server's answers and the environment, then has make() build an updater, calls check,
// install or start, and turns the Qt event loop until the result is in. What counts at the end is
// the updater's state, the program in the installed tree and whether the staging folder is gone.
constexpr char serverText[] = "unexpected answer from the update server";
// Well formed as a checksum, which is enough here: FakeVerifier records it and does not compare it
// with the bytes.
const QByteArray sha(64, 'A');

Release release(const char* version, std::optional<QString> zip = {}, std::optional<QString> minMacOS = {}) {
    Release result;
    result.version = QString::fromLatin1(version);
    result.zip = std::move(zip);
    result.minMacOS = std::move(minMacOS);
    return result;
}

void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Stands in for the unpacking and signature checks, which have tests of their own.
class FakeVerifier : public UpdateVerifier {
public:
    // What teamID answers for the installed tree. Without a value the updater cannot install in
    // place and opens the download page.
    std::optional<std::string> team = "f00d";
    // When set, unpackAndVerify returns this failure with the reason and lays out no tree.
    std::optional<Failure> failure;
    std::string reason;  // what lies behind the failure
    // One entry for each unpackAndVerify: the archive's bytes, checksum, version, bundle
    // identifier and team, joined by spaces. It has no lock, so a test reads it once the updater
    // has finished. It is mutable because the checks are const.
    mutable std::vector<std::string> calls;
    // Where the hashing ran; the main thread must never be among them.
    mutable std::atomic<int> onMainThread{0};
    // Counts the calls of teamID on whichever thread they come, so a tree that is read twice shows
    // as 2.
    mutable std::atomic<int> teamChecks{0};
    // While set, the check of the installed tree waits for open() (as hashing a large tree would).
    mutable std::mutex mutex;
    // Wakes the check that waits in teamID; it goes together with mutex and blocked.
    mutable std::condition_variable opened;
    // Set this before install() starts the check. After that it changes under the mutex, through
    // open().
    bool blocked = false;
    // True while a check is held up in teamID. The test polls it from the main thread without the
    // mutex, so it is atomic.
    mutable std::atomic<bool> waiting{false};

    void open() {
        {
            // Changing the flag under the mutex keeps a wake-up from being lost between the
            // worker's look at the flag and its sleep.
            std::lock_guard lock(mutex);
            blocked = false;
        }
        // The lock is already released here, so the woken thread can take it at once.
        opened.notify_all();
    }

    std::optional<std::string> teamID(const fs::path&) const override {
        ++teamChecks;
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ++onMainThread;
            return team;  // waiting here would hang the test
        }
        std::unique_lock lock(mutex);
        waiting = true;
        // The condition is also looked at before sleeping, so with blocked unset this returns at
        // once, and a wake-up without cause goes back to waiting.
        opened.wait(lock, [this] { return !blocked; });
        waiting = false;
        return team;
    }
    Result unpackAndVerify(const fs::path& zip, const fs::path& into, const std::string& sha256,
                           const std::string& version, const std::string& bundleID,
                           const std::string& teamID) const override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onMainThread;
        calls.push_back(readFile(zip).value_or("<none>") + " " + sha256 + " " + version + " " + bundleID +
                        " " + teamID);
        if (failure) return {{}, failure, reason};
        const fs::path tree = into / "unpacked" / treeFolder;
        // The updater swaps the returned folder into place, so it has to exist on disk. Its
        // program says new where the installed one says old, which is how the tests tell them
        // apart.
        put(tree / "bin" / "pippet", "new");
        return {tree, std::nullopt, {}};
    }
};

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-updater-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_server = std::make_unique<test::LocalHttpsServer>(m_root / "tls");
        ASSERT_TRUE(m_server->ok());
        m_env.host = m_server->host();
        // The updater is given the test server's own authority, so that its HTTPS connections to
        // that server can be verified.
        m_env.extraAuthorities = m_server->authority();
        m_env.installedTree = m_root / "opt" / "pippet";
        m_env.staging = m_root / "cache" / "dev.hollin.pippet" / "update";
        // The manifests are measured against this version: 1.10 and 2.0 are newer, 1.9 and 1.9.3
        // are not.
        m_env.currentVersion = QStringLiteral("1.9.3");
        m_env.bundleID = QStringLiteral("dev.hollin.pippet");
        // A fixed C library version makes the answer to minGlibc the same on whatever machine runs
        // the tests.
        m_env.glibcVersion = QStringLiteral("2.36");
        put(m_env.installedTree / "bin" / "pippet", "old");
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    // The hooks only record, so no page opens, no program starts and the test process does not
    // quit. They write into the fixture, so the updater must not outlive it. Set m_env before
    // calling this.
    std::unique_ptr<Updater> make() {
        auto updater = std::make_unique<Updater>(m_env, m_scheduler, m_verifier);
        updater->openUrl = [this](const QUrl& url) { m_opened.push_back(url); };
        updater->relaunch = [this](const fs::path& tree) {
            m_relaunched.push_back(tree);
            // Reports a relaunch that worked, after which the updater goes on to quit.
            return true;
        };
        updater->quit = [this] { ++m_quits; };
        return updater;
    }
    // A later call replaces the answer, so one updater can meet different manifests in turn.
    void manifest(const QByteArray& body, int status = 200) {
        m_server->route("/version.json", {status, body, {}});
    }
    // Spins the event loop until the updater is no longer busy.
    static void settle(Updater& updater) {
        // After 20 seconds of real time the wait ends without an error of its own, and the
        // expectations that follow then report the state it was stuck in.
        const QDeadlineTimer deadline(20000);
        // Events are handled at least once before the state is looked at, so an updater that is
        // not busy still gets one turn.
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (updater.state().busy() && !deadline.hasExpired());
    }
    std::string installed() const {
        return readFile(m_env.installedTree / "bin" / "pippet").value_or("<none>");
    }
    // A newer release found, ready to install.
    std::unique_ptr<Updater> withRelease(const QByteArray& zip = "Pippet-2.0.zip") {
        // The archive name goes into the JSON as it is, so it must not contain quotes or
        // backslashes. An empty name is allowed and gives a release that cannot be installed in
        // place.
        manifest(R"({"version":"2.0","zip":")" + zip + R"(","sha256":")" + sha + R"("})");
        auto updater = make();
        updater->check(false);
        settle(*updater);
        return updater;
    }

    fs::path m_root;
    std::unique_ptr<test::LocalHttpsServer> m_server;
    Updater::Environment m_env;
    VirtualClock m_clock;
    // The scheduler is built on the clock, so the clock has to be declared before it. Its time
    // moves when a test calls advance, independently of the real time that settle waits.
    VirtualScheduler m_scheduler{m_clock};
    FakeVerifier m_verifier;
    std::vector<QUrl> m_opened;
    std::vector<fs::path> m_relaunched;
    int m_quits = 0;
};

TEST_F(UpdaterTest, ChecksTellANewerReleaseFromNothingNewAndFailures) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        Updater::State manual;  // an automatic check ends idle unless a release is available
    };
    const Case cases[] = {
        {"newer",
         R"({"version":"2.0","zip":"P.zip","future":1})",
         200,
         {Kind::available, release("2.0", "P.zip"), {}}},
        {"numbers compare as numbers", R"({"version":"1.10"})", 200, {Kind::available, release("1.10"), {}}},
        {"the same", R"({"version":"1.9.3"})", 200, {Kind::upToDate, {}, {}}},
        {"older", R"({"version":"1.9"})", 200, {Kind::upToDate, {}, {}}},
        {"needs a newer C library", R"({"version":"2.0","minGlibc":"2.99"})", 200, {Kind::upToDate, {}, {}}},
        {"a macOS minimum holds nothing back",
         R"({"version":"2.0","minMacOS":"99"})",
         200,
         {Kind::available, release("2.0", {}, QStringLiteral("99")), {}}},
        {"malformed version", R"({"version":"1.2a"})", 200, {Kind::failed, {}, serverText}},
        {"malformed checksum", R"({"version":"2.0","sha256":"g"})", 200, {Kind::failed, {}, serverText}},
        {"not found", "{}", 404, {Kind::failed, {}, serverText}},
        {"no version",
         R"({"zip":"P.zip"})",
         200,
         {Kind::failed, {}, QStringLiteral("the release manifest has no \"version\" text")}},
        {"zip of another type",
         R"({"version":"2.0","zip":5})",
         200,
         {Kind::failed, {}, QStringLiteral("the release manifest's \"zip\" is not text")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manifest(c.body, c.status);
        // Manual and automatic checks each get an updater of their own, so a release found by one
        // does not carry over to the other.
        for (const bool manual : {true, false}) {
            auto updater = make();
            std::optional<Release> announced;
            updater->onAvailable = [&](const Release& release) { announced = release; };
            updater->check(manual);
            // The state changes inside check() itself, before any event has been handled.
            EXPECT_EQ(updater->state().kind, Kind::checking);
            settle(*updater);
            const Updater::State expected =
                manual || c.manual.kind == Kind::available ? c.manual : Updater::State{};
            EXPECT_EQ(updater->state().name(), expected.name()) << manual;
            EXPECT_EQ(updater->state().text, expected.text);
            EXPECT_EQ(updater->release().has_value(), c.manual.kind == Kind::available);
            if (c.manual.kind == Kind::available) {
                EXPECT_EQ(*updater->release(), c.manual.release);
                // The callback must have run with the same release, after an automatic check as
                // well as a manual one.
                EXPECT_EQ(announced, c.manual.release);
            }
        }
    }
    // When a request does not set these headers, Qt sends a user agent of its own and a language
    // taken from the system locale. The fixed values show that the updater sets both.
    const auto& request = m_server->requests().back();
    EXPECT_EQ(request.headers.value("user-agent"), "Pippet");
    EXPECT_EQ(request.headers.value("accept-language"), "*");
}

TEST_F(UpdaterTest, RedirectsAreFollowedOnlyOnTheServerOverHttps) {
    const QByteArray port = m_server->host().section(':', 1).toLatin1();
    // The target offers a newer release, so a redirect that is followed ends as available.
    m_server->route("/moved.json", {200, R"({"version":"2.0"})", {}});
    const std::pair<QByteArray, Kind> cases[] = {
        {"https://127.0.0.1:" + port + "/moved.json", Kind::available},
        {"https://localhost:" + port + "/moved.json", Kind::failed},  // another host name
        {"http://127.0.0.1:" + port + "/moved.json", Kind::failed},   // plain http
    };
    for (const auto& [location, kind] : cases) {
        m_server->route("/version.json", {302, {}, {{"Location", location}}});
        auto updater = make();
        updater->check(true);
        settle(*updater);
        EXPECT_EQ(updater->state().kind, kind) << location.toStdString();
        if (kind == Kind::failed) {
            EXPECT_EQ(updater->state().text, serverText);
        }
    }
}

TEST_F(UpdaterTest, ALaterCheckClearsOrKeepsTheReleaseFound) {
    // One updater makes all the checks of this test, since the release that is kept or cleared is
    // its own memory of the check before.
    auto updater = withRelease();
    ASSERT_TRUE(updater->release());
    manifest("{}", 500);
    updater->check(false);
    settle(*updater);
    EXPECT_TRUE(updater->release()) << "a failed check keeps what was found";
    manifest(R"({"version":"1.9.3"})");
    updater->check(false);
    settle(*updater);
    EXPECT_FALSE(updater->release()) << "nothing newer any more";
}

TEST_F(UpdaterTest, ChecksRunTwentySecondsAfterStartThenEverySixHoursAndNeverWithoutAHost) {
    manifest(R"({"version":"1.0"})");
    // Stands for a download that an earlier run left behind. start() must remove it at once,
    // before any time has passed.
    put(m_env.staging / "Pippet.zip", "left from last time");
    auto updater = make();
    updater->start();
    EXPECT_FALSE(fs::exists(m_env.staging));
    // One millisecond short of 20 seconds no request may have gone out; the next millisecond
    // brings the first.
    m_scheduler.advance(std::chrono::milliseconds(19'999));
    settle(*updater);
    EXPECT_EQ(m_server->requests().size(), 0);
    m_scheduler.advance(std::chrono::milliseconds(1));
    settle(*updater);
    EXPECT_EQ(m_server->requests().size(), 1);
    m_scheduler.advance(std::chrono::hours(6));
    settle(*updater);
    EXPECT_EQ(m_server->requests().size(), 2);

    // The first updater is gone before time moves on, so the requests counted below could only
    // come from the one without a host.
    updater.reset();
    m_env.host.clear();
    auto silent = make();
    silent->start();
    // With a host, 13 hours would hold three checks: after 20 seconds, after another 6 hours and
    // after another 12.
    m_scheduler.advance(std::chrono::hours(13));
    settle(*silent);
    QCoreApplication::processEvents();
    EXPECT_EQ(silent->state().kind, Kind::idle);
    // Asked by the user, it says how such a build is updated; nothing failed.
    silent->check(true);
    QCoreApplication::processEvents();
    // Still the two requests of the first updater: a manual check without a host sends none
    // either.
    EXPECT_EQ(m_server->requests().size(), 2);
    EXPECT_EQ(silent->state().kind, Kind::noServer);
    EXPECT_EQ(silent->state().report(),
              (Updater::State::Report{QStringLiteral("This build is updated from its checkout"),
                                      Updater::State::Report::Tone::secondary}));
}

// What the settings window says of each state: only a failure is a warning.
TEST_F(UpdaterTest, EachStateIsReportedInItsOwnWordsAndTone) {
    using Tone = Updater::State::Report::Tone;
    // The version of an available release and the text of a failure are worked into the sentence.
    // The other kinds have fixed words, and idle has no text at all.
    const std::pair<Updater::State, Updater::State::Report> cases[] = {
        {{Kind::idle, {}, {}}, {{}, Tone::secondary}},
        {{Kind::checking, {}, {}}, {QStringLiteral("Checking…"), Tone::secondary}},
        {{Kind::upToDate, {}, {}}, {QStringLiteral("Pippet is up to date"), Tone::secondary}},
        {{Kind::noServer, {}, {}},
         {QStringLiteral("This build is updated from its checkout"), Tone::secondary}},
        {{Kind::available, release("2.0"), {}}, {QStringLiteral("Version 2.0 is available"), Tone::primary}},
        {{Kind::downloading, {}, {}}, {QStringLiteral("Downloading…"), Tone::secondary}},
        {{Kind::installing, {}, {}}, {QStringLiteral("Installing…"), Tone::secondary}},
        {{Kind::failed, {}, QStringLiteral("No space left on device")},
         {QStringLiteral("Update failed: No space left on device"), Tone::warning}},
    };
    for (const auto& [state, report] : cases) {
        SCOPED_TRACE(state.name().toStdString());
        EXPECT_EQ(state.report().text, report.text);
        EXPECT_EQ(state.report().tone, report.tone);
    }
}

// Killed between the two renames that stand in for the exchange: the launch puts the old tree back.
TEST_F(UpdaterTest, TheNextStartPutsBackATreeLeftAside) {
    fs::rename(m_env.installedTree, TreeSwap::oldOf(m_env.installedTree));
    // The new tree still lies beside the installed path, as after the step movedAside, so the
    // start has to clear it besides putting the old one back.
    put(TreeSwap::sideOf(m_env.installedTree) / "bin" / "pippet", "new");
    m_env.host.clear();
    // The updater is a temporary that is destroyed at the end of this statement, so the recovery
    // has to be complete when start() returns.
    make()->start();
    EXPECT_EQ(installed(), "old");
    EXPECT_FALSE(fs::exists(TreeSwap::oldOf(m_env.installedTree)));
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(m_env.installedTree)));
}

TEST_F(UpdaterTest, AManifestIsNotReadPastSixtyFourKibibytes) {
    // The text around the padding is 26 bytes. The first body is therefore 65536 + 26 = 65562
    // bytes, over the limit, and the second 65504 + 26 = 65530, just under it. Both are valid JSON
    // that offers a newer release, so the length alone makes the difference.
    const QByteArray padding(64 * 1024, 'x');
    const std::pair<QByteArray, Kind> cases[] = {
        // A release followed by more than a manifest ever holds: refused, not read to its end.
        {R"({"version":"2.0","pad":")" + padding + R"("})", Kind::failed},
        {R"({"version":"2.0","pad":")" + padding.left(64 * 1024 - 32) + R"("})", Kind::available},
    };
    for (const auto& [body, kind] : cases) {
        SCOPED_TRACE(body.size());
        manifest(body);
        auto updater = make();
        updater->check(true);
        settle(*updater);
        EXPECT_EQ(updater->state().kind, kind);
        if (kind == Kind::failed) {
            EXPECT_EQ(updater->state().text, serverText);
        }
    }
}

TEST_F(UpdaterTest, AVerifiedDownloadReplacesTheTreeAndRelaunches) {
    m_server->route("/download/Pippet-2.0.zip", {200, "zip bytes", {}});
    auto updater = withRelease();
    ASSERT_TRUE(updater->canInstallInPlace());
    updater->install();
    // The download is already shown when install() returns, before the event loop has turned.
    EXPECT_EQ(updater->state().kind, Kind::downloading);
    // A successful install ends by calling quit, so the loop waits for that instead of for a
    // state. The deadline keeps a stuck install from hanging the test.
    const QDeadlineTimer deadline(20000);
    while (m_quits == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(m_quits, 1) << updater->state().text.toStdString();
    // Exactly one check, with the bytes the server sent, the checksum and version of the manifest,
    // the running app's identifier and the team of the installed tree.
    EXPECT_EQ(m_verifier.calls,
              std::vector<std::string>{"zip bytes " + sha.toStdString() + " 2.0 dev.hollin.pippet f00d"});
    EXPECT_EQ(installed(), "new");
    // The program is started again from the installed path, not from the staging folder the new
    // tree came from.
    EXPECT_EQ(m_relaunched, std::vector<fs::path>{m_env.installedTree});
    EXPECT_FALSE(fs::exists(m_env.staging));
    EXPECT_TRUE(m_opened.empty());
}

// Checking the installed tree reads every file of it: the face keeps running meanwhile, events and
// timers included, and the tree is read once, never on the main thread.
TEST_F(UpdaterTest, TheInstalledTreeIsCheckedOnceAwayFromTheMainThread) {
    m_server->route("/download/Pippet-2.0.zip", {200, "zip bytes", {}});
    auto updater = withRelease();
    // Holding the check up makes the moment in which the tree is being read last until open() is
    // called, so it can be observed.
    m_verifier.blocked = true;
    updater->install();
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    const QDeadlineTimer deadline(20000);
    // Both have to happen before the test goes on: the timer needs a turn of the event loop, and
    // the worker has to have reached its wait.
    while ((!ticked || !m_verifier.waiting) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ticked) << "the event loop runs while the tree is read";
    EXPECT_TRUE(m_verifier.waiting);
    updater->install();  // a second press while the check runs starts nothing
    // Nothing else releases the worker, so without this the install could not finish.
    m_verifier.open();
    while (m_quits == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m_quits, 1) << updater->state().text.toStdString();
    // Both methods of the fake count a call on the main thread, so zero also covers the unpacking.
    EXPECT_EQ(m_verifier.onMainThread, 0);
    // Two presses of install led to one reading of the tree.
    EXPECT_EQ(m_verifier.teamChecks, 1);
    EXPECT_EQ(installed(), "new");
}

TEST_F(UpdaterTest, WithoutAPublisherKeyOrChecksumTheDownloadPageOpens) {
    m_verifier.team.reset();  // a development build
    auto updater = withRelease();
    updater->install();
    // That the team is missing is learned away from the main thread, so the page opens only after
    // some turns of the event loop.
    const QDeadlineTimer deadline(20000);
    while (m_opened.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m_opened, std::vector<QUrl>{QUrl("https://" + m_env.host)});
    // Opening the page is not a failure: the release stays on offer.
    EXPECT_EQ(updater->state().kind, Kind::available);

    // The key is back, so from here on the archive name alone rules out installing in place.
    m_verifier.team = "f00d";
    auto noZip = withRelease("");
    EXPECT_FALSE(noZip->canInstallInPlace());
    auto inFolder = withRelease("a/b.zip");
    EXPECT_FALSE(inFolder->canInstallInPlace());
}

TEST_F(UpdaterTest, EveryFailureLeavesTheInstalledTreeAndNoStaging) {
    const QByteArray port = m_server->host().section(':', 1).toLatin1();
    // The redirect rules of the manifest hold for the archive too: another host name or plain http
    // ends the download.
    m_server->route("/download/elsewhere.zip",
                    {302, {}, {{"Location", "https://localhost:" + port + "/x.zip"}}});
    m_server->route("/download/plain.zip", {302, {}, {{"Location", "http://127.0.0.1:" + port + "/x.zip"}}});
    m_server->route("/download/Pippet-2.0.zip", {200, "zip bytes", {}});
    using F = UpdateVerifier::Failure;
    struct Case {
        const char* name;
        QByteArray zip;
        std::optional<F> failure;
        QString bundleID;
        const char* text;
        const char* reason = "";
    };
    // The first four rows set no failure for the verifier, so their texts must come from
    // elsewhere: three from the download, one from the empty identifier.
    const Case cases[] = {
        {"missing on the server", "gone.zip", {}, "dev.hollin.pippet", serverText},
        {"redirect to another host", "elsewhere.zip", {}, "dev.hollin.pippet", serverText},
        {"redirect to http", "plain.zip", {}, "dev.hollin.pippet", serverText},
        {"no identifier", "Pippet-2.0.zip", {}, "", "the running app is not signed with a Developer ID"},
        {"size", "Pippet-2.0.zip", F::size, "dev.hollin.pippet", "the download has an unexpected size"},
        {"checksum", "Pippet-2.0.zip", F::checksum, "dev.hollin.pippet",
         "the download does not match its checksum"},
        {"unpack", "Pippet-2.0.zip", F::unpack, "dev.hollin.pippet", "the download could not be unpacked"},
        // The fixed text first, then the unpacker's reason: a full cache is not a broken download.
        {"unpack on a full disk", "Pippet-2.0.zip", F::unpack, "dev.hollin.pippet",
         "the download could not be unpacked (Pippet/padding: No space left on device)",
         "Pippet/padding: No space left on device"},
        {"content", "Pippet-2.0.zip", F::content, "dev.hollin.pippet",
         "the download is not this app's new version"},
        {"signature", "Pippet-2.0.zip", F::signature, "dev.hollin.pippet",
         "the new version is not signed by the same developer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_verifier.failure = c.failure;
        m_verifier.reason = c.reason;
        // The identifier has to be in m_env before withRelease builds the updater.
        m_env.bundleID = c.bundleID;
        auto updater = withRelease(c.zip);
        updater->install();
        // Unlike a successful install, a failed one leaves the updater no longer busy, so settle
        // is enough here.
        settle(*updater);
        EXPECT_EQ(updater->state().kind, Kind::failed);
        EXPECT_EQ(updater->state().text.toStdString(), c.text);
        EXPECT_TRUE(updater->release()) << "the update is still offered";
        EXPECT_EQ(installed(), "old");
        EXPECT_FALSE(fs::exists(m_env.staging));
        EXPECT_EQ(m_quits, 0);
    }
}

// The user's cache on a file system with 4 KiB left: the download says it could not be written,
// whether the disk filled while the archive streamed in or only with its last bytes.
TEST_F(UpdaterTest, ADownloadThatCannotBeWrittenSaysWhy) {
    // The staging folder lies below this path, so the download is written to the small file
    // system. As a local object it is destroyed before TearDown clears m_root.
    const test::SmallFileSystem cache(m_root / "cache", "4k");
    if (!cache.mounted()) GTEST_SKIP() << cache.why();
    // Both sizes are above the 4096 bytes there is room for. The smaller can still fit into a
    // write buffer, so its error may come only when the file is finished.
    for (const int bytes : {10'000, 1'000'000}) {
        SCOPED_TRACE(bytes);
        m_server->route("/download/Pippet-2.0.zip", {200, QByteArray(bytes, 'z'), {}});
        auto updater = withRelease();
        updater->install();
        settle(*updater);
        EXPECT_EQ(updater->state().kind, Kind::failed);
        EXPECT_EQ(updater->state().text, QStringLiteral("No space left on device"));
        EXPECT_TRUE(m_verifier.calls.empty()) << "nothing half written is checked";
        EXPECT_EQ(installed(), "old");
        EXPECT_FALSE(fs::exists(m_env.staging));
    }
}

TEST_F(UpdaterTest, ATreeOwnedByAnotherUserIsNotReplaced) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    m_server->route("/download/Pippet-2.0.zip", {200, "zip bytes", {}});
    // The owner changes for the folder alone, not for the files in it, and that must be enough for
    // a refusal.
    ASSERT_EQ(::chown(m_env.installedTree.c_str(), 65534, 65534), 0);
    auto updater = withRelease();
    updater->install();
    const QDeadlineTimer deadline(20000);
    // Waits for the failure itself. If it does not come within the deadline, the comparison of the
    // text reports it.
    while (updater->state().kind != Kind::failed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(updater->state().text, QStringLiteral("the app belongs to another user"));
    EXPECT_EQ(installed(), "old");
    // The refusal must also leave no staging folder behind.
    EXPECT_FALSE(fs::exists(m_env.staging));
}

}  // namespace
}  // namespace pippet
