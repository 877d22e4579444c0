// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkProxy>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "IconServer.h"
#include "common/Bundle.h"
#include "common/VirtualScheduler.h"
#include "emotion/EmojiFiles.h"
#include "shared/Catalog.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using test::IconServer;

// A 1x1 WebP.
const QByteArray picture =
    QByteArray::fromHex("524946461c000000574542505650384c0f0000002f000000000710fd8ffe0722a2ff0100");

// Lives for the whole program: downloads of one test may still hold its time-outs.
VirtualScheduler& virtualTime() {
    // The clock is declared first because the scheduler is built on it. Function-local statics are
    // destroyed in reverse order, so the scheduler goes before the clock it was given.
    static VirtualClock clock;
    static VirtualScheduler scheduler(clock);
    return scheduler;
}

// The IconServer lives in the test's own thread, so neither it nor a download moves unless events
// are processed here. The limit is ten seconds of real time, independent of virtualTime(), so
// waiting here fires no download time-out.
bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Asked once more after the loop, so a condition met in the very last round still counts even
    // when the deadline has passed.
    return done();
}

// Records what a completion received and whether it ran before fetch() returned.
struct Answer {
    bool called = false;
    std::optional<QString> location;
    EmojiFiles::Completion completion() {
        // The callback keeps a pointer to this Answer, so the Answer has to stay in place until
        // the callback has run. The tests therefore wait for `called`, or expect it at once,
        // before the Answer leaves its scope.
        return [this](const std::optional<QString>& found) {
            called = true;
            location = found;
        };
    }
};

class EmojiFilesTest : public ::testing::Test {
protected:
    // Gives each test its own folder tree, server and settings. EmojiFiles, Bundle and Support are
    // set through static calls, so what an earlier test left there has to be replaced before the
    // body runs. A failing ASSERT here makes the framework skip the test body.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-files-XXXXXX").string();
        // mkdtemp writes the generated name over the six X characters, so `pattern` holds the real
        // path only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        Bundle::overrideRootForTesting(m_root / "tree");
        fs::create_directories(m_root / "tree" / "share" / "pippet" / "emoji");
        fs::create_directories(m_root / "tree" / "share" / "pippet" / "pictures");
        Support::overrideDirForTesting(m_root / "data" / "Pippet");
        EmojiFiles::setScheduler(&virtualTime());
        EmojiFiles::setImageCheck(nullptr);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(m_server.start());
        // The server has to be listening first: it asks for port 0, so the system picks the port
        // and url() is only right after start().
        ASSERT_TRUE(EmojiFiles::setIconServer(m_server.url()));
    }
    void TearDown() override {
        std::error_code error;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail the test.
        fs::remove_all(m_root, error);
    }

    // Call this before addCached(): the tests expect it to create the cache folder, and an
    // ofstream creates no folders, so an earlier addCached() could write nothing without any sign.
    static void configure(const std::vector<Catalog::Icon>& icons) {
        Catalog catalog;
        catalog.icons = icons;
        EmojiFiles::configure(catalog);
    }
    fs::path cache() const { return m_root / "data" / "Pippet" / "emoji-cache"; }
    void addFace(const std::string& id) const {
        std::ofstream(m_root / "tree" / "share" / "pippet" / "emoji" / (id + ".webp")) << "face";
    }
    void addShipped(const std::string& file) const {
        std::ofstream(m_root / "tree" / "share" / "pippet" / "pictures" / file) << "shipped";
    }
    void addCached(const std::string& file) const { std::ofstream(cache() / file) << "cached"; }
    // The order of a directory listing is unspecified, so compare the result only with an empty
    // list or a single name. A missing cache folder makes the iterator throw.
    std::vector<std::string> cacheEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(cache())) names.push_back(entry.path().filename());
        return names;
    }

    fs::path m_root;
    IconServer m_server;
};

