// SPDX-License-Identifier: MIT
#include "emotion/FrameStore.h"

#include <QPointer>

#include <utility>

#include "emotion/EmojiFiles.h"
#include "emotion/FrameDecoder.h"

namespace pippet {

namespace {

qint64 pixelBytes(const ClipPtr& clip) {
    qint64 bytes = 0;
    if (clip)
        for (const QImage& frame : clip->frames) bytes += frame.sizeInBytes();
    return bytes;
}

}  // namespace

FrameStore::FrameStore(QObject* parent)
    : FrameStore(&EmojiFiles::fetch, &FrameDecoder::decodeFile, &FrameDecoder::decodeFirstFile, parent) {
    EmojiFiles::setImageCheck(&FrameDecoder::opensAsImage);
    m_memoryBudget = defaultMemoryBudget(m_pixelSize);
    m_defaultBudget = true;
}

FrameStore::FrameStore(Fetch fetch, Decode decode, QObject* parent)
    : FrameStore(std::move(fetch), std::move(decode), Decode(), parent) {}

FrameStore::FrameStore(Fetch fetch, Decode decode, Decode decodeFirst, QObject* parent)
    : QObject(parent),
      m_fetch(std::move(fetch)),
      m_decode(std::move(decode)),
      m_decodeFirst(std::move(decodeFirst)),
      m_queue(QStringLiteral("pippet.frames"), SerialQueue::Quality::UserInitiated) {}

FrameStore::~FrameStore() = default;

void FrameStore::clip(const QString& id, Completion completion, Completion first) {
    if (const auto cached = m_cache.constFind(id); cached != m_cache.cend()) {
        const ClipPtr clip = *cached;
        touch(id);
        if (completion) completion(clip);
        return;
    }
    if (const auto evicted = m_evicted.constFind(id); evicted != m_evicted.cend()) {
        if (const ClipPtr shown = evicted->lock()) {
            m_evicted.remove(id);
            m_cache.insert(id, shown);
            m_cachedBytes += pixelBytes(shown);
            touch(id);
            if (completion) completion(shown);
            return;
        }
        m_evicted.remove(id);
    }
    if (const auto pending = m_pending.find(id); pending != m_pending.end()) {
        pending->completions.push_back(std::move(completion));
        if (first && pending->first) {
            first(pending->first);
        } else if (first) {
            pending->firsts.push_back(std::move(first));
        }
        return;
    }
    Pending& pending = m_pending[id];
    pending.completions.push_back(std::move(completion));
    if (first) pending.firsts.push_back(std::move(first));
    const int size = m_pixelSize;
    const QPointer<FrameStore> self(this);
    // Even "no file" goes through the queue: every answer comes later, so requests made meanwhile join.
    m_fetch(id, fetchTimeout, [self, id, size](const std::optional<QString>& location) {
        if (!self) return;
        // The first frame costs a small part of the whole decoding: it goes first, on the same
        // queue, so that it always arrives before the whole clip.
        if (location && self->m_decodeFirst) {
            self->m_queue.async([decodeFirst = self->m_decodeFirst, path = *location,
                                 size] { return decodeFirst(path, size); },
                                [self, id](ClipPtr clip) {
                                    if (self) self->deliverFirst(id, clip);
                                });
        }
        self->m_queue.async([decode = self->m_decode, location,
                             size] { return location ? decode(*location, size) : ClipPtr(); },
                            [self, id, size](ClipPtr clip) {
                                if (self) self->deliver(id, size, clip);
                            });
    });
}

void FrameStore::setPixelSize(int pixelSize) {
    if (pixelSize == m_pixelSize) return;
    m_pixelSize = pixelSize;
    if (m_defaultBudget) m_memoryBudget = defaultMemoryBudget(pixelSize);
    m_cache.clear();
    m_order.clear();
    m_evicted.clear();
    m_cachedBytes = 0;
}

void FrameStore::deliver(const QString& id, int pixelSize, const ClipPtr& decoded) {
    // The view relies on a clip having frames, one duration each.
    const ClipPtr clip =
        decoded && !decoded->frames.empty() && decoded->frames.size() == decoded->durations.size() ? decoded
                                                                                                   : nullptr;
    if (clip && pixelSize == m_pixelSize) {
        m_cachedBytes += pixelBytes(clip) - pixelBytes(m_cache.value(id));
        m_cache.insert(id, clip);
        touch(id);
    }
    if (clip) emit clipDecoded(id);
    const Pending waiting = m_pending.take(id);
    for (const Completion& completion : waiting.completions)
        if (completion) completion(clip);
}

void FrameStore::deliverFirst(const QString& id, const ClipPtr& clip) {
    const auto pending = m_pending.find(id);
    if (pending == m_pending.end() || !clip || clip->frames.size() != 1 || clip->durations.size() != 1)
        return;
    pending->first = clip;
    const std::vector<Completion> firsts = std::exchange(pending->firsts, {});
    for (const Completion& first : firsts)
        if (first) first(clip);
}

void FrameStore::touch(const QString& id) {
    m_order.removeAll(id);
    m_order.append(id);
    // With a budget, it alone decides (the clip just used always stays): six clips of a 2x screen
    // would take 112 MB. Clips still on screen are taken back from m_evicted without decoding.
    const auto over = [this] {
        return m_memoryBudget > 0 ? m_order.size() > 1 && m_cachedBytes > m_memoryBudget
                                  : m_order.size() > limit;
    };
    while (over()) {
        // The least recently used clip that is not a resting face, else the least recently used.
        qsizetype victim = 0;
        for (qsizetype i = 0; i + 1 < m_order.size(); ++i) {
            if (!m_resting.contains(m_order[i])) {
                victim = i;
                break;
            }
        }
        const QString old = m_order.takeAt(victim);
        const ClipPtr clip = m_cache.take(old);
        m_cachedBytes -= pixelBytes(clip);
        m_evicted.insert(old, clip);
    }
    // Forget what no view holds any more.
    m_evicted.removeIf([](const auto& entry) { return entry.value().expired(); });
}

}  // namespace pippet
