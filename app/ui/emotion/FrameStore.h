// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/SerialQueue.h"
#include "emotion/Clip.h"

namespace pippet {

// Turns a face id into a clip at the size the widgets draw at. Files come from EmojiFiles; decoding
// runs on the serial queue "pippet.frames"; the most recently used clips are kept (six, or as many
// as a memory budget holds), a clip that left them is taken back while a widget still shows it, and
// every request for a face that is being
// decoded shares that one decoding. A face that is not cached can
// be shown from its first frame, decoded ahead of the rest, while the whole clip decodes. The
// application has one store, handed to every session widget. Main thread only.
class FrameStore : public QObject {
    Q_OBJECT

public:
    // Receives the clip, or nullptr when the face cannot be found, fetched or decoded.
    using Completion = std::function<void(const ClipPtr& clip)>;
    // Gives the file of a face (or nothing) on the main thread, at once or later.
    using Fetch = std::function<void(const QString& id, double timeoutSeconds,
                                     std::function<void(const std::optional<QString>& location)> done)>;
    // Runs on the decoding queue.
    using Decode = std::function<ClipPtr(const QString& path, int pixelSize)>;

    static constexpr int limit = 6;
    // The application's budget for cached clips, by the size faces are decoded at. At 1x (128
    // pixels and below) it holds every face resting widgets cycle through, the night faces
    // included (14 faces, 62 MB), so none is decoded twice; larger clips get 48 MB, two at 2x,
    // which keeps the whole application within its memory target.
    static constexpr qint64 defaultMemoryBudget(int pixelSize) {
        return pixelSize <= 128 ? 64LL << 20 : 48LL << 20;
    }
    static constexpr int defaultPixelSize = 256;
    static constexpr double fetchTimeout = 3.0;

    // Files from EmojiFiles, decoded by FrameDecoder; also makes EmojiFiles check downloaded icons
    // with the real decoder.
    explicit FrameStore(QObject* parent = nullptr);
    // Without `decodeFirst` no first frames are given ahead.
    FrameStore(Fetch fetch, Decode decode, QObject* parent = nullptr);
    FrameStore(Fetch fetch, Decode decode, Decode decodeFirst, QObject* parent = nullptr);
    ~FrameStore() override;

    // A cached clip is given before this returns; anything else later, from the event loop. Waiting
    // completions are called in the order the requests came. `first`, when set, may receive a
    // one-frame clip of the face's first frame before `completion` gets the whole clip (never when
    // the clip is cached, never after the completion); that clip is not cached.
    void clip(const QString& id, Completion completion, Completion first = {});

    // The longer side of decoded frames, in pixels. A new size empties the cache; decodings under
    // way still answer their requests but are not kept. The last caller wins.
    void setPixelSize(int pixelSize);
    int pixelSize() const { return m_pixelSize; }

    // The cached ids, least recently used first.
    QStringList cachedIds() const { return m_order; }

    // Keeps as many clips as take at most this many bytes of pixels together, and always the most
    // recently used one; 0 (the default but for the application's store) keeps exactly `limit`.
    void setMemoryBudget(qint64 bytes) {
        m_memoryBudget = bytes;
        m_defaultBudget = false;
    }

    // The faces resting widgets cycle through (idle, idle fun, night, sleep): over the limit every
    // other clip leaves first, so that a desktop of idle widgets decodes each of them once however
    // much work came in between.
    void setResting(const QStringList& ids) { m_resting = QSet<QString>(ids.begin(), ids.end()); }

signals:
    // A whole clip was decoded (not taken from the cache), whether or not it is kept.
    void clipDecoded(const QString& id);

private:
    struct Pending {
        std::vector<Completion> completions;
        std::vector<Completion> firsts;
        ClipPtr first;  // the first frame, once decoded
    };

    void deliver(const QString& id, int pixelSize, const ClipPtr& clip);
    void deliverFirst(const QString& id, const ClipPtr& clip);
    void touch(const QString& id);

    Fetch m_fetch;
    Decode m_decode;
    Decode m_decodeFirst;
    QHash<QString, ClipPtr> m_cache;
    QStringList m_order;
    QSet<QString> m_resting;
    // Clips that left the cache but may still be on screen: while any view holds one, a request
    // takes it back instead of decoding the file again. Costs no memory of its own.
    QHash<QString, std::weak_ptr<const Clip>> m_evicted;
    QHash<QString, Pending> m_pending;
    int m_pixelSize = defaultPixelSize;
    qint64 m_memoryBudget = 0;
    bool m_defaultBudget = false;  // the budget follows the pixel size (the application's store)
    qint64 m_cachedBytes = 0;
    // Last: destroyed first, so the worker has stopped before anything it was given goes.
    SerialQueue m_queue;
};

}  // namespace pippet
