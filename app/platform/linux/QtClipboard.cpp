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


}  // namespace

ClipboardContents QtClipboard::save() const {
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

void QtClipboard::setText(const QString& text) {
    if (QClipboard* board = clipboard()) board->setText(text, modeOf(m_selection));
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
    QClipboard* board = clipboard();
    const QClipboard::Mode mode = modeOf(m_selection);
    if (!board) return false;
    const bool owned = mode == QClipboard::Selection ? board->ownsSelection() : board->ownsClipboard();
    return owned && board->text(mode) == text;
}

}  // namespace pippet