TEST_F(EmojiFilesTest, LocalPrefersTheBundleFaceThenTheShippedPictureThenTheCachedIcon) {
    // In each entry the first value is the id given to local() and fetch(), the last the file name
    // looked for among the pictures and in the cache. "idle" is placed in all three folders,
    // "clock" in two and "owl" in one, so each step of the order is decided by one id.
    configure({{"idle", "face", "idle.webp"},
               {"owl", "owl", "owl.webp"},
               {"clock", "clock", "clock.webp"},
               {"cat", "cat", "cat.webp"}});
    EXPECT_TRUE(fs::is_directory(cache()));
    const fs::path share = m_root / "tree" / "share" / "pippet";
    addFace("idle");
    addShipped("idle.webp");
    addCached("idle.webp");
    addShipped("clock.webp");
    addCached("clock.webp");
    addCached("owl.webp");

    EXPECT_EQ(EmojiFiles::local("idle"), QString::fromStdString((share / "emoji" / "idle.webp").string()));
    EXPECT_EQ(EmojiFiles::local("clock"), QString::fromStdString((share / "pictures" / "clock.webp").string()));
    EXPECT_EQ(EmojiFiles::local("owl"), QString::fromStdString((cache() / "owl.webp").string()));
    EXPECT_EQ(EmojiFiles::local("cat"), std::nullopt);     // an icon not downloaded yet
    EXPECT_EQ(EmojiFiles::local("nobody"), std::nullopt);  // neither face nor icon
}

TEST_F(EmojiFilesTest, NamesThatCouldLeaveTheirFolderAreNeverUsed) {
    addFace("idle");
    // This file lies one folder above the faces, so "../secret" with ".webp" added would reach it
    // if ids were joined to the path unchecked. In the same way "../settings.json" would lead out
    // of the cache folder.
    std::ofstream(m_root / "tree" / "share" / "pippet" / "secret.webp") << "not a face";
    std::ofstream(m_root / "data" / "Pippet" / "settings.json") << "{}";
    configure({{"up", "up", "../settings.json"},
               {"hidden", "hidden", ".hidden.webp"},
               {"deep", "deep", "a/b.webp"},
               {"dots", "dots", ".."},
               {"good", "good", "good.webp"},
               {"good", "later", "later.webp"}});  // the later entry wins

    for (const char* id : {"up", "hidden", "deep", "dots"}) {
        SCOPED_TRACE(id);
        Answer answer;
        EmojiFiles::fetch(id, 30, answer.completion());
        // A refused file name is answered before fetch() returns; no event has been processed at
        // this point.
        EXPECT_TRUE(answer.called);
        EXPECT_EQ(answer.location, std::nullopt);
    }
    for (const char* id : {"../secret", ".idle", "emoji/../../secret", ""})
        EXPECT_EQ(EmojiFiles::local(id), std::nullopt) << id;

    Answer later;
    m_server.answer("/emoji/later.webp", {200, picture});
    EmojiFiles::fetch("good", 30, later.completion());
    ASSERT_TRUE(waitUntil([&] { return later.called; }));
    EXPECT_EQ(later.location, QString::fromStdString((cache() / "later.webp").string()));
    // One request in total also shows that none of the four refused entries was asked for.
    EXPECT_EQ(m_server.requests(), QStringList{"/emoji/later.webp"});
}

