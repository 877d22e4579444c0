// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace pippet {

class Scheduler;
struct Catalog;

// Where the picture of a face or icon id is on this machine. Faces ship in the install tree's
// share/pippet/emoji/<id>.webp, the catalogue's icons in share/pippet/pictures/<file>. An icon that
// is not shipped is looked for in the data directory's "emoji-cache", and only then downloaded from
// the icon server (<server>/emoji/<file>) into that cache, when a server is configured: without one
// no host is ever asked.
//
// One process-wide table, filled by configure() at launch. Every operation is called on the main
// thread, and every completion runs there: at once when the answer is known, otherwise later from
// the event loop. Downloads and cache writes never block the main thread.
class EmojiFiles {
public:
    EmojiFiles() = delete;

    using Completion = std::function<void(const std::optional<QString>& location)>;
    // Whether downloaded bytes open as an image with at least one frame. Runs off the main thread.
    using ImageCheck = std::function<bool(const QByteArray& data)>;

    // The frame store's time-out for one face, and the prefetch's for each icon, in seconds.
    static constexpr double fetchTimeout = 3.0;
    static constexpr double prefetchTimeout = 30.0;
    // An answer larger than this is no icon: the download stops and nothing is kept.
    static constexpr qint64 maxDownloadBytes = 8 * 1024 * 1024;

    // Reads the catalogue's icons (id to file name; of two with the same id the later wins) and
    // creates the cache folder. An icon whose file name could leave the cache folder is left out.
    static void configure(const Catalog& catalog);

    // The install tree's face for the id, else its shipped picture, else the cached icon file;
    // nothing when none exists.
    static std::optional<QString> local(const QString& id);

    // Gives the image's location, downloading an icon that is not cached yet. A local file or an id
    // that is no icon is answered before fetch() returns; a download answers when it ends: the file
    // once written to the cache, or nothing on a time-out, a network error, a status other than 200,
    // an empty or oversized answer, or bytes that are no image. A failed download writes nothing.
    // Without an icon server an icon that is not on this machine gets nothing at once.
    static void fetch(const QString& id, double timeoutSeconds, Completion completion);

    // Downloads, one after another and in the background, the icons among `ids` that are not on
    // this machine yet. Nothing is reported.
    static void prefetch(const QStringList& ids);

    // "<server>/emoji/" of the server PIPPET_ICON_SERVER or setIconServer() names; nothing when
    // none is configured.
    static std::optional<QUrl> iconBase();
    // The data directory's "emoji-cache" as of the last configure().
    static QString cacheDir();

    // Scheme, host and port of the icon server: https, or plain http to this machine. False (and
    // no change) for anything else.
    static bool setIconServer(const QUrl& server);
    // No icon server from now on, whatever the environment says.
    static void clearIconServer();
    // The check downloads must pass; by default a look at the file's signature. The interface
    // library installs a real decoder.
    static void setImageCheck(ImageCheck check);
    // Time-outs run on this scheduler (tests use virtual time); by default Qt timers.
    static void setScheduler(Scheduler* scheduler);

    // A plain file name: not empty, no "/" or "..", not hidden, no control characters.
    static bool isSafeName(const QString& name);
    // WebP by its leading bytes: the only format of the shipped art and the icon server.
    static bool looksLikeImage(const QByteArray& data);
};

}  // namespace pippet
