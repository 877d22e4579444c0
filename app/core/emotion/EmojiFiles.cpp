// SPDX-License-Identifier: MIT
#include "emotion/EmojiFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/Bundle.h"
#include "common/QtScheduler.h"
#include "common/Scheduler.h"
#include "common/SerialQueue.h"
#include "common/UrlPolicy.h"
#include "shared/Catalog.h"
#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace {

// Finds the image file for a face id and, when an icon server is set, downloads missing ones into
// a cache folder. Lookups try the shipped faces, the shipped pictures and then the cache; a miss
// goes to download(), whose bytes pass through a writer queue that checks and stores them before
// the completion gets the path. Settings and file names sit in one table behind a mutex, while the
// network objects stay on the main thread without a lock. Until configure() has run, only shipped
// faces can be found.
struct Table {
    // Guards the fields below. File and network work happens on copies, after the lock is
    // released.
    std::mutex mutex;
    QHash<QString, QString> iconFiles;
    std::filesystem::path cacheDir;
    bool serverRead = false;   // PIPPET_ICON_SERVER is read once, on the first use
    std::optional<QUrl> server;  // none: icons come from the install tree and the cache only
    // Empty means looksLikeImage() is used.
    EmojiFiles::ImageCheck check;
    // Not owned; null selects the fallback scheduler in Network.
    Scheduler* scheduler = nullptr;
};

// A function-local static is built on first use, and the language makes that safe between threads.
Table& table() {
    static Table instance;
    return instance;
}

// The network pieces: made on the first download, on the main thread, and used only there. The
// manager and the fallback scheduler are children of the application object and go with it.
struct Network {
    QNetworkAccessManager* manager = nullptr;
    QtScheduler* scheduler = nullptr;
    std::unique_ptr<SerialQueue> writer;  // checks and writes downloaded files
};

Network* network = nullptr;

// Runs while the application object is being destroyed. Deleting the writer finishes its queued
// writes and joins its thread; resetting the pointer lets a later application object start afresh.
void dropNetwork() {
    delete network;
    network = nullptr;
}

// Returns null without an application object, which download() reports as a failure.
Network* networkOnce() {
    if (network) return network;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    network = new Network;
    network->manager = new QNetworkAccessManager(app);
    network->scheduler = new QtScheduler(app);
    network->writer = std::make_unique<SerialQueue>(QStringLiteral("pippet.icons"));
    qAddPostRoutine(dropNetwork);
    return network;
}

std::filesystem::path toPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// The error_code overload makes a missing or unreadable path plain false instead of an exception.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Scheme, host and port only: the path is always "/emoji/".
QUrl serverOnly(const QUrl& url) {
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    return server;
}

// Returns a copy, because a reference into the hash would be valid only under the lock.
std::optional<QString> iconFile(const QString& id) {
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    const auto found = state.iconFiles.constFind(id);
    if (found == state.iconFiles.cend()) return std::nullopt;
    return *found;
}

// One icon download; whichever of the reply, the size cap and the time-out ends it first answers.
struct Download {
    EmojiFiles::Completion done;
    Scheduler::Handle timer;
    // Becomes null by itself when the reply is deleted, so finish() cannot abort a dead object.
    QPointer<QNetworkReply> reply;
    bool finished = false;

    void finish(const std::optional<QString>& location) {
        if (finished) return;
        // Must be set before abort(), which makes the reply emit finished() and so re-enters the
        // handler in download(); the flag turns that handler away.
        finished = true;
        timer.cancel();
        if (reply) reply->abort();
        // Moved out so that the callback and what it captured are released on return, even if the
        // job lives on. It runs last because it may start the next download.
        const auto callback = std::move(done);
        if (callback) callback(location);
    }
};

