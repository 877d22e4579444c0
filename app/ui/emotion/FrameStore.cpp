// SPDX-License-Identifier: MIT
#include "emotion/FrameStore.h"

#include <QPointer>

#include <utility>

#include "emotion/EmojiFiles.h"
#include "emotion/FrameDecoder.h"

namespace pippet {

FrameStore::FrameStore(QObject* parent) : FrameStore(&EmojiFiles::fetch, &FrameDecoder::decodeFile, parent) {
    EmojiFiles::setImageCheck(&FrameDecoder::opensAsImage);
}

FrameStore::FrameStore(Fetch fetch, Decode decode, QObject* parent)
    : QObject(parent),
      m_fetch(std::move(fetch)),
      m_decode(std::move(decode)),
      m_queue(QStringLiteral("pippet.frames"), SerialQueue::Quality::UserInitiated) {}

FrameStore::~FrameStore() = default;

void FrameStore::clip(const QString& id, Completion completion) {
    if (const auto cached = m_cache.constFind(id); cached != m_cache.cend()) {
        const ClipPtr clip = *cached;
        touch(id);
        if (completion) completion(clip);
        return;
    }
    if (const auto pending = m_pending.find(id); pending != m_pending.end()) {
        pending->push_back(std::move(completion));
        return;
    }
    m_pending[id].push_back(std::move(completion));
    const int size = m_pixelSize;
    const QPointer<FrameStore> self(this);
    // Even "no file" goes through the queue: every answer comes later, so requests made meanwhile join.
    m_fetch(id, fetchTimeout, [self, id, size](const std::optional<QString>& location) {
        if (!self) return;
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
    m_cache.clear();
    m_order.clear();
}

void FrameStore::deliver(const QString& id, int pixelSize, const ClipPtr& decoded) {
    // The view relies on a clip having frames, one duration each.
    const ClipPtr clip =
        decoded && !decoded->frames.empty() && decoded->frames.size() == decoded->durations.size() ? decoded
                                                                                                   : nullptr;
    if (clip && pixelSize == m_pixelSize) {
        m_cache.insert(id, clip);
        touch(id);
    }
    const std::vector<Completion> waiting = m_pending.take(id);
    for (const Completion& completion : waiting)
        if (completion) completion(clip);
}

void FrameStore::touch(const QString& id) {
    m_order.removeAll(id);
    m_order.append(id);
    while (m_order.size() > limit) m_cache.remove(m_order.takeFirst());
}

}  // namespace pippet