TEST_F(EmojiFilesTest, LocalFilesAndUnknownIdsAnswerAtOnceWithoutARequest) {
    configure({{"idle", "face", "idle.webp"}, {"owl", "owl", "owl.webp"}, {"clock", "clock", "clock.webp"}});
    addFace("idle");
    addCached("owl.webp");
    addShipped("clock.webp");
    for (const char* id : {"idle", "owl", "clock", "nobody"}) {
        SCOPED_TRACE(id);
        Answer answer;
        EmojiFiles::fetch(id, 3, answer.completion());
        // No events run between the call and this check, so the completion must have been called
        // inside fetch().
        EXPECT_TRUE(answer.called);
        EXPECT_EQ(answer.location.has_value(), std::string(id) != "nobody");
    }
    EmojiFiles::prefetch({"idle", "owl", "clock", "nobody"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(EmojiFilesTest, WithoutAConfiguredServerNoHostIsAsked) {
    // Undoes what SetUp() configured; the SetUp() of the next test sets a server again.
    EmojiFiles::clearIconServer();
    EXPECT_EQ(EmojiFiles::iconBase(), std::nullopt);
    configure({{"clock", "clock", "clock.webp"}, {"owl", "owl", "owl.webp"}});
    addShipped("clock.webp");
    // The server would deliver this picture if asked, so the empty cache at the end cannot be
    // explained by a failed download.
    m_server.answer("/emoji/owl.webp", {200, picture});

    Answer shipped;
    EmojiFiles::fetch("clock", 3, shipped.completion());
    EXPECT_TRUE(shipped.called);
    EXPECT_TRUE(shipped.location.has_value());
    // Not shipped, not cached: nothing, at once.
    Answer missing;
    EmojiFiles::fetch("owl", 3, missing.completion());
    EXPECT_TRUE(missing.called);
    EXPECT_EQ(missing.location, std::nullopt);
    EmojiFiles::prefetch({"clock", "owl"});
    // There is no event to wait for when nothing should happen, so a fixed number of rounds gives
    // a wrongly started request the chance to show up.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(cacheEntries().empty());
}

TEST_F(EmojiFilesTest, DownloadsAnIconIntoTheCache) {
    configure({{"clock", "three thirty", "three thirty.webp"}});
    // The space is percent-encoded in the requested path, while the file in the cache keeps the
    // plain name.
    m_server.answer("/emoji/three%20thirty.webp", {200, picture});
    Answer answer;
    EmojiFiles::fetch("clock", 3, answer.completion());
    // A download finishes only through the event loop, so the completion cannot have run yet.
    EXPECT_FALSE(answer.called);
    ASSERT_TRUE(waitUntil([&] { return answer.called; }));

    const fs::path file = cache() / "three thirty.webp";
    EXPECT_EQ(answer.location, QString::fromStdString(file.string()));
    EXPECT_EQ(readFile(file), picture.toStdString());
    EXPECT_EQ(cacheEntries(), std::vector<std::string>{"three thirty.webp"});  // no temporary left
    // Kept for later: the next request needs no network.
    Answer again;
    EmojiFiles::fetch("clock", 3, again.completion());
    EXPECT_TRUE(again.called);
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(EmojiFilesTest, AFailedDownloadGivesNothingAndWritesNothing) {
    // One byte over the limit is the smallest size that has to be refused.
    const QByteArray large(EmojiFiles::maxDownloadBytes + 1, 'x');
    // Each case leaves one reason to refuse. The 404 and 500 answers carry a valid picture, so
    // only the status counts. The case without a length begins like a WebP, so only the number of
    // bytes received can stop it; its header is given as 12 bytes because a plain literal would
    // end at the first zero.
    const struct {
        const char* name;
        IconServer::Answer answer;
    } cases[] = {
        {"not found", {404, picture}},
        {"server error", {500, picture}},
        {"not an image", {200, "<html>no such icon</html>"}},
        {"empty", {200, ""}},
        {"declared too large", {200, picture, false, EmojiFiles::maxDownloadBytes + 1}},
        {"too large without a length", {200, QByteArray("RIFF\0\0\0\0WEBP", 12) + large, false, -1, true}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        configure({{"icon", "icon", "icon.webp"}});
        m_server.answer("/emoji/icon.webp", item.answer);
        Answer answer;
        EmojiFiles::fetch("icon", 3, answer.completion());
        ASSERT_TRUE(waitUntil([&] { return answer.called; }));
        EXPECT_EQ(answer.location, std::nullopt);
        EXPECT_TRUE(cacheEntries().empty());
    }
}

TEST_F(EmojiFilesTest, AnUnreachableServerGivesNothing) {
    // Listening on port 0 yields a free port, and closing it again leaves a port where connections
    // are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_TRUE(EmojiFiles::setIconServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))));
    configure({{"icon", "icon", "icon.webp"}});
    Answer answer;
    EmojiFiles::fetch("icon", 3, answer.completion());
    ASSERT_TRUE(waitUntil([&] { return answer.called; }));
    EXPECT_EQ(answer.location, std::nullopt);
}

TEST_F(EmojiFilesTest, ATimedOutDownloadGivesNothingAndTheNextRequestTriesAgain) {
    configure({{"icon", "icon", "icon.webp"}});
    m_server.answer("/emoji/icon.webp", {200, picture, true});
    Answer answer;
    EmojiFiles::fetch("icon", 3, answer.completion());
    // The request must have arrived before virtual time moves. Otherwise it could time out before
    // the server holds it, and abandoned() would not become true.
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 1; }));
    // The limit of 3 s is 3000 ms: after 2999 ms the answer is still open, and one more
    // millisecond ends it inside advance(), without any event processed.
    virtualTime().advance(std::chrono::milliseconds(2999));
    EXPECT_FALSE(answer.called);
    virtualTime().advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(answer.called);
    EXPECT_EQ(answer.location, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return m_server.abandoned("/emoji/icon.webp"); }));
    // A late answer to the abandoned request cannot reach the cache.
    m_server.release("/emoji/icon.webp", {200, picture});
    EXPECT_TRUE(cacheEntries().empty());

    // Replaces the held answer for this path, so the second request is served at once.
    m_server.answer("/emoji/icon.webp", {200, picture});
    Answer retry;
    EmojiFiles::fetch("icon", 3, retry.completion());
    ASSERT_TRUE(waitUntil([&] { return retry.called; }));
    EXPECT_TRUE(retry.location.has_value());
}