// Checks the answer and writes it; runs on the writer queue.
std::optional<QString> store(const QByteArray& data, const std::filesystem::path& target,
                             const EmojiFiles::ImageCheck& check) {
    // Rejected data returns before the write and never reaches the cache.
    if (!check(data)) return std::nullopt;
    writeFileAtomically(target, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    if (!isRegularFile(target)) return std::nullopt;
    return fromPath(target);
}

// A download that cannot start calls `done` before this returns; otherwise the answer comes later.
void download(const QString& file, double timeoutSeconds, EmojiFiles::Completion done) {
    // No server configured: nothing is asked of any host.
    const std::optional<QUrl> base = EmojiFiles::iconBase();
    if (!base) {
        if (done) done(std::nullopt);
        return;
    }
    Network* net = networkOnce();
    QUrl url = *base;
    // Percent-encoding keeps the name a single path segment: "a?b.webp" is requested as
    // "a%3Fb.webp" and does not begin a query.
    url.setPath(url.path(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(file)),
                QUrl::StrictMode);
    std::filesystem::path target;
    EmojiFiles::ImageCheck check;
    Scheduler* scheduler = nullptr;
    {
        // Copied together under the lock, since the request and the writer queue use these values
        // long after a setter may have changed the table.
        Table& state = table();
        const std::lock_guard lock(state.mutex);
        target = state.cacheDir.empty() ? std::filesystem::path() : state.cacheDir / toPath(file);
        check = state.check ? state.check : EmojiFiles::looksLikeImage;
        scheduler = state.scheduler;
    }
    if (!net || !url.isValid() || target.empty()) {
        if (done) done(std::nullopt);
        return;
    }
    if (!scheduler) scheduler = net->scheduler;

    QNetworkRequest request(url);
    // Neither reads nor fills Qt's own network cache; the cache folder is the only store.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects may move to another host but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    // The finished handler keeps the job alive, while the timer and the size checks hold weak
    // references. The job owns the timer's handle, so a strong reference in the timer's callback
    // would form a cycle.
    auto job = std::make_shared<Download>();
    job->done = std::move(done);
    QNetworkReply* reply = net->manager->get(request);
    job->reply = reply;

    const std::weak_ptr<Download> weak = job;
    // A negative time-out counts as zero, and 2.5 seconds becomes 2500 ms.
    const auto timeout = std::chrono::milliseconds(std::llround(std::max(0.0, timeoutSeconds) * 1000.0));
    job->timer = scheduler->after(timeout, [weak] {
        if (const auto running = weak.lock()) running->finish(std::nullopt);
    });

    // Applied twice: to the announced length, which can end the request before the body arrives,
    // and to the bytes received, for answers that announce no length or a wrong one. Exactly
    // maxDownloadBytes still passes.
    const auto oversized = [weak](qint64 size) {
        if (size <= EmojiFiles::maxDownloadBytes) return;
        if (const auto running = weak.lock()) running->finish(std::nullopt);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, oversized] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known) oversized(length);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [oversized](qint64 received, qint64) { oversized(received); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [job, reply, target, check, net] {
        // Deferred, because the reply is still emitting the signal that runs this handler.
        reply->deleteLater();
        // The time-out or the size cap has already answered, and its abort() led here.
        if (job->finished) return;
        job->timer.cancel();  // the request has ended; the write below is not timed
        // The reply has ended, so finish() must not abort it.
        job->reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An error or a status other than 200 yields empty data and shares the failure path below.
        QByteArray data =
            reply->error() == QNetworkReply::NoError && status == 200 ? reply->readAll() : QByteArray();
        if (data.isEmpty() || data.size() > EmojiFiles::maxDownloadBytes) {
            job->finish(std::nullopt);
            return;
        }
        // Checking and writing leave the main thread; the result returns through its event loop,
        // and the captured job carries the completion until then.
        net->writer->async([data = std::move(data), target, check] { return store(data, target, check); },
                           [job](std::optional<QString> location) { job->finish(location); });
    });
}

// Downloads the first entry that still needs it, then goes on with the rest once it has ended.
void prefetchNext(const std::shared_ptr<std::deque<QString>>& work) {
    while (!work->empty()) {
        const QString id = work->front();
        work->pop_front();
        // Checked again, since the file may have arrived in the meantime: an id listed twice is
        // downloaded once if the first attempt succeeds.
        if (EmojiFiles::local(id)) continue;
        const auto file = iconFile(id);
        if (!file) continue;
        // The result is ignored, so a failed icon does not hold up the rest. Returning here keeps
        // it to one download at a time per list.
        download(*file, EmojiFiles::prefetchTimeout,
                 [work](const std::optional<QString>&) { prefetchNext(work); });
        return;
    }
}

}  // namespace

