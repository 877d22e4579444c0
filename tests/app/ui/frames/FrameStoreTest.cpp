// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "common/Bundle.h"
#include "emotion/EmojiFiles.h"
#include "emotion/FrameStore.h"
#include "shared/Catalog.h"
#include "shared/Support.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Done = std::function<void(const std::optional<QString>&)>;

bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Face files by hand: each request waits until the test answers it, or is answered at once.
struct FakeFiles {
    QStringList asked;
    std::vector<double> timeouts;
    QHash<QString, std::vector<Done>> waiting;
    bool instant = false;

    FrameStore::Fetch fetch() {
        return [this](const QString& id, double timeout, Done done) {
            asked.append(id);
            timeouts.push_back(timeout);
            if (instant)
                done(id == "nobody" ? std::nullopt : std::optional<QString>("/faces/" + id));
            else
                waiting[id].push_back(std::move(done));
        };
    }
    void answer(const QString& id, const std::optional<QString>& location) {
        for (const Done& done : waiting.take(id)) done(location);
    }
};

// A one-frame clip as wide as asked; "/faces/broken" does not decode.
struct FakeDecoder {
    std::atomic<int> count{0};
    std::atomic<bool> offMainThread{true};
    QThread* main = QThread::currentThread();

    FrameStore::Decode decode() {
        return [this](const QString& path, int pixelSize) -> ClipPtr {
            ++count;
            if (QThread::currentThread() == main) offMainThread = false;
            if (path.endsWith("broken")) return nullptr;
            auto clip = std::make_shared<Clip>();
            clip->frames.emplace_back(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
            clip->durations.push_back(0.1);
            return clip;
        };
    }
};

// What completions received, in call order.
struct Results {
    std::vector<std::pair<int, ClipPtr>> calls;
    std::vector<bool> onMainThread;
    FrameStore::Completion add(int tag) {
        return [this, tag](const ClipPtr& clip) {
            calls.emplace_back(tag, clip);
            onMainThread.push_back(QThread::currentThread() == qApp->thread());
        };
    }
};

class FrameStoreTest : public ::testing::Test {
protected:
    FakeFiles m_files;
    FakeDecoder m_decoder;
    FrameStore m_store{m_files.fetch(), m_decoder.decode()};
};

TEST_F(FrameStoreTest, RequestsDuringADecodingShareItAndAnswerInOrder) {
    Results results;
    m_store.clip("idle", results.add(1));
    m_store.clip("idle", results.add(2));
    EXPECT_EQ(m_files.asked, QStringList{"idle"});
    EXPECT_EQ(m_files.timeouts, std::vector<double>{3.0});
    m_files.answer("idle", "/faces/idle");
    EXPECT_TRUE(results.calls.empty());  // decoding is never done in place
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 2; }));

    EXPECT_EQ(m_decoder.count, 1);
    EXPECT_TRUE(m_decoder.offMainThread);
    EXPECT_EQ(results.calls[0].first, 1);
    EXPECT_EQ(results.calls[1].first, 2);
    ASSERT_TRUE(results.calls[0].second);
    EXPECT_EQ(results.calls[0].second, results.calls[1].second);
    EXPECT_EQ(results.calls[0].second->frames[0].width(), 256);
    EXPECT_EQ(results.onMainThread, (std::vector<bool>{true, true}));

    // Now cached: answered before clip() returns, without a fetch.
    Results again;
    m_store.clip("idle", again.add(3));
    ASSERT_EQ(again.calls.size(), 1u);
    EXPECT_EQ(again.calls[0].second, results.calls[0].second);
    EXPECT_EQ(m_files.asked.size(), 1);
}

TEST_F(FrameStoreTest, KeepsTheSixMostRecentlyUsedClips) {
    m_files.instant = true;
    Results results;
    for (int i = 0; i < 7; ++i) {
        m_store.clip(QString("face%1").arg(i), results.add(i));
        ASSERT_TRUE(waitUntil([&] { return results.calls.size() == std::size_t(i + 1); }));
    }
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"face1", "face2", "face3", "face4", "face5", "face6"}));

    Results second;
    m_store.clip("face1", second.add(1));
    EXPECT_EQ(second.calls.size(), 1u);  // still cached, and now the most recent
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"face2", "face3", "face4", "face5", "face6", "face1"}));

    // face0 left the cache but is still held, as a widget on screen holds its face: taken back at
    // once, without decoding the file again.
    Results back;
    m_store.clip("face0", back.add(0));
    ASSERT_EQ(back.calls.size(), 1u);
    EXPECT_EQ(back.calls[0].second, results.calls[0].second);
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"face3", "face4", "face5", "face6", "face1", "face0"}));
    EXPECT_EQ(m_decoder.count, 7);

    // face2 left too; once nothing holds it any more, it is fetched and decoded again.
    results.calls.clear();
    Results first;
    m_store.clip("face2", first.add(2));
    EXPECT_TRUE(first.calls.empty());
    ASSERT_TRUE(waitUntil([&] { return first.calls.size() == 1; }));
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"face4", "face5", "face6", "face1", "face0", "face2"}));
    EXPECT_EQ(m_decoder.count, 8);
}

