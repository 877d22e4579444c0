// SPDX-License-Identifier: MIT
#include "platform/linux/QtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace pippet {

namespace {

QClipboard* clipboard() {
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

QClipboard::Mode modeOf(QtClipboard::Selection selection) {
    return selection == QtClipboard::Selection::primary ? QClipboard::Selection : QClipboard::Clipboard;
}

// Set while this program reads what it offers itself: Qt hands it the offered data directly.
bool readingOwnOffer = false;

struct OwnRead {
    OwnRead() { readingOwnOffer = true; }
    ~OwnRead() { readingOwnOffer = false; }
    OwnRead(const OwnRead&) = delete;
    OwnRead& operator=(const OwnRead&) = delete;
};

// Text on offer that tells the first time another program takes it: Qt asks the data for its bytes
// only to answer a selection request (a request for the offered types asks for none).
class OfferedText final : public QMimeData {
public:
    OfferedText(const QString& text, std::function<void()> fetched) : m_fetched(std::move(fetched)) {
        setText(text);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!readingOwnOffer && m_fetched) {
            // Queued: the answer to the reader goes out first, and the work runs outside Qt's handler.
            QMetaObject::invokeMethod(qGuiApp, std::exchange(m_fetched, nullptr), Qt::QueuedConnection);
        }
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    mutable std::function<void()> m_fetched;
};

}  // namespace

ClipboardContents QtClipboard::save() const {
    const OwnRead own;
    ClipboardContents result;
    QClipboard* board = clipboard();
    const QClipboard::Mode mode = modeOf(m_selection);
    const QMimeData* data = board ? board->mimeData(mode) : nullptr;
    if (!data) return result;
    for (const QString& format : data->formats()) {
        if (format == QLatin1String(qtImage)) {
            // Qt keeps its own images as objects, not bytes.
            const QImage image = qvariant_cast<QImage>(data->imageData());
            QByteArray png;
            QBuffer buffer(&png);
            if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
                result.emplace_back(format, png);
            continue;
        }
        // Selection bookkeeping targets (TARGETS, TIMESTAMP, MULTIPLE) are no MIME types.
        if (!format.contains(u'/')) continue;
        const QByteArray bytes = data->data(format);
        if (!bytes.isNull()) result.emplace_back(format, bytes);
    }
    return result;
}

void QtClipboard::setText(const QString& text, std::function<void()> fetched) {
    if (QClipboard* board = clipboard())
        board->setMimeData(new OfferedText(text, std::move(fetched)), modeOf(m_selection));
}

void QtClipboard::restore(const ClipboardContents& contents) {
    QClipboard* board = clipboard();
    const QClipboard::Mode mode = modeOf(m_selection);
    if (!board) return;
    if (contents.empty()) {
        board->clear(mode);
        return;
    }
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : contents) {
        if (format == QLatin1String(qtImage))
            data->setImageData(QImage::fromData(bytes, "PNG"));
        else
            data->setData(format, bytes);
    }
    board->setMimeData(data, mode);
}

bool QtClipboard::holdsOwnText(const QString& text) const {
    const OwnRead own;
    QClipboard* board = clipboard();
    const QClipboard::Mode mode = modeOf(m_selection);
    if (!board) return false;
    const bool owned = mode == QClipboard::Selection ? board->ownsSelection() : board->ownsClipboard();
    return owned && board->text(mode) == text;
}

}  // namespace pippet