TEST_F(EmojiFilesTest, PrefetchDownloadsOneIconAfterAnotherAndSkipsWhatIsHere) {
    configure({{"a", "a", "a.webp"},
               {"b", "b", "b.webp"},
               {"c", "c", "c.webp"},
               {"here", "here", "here.webp"},
               {"probe", "probe", "probe.webp"}});
    addCached("here.webp");
    m_server.answer("/emoji/a.webp", {200, picture, true});
    m_server.answer("/emoji/b.webp", {200, picture, true});
    m_server.answer("/emoji/c.webp", {200, picture});
    m_server.answer("/emoji/probe.webp", {404, ""});

    // "here" is cached and "nobody" is unknown; both are passed over without ending the queue,
    // which leaves "a", "b" and "c" in that order.
    EmojiFiles::prefetch({"here", "a", "nobody", "b", "c"});
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 1; }));
    // A round trip of its own: had "b" been started beside "a", it would have arrived by now.
    Answer probe;
    EmojiFiles::fetch("probe", 30, probe.completion());
    ASSERT_TRUE(waitUntil([&] { return probe.called; }));
    EXPECT_EQ(m_server.requests(), (QStringList{"/emoji/a.webp", "/emoji/probe.webp"}));

    // "a" times out after 30 s; only then does "b" start.
    virtualTime().advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 3; }));
    EXPECT_EQ(m_server.requests().last(), "/emoji/b.webp");
    ASSERT_TRUE(waitUntil([&] { return m_server.abandoned("/emoji/a.webp"); }));

    // Virtual time stands still from here on, so "b" cannot time out while its answer is on the
    // way.
    m_server.release("/emoji/b.webp", {200, picture});
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 4; }));
    EXPECT_EQ(m_server.requests().last(), "/emoji/c.webp");
    // "c" starts only when "b" is finished, so once c.webp exists b.webp can be checked without
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(cache() / "c.webp"); }));
    EXPECT_TRUE(fs::exists(cache() / "b.webp"));
    EXPECT_FALSE(fs::exists(cache() / "a.webp"));
}

TEST_F(EmojiFilesTest, TheIconServerIsHttpsOrThisMachine) {
    EXPECT_FALSE(EmojiFiles::setIconServer(QUrl("http://icons.example.com")));
    EXPECT_FALSE(EmojiFiles::setIconServer(QUrl("ftp://127.0.0.1")));
    EXPECT_FALSE(EmojiFiles::setIconServer(QUrl("not a url")));
    // The three refused addresses left the server from SetUp() in place.
    EXPECT_EQ(EmojiFiles::iconBase(), QUrl(m_server.url().toString() + "/emoji/"));
    // Scheme, host and port are kept; path and query are dropped and replaced by "/emoji/".
    ASSERT_TRUE(EmojiFiles::setIconServer(QUrl("https://icons.example.com:8443/ignored/path?q=1")));
    EXPECT_EQ(EmojiFiles::iconBase(), QUrl("https://icons.example.com:8443/emoji/"));
    // Pictures of another format are no icons.
    EXPECT_TRUE(EmojiFiles::looksLikeImage(picture));
    EXPECT_FALSE(EmojiFiles::looksLikeImage(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")));
    EXPECT_FALSE(EmojiFiles::looksLikeImage("GIF89a......"));
}

}  // namespace
}  // namespace pippet