TEST_F(FrameStoreTest, AMemoryBudgetDecidesHowManyClipsAreKept) {
    m_files.instant = true;
    const qint64 clipBytes = 256 * 256 * 4;  // one frame at the default pixel size
    m_store.setMemoryBudget(8 * clipBytes);
    const auto request = [&](int count) {
        Results results;
        for (int i = 0; i < count; ++i) {
            m_store.clip(QString("face%1").arg(i), results.add(i));
            EXPECT_TRUE(waitUntil([&] { return results.calls.size() == std::size_t(i + 1); }));
        }
    };
    request(9);
    EXPECT_EQ(m_store.cachedIds().size(), 8);
    EXPECT_EQ(m_store.cachedIds().first(), "face1");

    // Four times the pixels each: two fit.
    m_store.setPixelSize(512);
    request(8);
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"face6", "face7"}));

    // A clip larger than the whole budget still stays while it is the one just used.
    m_store.setPixelSize(2048);
    request(2);
    EXPECT_EQ(m_store.cachedIds(), QStringList{"face1"});
}

// Work faces come and go; the faces of resting widgets stay, so they are decoded once.
TEST_F(FrameStoreTest, RestingFacesOutlastOtherClips) {
    m_files.instant = true;
    m_store.setMemoryBudget(3 * 256 * 256 * 4);
    m_store.setResting({"idle", "wink"});
    const auto request = [&](const QString& id) {
        Results results;
        m_store.clip(id, results.add(0));
        EXPECT_TRUE(waitUntil([&] { return results.calls.size() == 1; }));
    };
    for (const QString id : {"idle", "wink", "bash", "edit", "thinking", "idle", "wink"}) request(id);
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"thinking", "idle", "wink"}));
    EXPECT_EQ(m_decoder.count, 5) << "idle and wink were never decoded again";

    // More resting faces than fit: the least recently used of them goes, never the one just used.
    m_store.setResting({"idle", "wink", "bash", "edit"});
    for (const QString id : {"bash", "edit"}) request(id);
    EXPECT_EQ(m_store.cachedIds(), (QStringList{"wink", "bash", "edit"}));
}

TEST_F(FrameStoreTest, ANewPixelSizeEmptiesTheCacheAndOlderDecodingsAreNotKept) {
    m_files.instant = true;
    Results results;
    m_store.clip("idle", results.add(1));
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 1; }));
    m_store.setPixelSize(256);
    EXPECT_EQ(m_store.cachedIds(), QStringList{"idle"});
    m_store.setPixelSize(200);
    EXPECT_TRUE(m_store.cachedIds().isEmpty());

    m_files.instant = false;
    m_store.setPixelSize(256);
    m_store.clip("late", results.add(2));
    m_files.answer("late", "/faces/late");  // decoding at 256 is under way
    m_store.setPixelSize(200);
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 2; }));
    ASSERT_TRUE(results.calls[1].second);
    EXPECT_EQ(results.calls[1].second->frames[0].width(), 256);  // delivered as decoded
    EXPECT_TRUE(m_store.cachedIds().isEmpty());                  // but not kept

    m_store.clip("late", results.add(3));
    EXPECT_EQ(m_files.asked.count("late"), 2);
    m_files.answer("late", "/faces/late");
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 3; }));
    EXPECT_EQ(results.calls[2].second->frames[0].width(), 200);
    EXPECT_EQ(m_store.cachedIds(), QStringList{"late"});
}

TEST_F(FrameStoreTest, AFaceThatCannotBeFoundOrDecodedGivesNothingAndIsTriedAgain) {
    m_files.instant = true;
    for (const char* id : {"nobody", "broken"}) {
        SCOPED_TRACE(id);
        Results results;
        m_store.clip(id, results.add(1));
        m_store.clip(id, results.add(2));
        ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 2; }));
        EXPECT_FALSE(results.calls[0].second);
        EXPECT_FALSE(results.calls[1].second);
        m_store.clip(id, results.add(3));
        ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 3; }));
        EXPECT_EQ(m_files.asked.count(id), 2);
    }
    EXPECT_TRUE(m_store.cachedIds().isEmpty());
}

