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

}  // namespace

ClipboardContents QtClipboard::save() const {
    ClipboardContents result;
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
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

void QtClipboard::setText(const QString& text) {
    if (QClipboard* board = clipboard()) board->setText(text, QClipboard::Clipboard);
}

void QtClipboard::restore(const ClipboardContents& contents) {
    QClipboard* board = clipboard();
    if (!board) return;
    if (contents.empty()) {
        board->clear(QClipboard::Clipboard);
        return;
    }
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : contents) {
        if (format == QLatin1String(qtImage))
            data->setImageData(QImage::fromData(bytes, "PNG"));
        else
            data->setData(format, bytes);
    }
    board->setMimeData(data, QClipboard::Clipboard);
}

bool QtClipboard::holdsOwnText(const QString& text) const {
    QClipboard* board = clipboard();
    return board && board->ownsClipboard() && board->text(QClipboard::Clipboard) == text;
}

}  // namespace pippet