void EmojiFiles::configure(const Catalog& catalog) {
    // Built before the lock is taken and then moved in whole, so other threads see either the old
    // names or the new ones.
    QHash<QString, QString> files;
    if (catalog.icons) {
        for (const auto& icon : *catalog.icons) {
            const QString file = QString::fromStdString(icon.file);
            // A catalogue name must never reach outside the cache folder.
            if (!isSafeName(file)) continue;
            files.insert(QString::fromStdString(icon.id), file);
        }
    }
    const std::filesystem::path dir = Support::dir() / "emoji-cache";
    {
        Table& state = table();
        const std::lock_guard lock(state.mutex);
        state.iconFiles = std::move(files);
        state.cacheDir = dir;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);  // a failure shows up as failed downloads
}

std::optional<QString> EmojiFiles::local(const QString& id) {
    // The id becomes part of a path below, so it has to pass the same test as catalogue file
    // names.
    if (!isSafeName(id)) return std::nullopt;
    const auto face = Bundle::resources() / "emoji" / toPath(id + QStringLiteral(".webp"));
    if (isRegularFile(face)) return fromPath(face);
    const auto file = iconFile(id);
    if (!file) return std::nullopt;
    const auto shipped = Bundle::resources() / "pictures" / toPath(*file);
    if (isRegularFile(shipped)) return fromPath(shipped);
    std::filesystem::path dir;
    {
        Table& state = table();
        const std::lock_guard lock(state.mutex);
        dir = state.cacheDir;
    }
    if (dir.empty()) return std::nullopt;
    const auto cached = dir / toPath(*file);
    if (isRegularFile(cached)) return fromPath(cached);
    return std::nullopt;
}

// A local file or an unknown id answers during the call, a started download only later; callers
// must cope with both.
void EmojiFiles::fetch(const QString& id, double timeoutSeconds, Completion completion) {
    if (const auto found = local(id)) {
        if (completion) completion(found);
        return;
    }
    const auto file = iconFile(id);
    if (!file) {
        if (completion) completion(std::nullopt);
        return;
    }
    download(*file, timeoutSeconds, std::move(completion));
}

void EmojiFiles::prefetch(const QStringList& ids) {
    // Without a server every download would fail, so the list is not even searched.
    if (!iconBase()) return;
    auto work = std::make_shared<std::deque<QString>>();
    for (const QString& id : ids)
        if (!local(id) && iconFile(id)) work->push_back(id);
    prefetchNext(work);
}

std::optional<QUrl> EmojiFiles::iconBase() {
    std::optional<QUrl> server;
    {
        Table& state = table();
        const std::lock_guard lock(state.mutex);
        // setIconServer() and clearIconServer() set this flag too, so the environment cannot
        // override their choice later.
        if (!state.serverRead) {
            state.serverRead = true;
            const QUrl fromEnvironment(QString::fromUtf8(qgetenv("PIPPET_ICON_SERVER")), QUrl::StrictMode);
            // An unset variable gives a URL without a host, which is refused and leaves no server.
            if (isAllowedServiceUrl(fromEnvironment)) state.server = serverOnly(fromEnvironment);
        }
        server = state.server;
    }
    // Set on the local copy; the stored server keeps no path.
    if (server) server->setPath(QStringLiteral("/emoji/"));
    return server;
}

QString EmojiFiles::cacheDir() {
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    return fromPath(state.cacheDir);
}

bool EmojiFiles::setIconServer(const QUrl& server) {
    if (!isAllowedServiceUrl(server)) return false;
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    state.serverRead = true;
    state.server = serverOnly(server);
    return true;
}

void EmojiFiles::clearIconServer() {
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    // Counts as read, so the environment cannot bring a server back.
    state.serverRead = true;
    state.server.reset();
}

void EmojiFiles::setImageCheck(ImageCheck check) {
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    state.check = std::move(check);
}

// The table keeps only the pointer, so the scheduler must stay alive while set. Downloads already
// running keep the timer they started with.
void EmojiFiles::setScheduler(Scheduler* scheduler) {
    Table& state = table();
    const std::lock_guard lock(state.mutex);
    state.scheduler = scheduler;
}

// Refuses a doubtful name outright instead of repairing it: "a/b", ".x" and "a..b" fail, "a.b"
// passes. Control characters fail too.
bool EmojiFiles::isSafeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

// Looks only at the WebP container header: "RIFF" in bytes 0 to 3 and "WEBP" in bytes 8 to 11,
// hence the minimum of 12. The size field between them is not compared, and nothing is decoded.
bool EmojiFiles::looksLikeImage(const QByteArray& data) {
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP";
}

}  // namespace pippet