// A face decoded for the first time is shown from its first frame: it comes ahead of the whole
// clip to every request that asks for it, joiners included, and is neither cached nor given once
// the clip is.
// A face decoded for the first time is shown from its first frame: it comes ahead of the whole
// clip to every request that asks for it, joiners included, and is neither cached nor given once
// the clip is.
TEST(FrameStoreFirstFrameTest, TheFirstFrameComesAheadOfTheWholeClip) {
    FakeFiles files;
    FakeDecoder decoder;
    std::atomic<int> firstCount{0};
    std::atomic<bool> hold{false};  // keeps the whole decoding from finishing
    FrameStore store(
        files.fetch(),
        [&, decode = decoder.decode()](const QString& path, int pixelSize) {
            while (hold) std::this_thread::yield();
            return decode(path, pixelSize);
        },
        [&](const QString& path, int pixelSize) -> ClipPtr {
            ++firstCount;
            if (path.endsWith("broken")) return nullptr;
            auto clip = std::make_shared<Clip>();
            clip->frames.emplace_back(pixelSize / 2, pixelSize / 2, QImage::Format_ARGB32_Premultiplied);
            clip->durations.push_back(0.1);
            return clip;
        });
    // Tags 10+n are first frames, n whole clips.
    Results results;
    store.clip("idle", results.add(1), results.add(11));
    store.clip("idle", results.add(2));  // wants no first frame
    files.answer("idle", "/faces/idle");
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 3; }));
    EXPECT_EQ(decoder.count, 1);
    EXPECT_EQ(firstCount, 1);
    ASSERT_EQ(results.calls[0].first, 11);
    ASSERT_TRUE(results.calls[0].second);
    EXPECT_EQ(results.calls[0].second->frames.size(), 1u);
    EXPECT_EQ(results.calls[0].second->frames[0].width(), 128);
    EXPECT_EQ(results.calls[1].first, 1);
    EXPECT_EQ(results.calls[2].first, 2);
    EXPECT_EQ(results.calls[1].second->frames[0].width(), 256);
    EXPECT_EQ(store.cachedIds(), QStringList{"idle"});

    // Cached: the whole clip at once, no first frame.
    Results cached;
    store.clip("idle", cached.add(3), cached.add(13));
    ASSERT_EQ(cached.calls.size(), 1u);
    EXPECT_EQ(cached.calls[0].first, 3);

    // A request that joins after the first frame came gets it at once.
    hold = true;
    Results joined;
    store.clip("late", joined.add(1), joined.add(11));
    files.answer("late", "/faces/late");
    ASSERT_TRUE(waitUntil([&] { return !joined.calls.empty(); }));
    store.clip("late", joined.add(2), joined.add(12));
    ASSERT_EQ(joined.calls.size(), 2u);
    EXPECT_EQ(joined.calls[0].first, 11);
    EXPECT_EQ(joined.calls[1].first, 12);
    EXPECT_EQ(joined.calls[1].second, joined.calls[0].second);
    EXPECT_TRUE(store.cachedIds().indexOf("late") < 0) << "a first frame is not cached";
    hold = false;
    ASSERT_TRUE(waitUntil([&] { return joined.calls.size() == 4; }));
    EXPECT_EQ(joined.calls[2].first, 1);
    EXPECT_EQ(joined.calls[3].first, 2);

    // Nothing ahead of a face that does not decode, and nothing for no file at all.
    for (const char* id : {"broken", "nobody"}) {
        SCOPED_TRACE(id);
        Results failed;
        store.clip(id, failed.add(1), failed.add(11));
        files.answer(id, QString(id) == "nobody" ? std::nullopt : std::optional<QString>("/faces/broken"));
        ASSERT_TRUE(waitUntil([&] { return !failed.calls.empty(); }));
        ASSERT_EQ(failed.calls.size(), 1u);
        EXPECT_EQ(failed.calls[0].first, 1);
        EXPECT_FALSE(failed.calls[0].second);
    }
}

TEST(FrameStoreLifetimeTest, AnswersAfterTheStoreIsGoneAreDropped) {
    FakeFiles files;
    FakeDecoder decoder;
    Results results;
    auto store = std::make_unique<FrameStore>(files.fetch(), decoder.decode());
    store->clip("idle", results.add(1));
    store.reset();
    files.answer("idle", "/faces/idle");
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.calls.empty());
    EXPECT_EQ(decoder.count, 0);
}

// The real pieces: a face of the install tree, decoded by libwebp on the frames queue.
TEST(FrameStoreFilesTest, DecodesTheInstallTreesFaces) {
    std::string pattern = (fs::temp_directory_path() / "pippet-frames-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path emoji = root / "tree" / "share" / "pippet" / "emoji";
    fs::create_directories(emoji);
    fs::copy_file(PIPPET_SOURCE_DIR "/tests/app/ui/frames/data/delays.webp", emoji / "face.webp");
    std::ofstream(emoji / "broken.webp") << "not a picture";
    Bundle::overrideRootForTesting(root / "tree");
    Support::overrideDirForTesting(root / "data" / "Pippet");
    EmojiFiles::configure(Catalog{});

    FrameStore store;
    store.setPixelSize(32);
    Results results;
    store.clip("face", results.add(1));
    store.clip("broken", results.add(2));
    store.clip("nobody", results.add(3));
    ASSERT_TRUE(waitUntil([&] { return results.calls.size() == 3; }));
    std::sort(results.calls.begin(), results.calls.end());
    ASSERT_TRUE(results.calls[0].second);
    EXPECT_EQ(results.calls[0].second->frames.size(), 4u);
    EXPECT_EQ(results.calls[0].second->frames[0].size(), QSize(32, 24));
    EXPECT_FALSE(results.calls[1].second);
    EXPECT_FALSE(results.calls[2].second);

    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
}  // namespace pippet
