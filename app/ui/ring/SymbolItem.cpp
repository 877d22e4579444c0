// SPDX-License-Identifier: MIT
#include "ring/SymbolItem.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "common/Bundle.h"

namespace pippet {

SymbolItem::SymbolItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SymbolItem::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    emit changed();
    update();
}

void SymbolItem::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit changed();
    update();
}

void SymbolItem::setImage(const QImage& image) {
    m_image = image;
    emit changed();
    update();
}

QByteArray SymbolItem::svg(const QString& name, const QColor& color) {
    // Symbol files are tiny and few: read each once.
    static QHash<QString, QByteArray> files;
    auto found = files.find(name);
    if (found == files.end()) {
        QByteArray text;
        // Names come from the ring's own table; anything with a path in it is no symbol.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) {
            QFile file(QString::fromStdString(Bundle::resource("icons").string()) + QLatin1Char('/') + name +
                       QStringLiteral(".svg"));
            if (file.open(QIODevice::ReadOnly)) text = file.readAll();
        }
        found = files.insert(name, text);
    }
    QByteArray text = *found;
    text.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return text;
}

void SymbolItem::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture stands in for a symbol only where no symbol is named.
    if (m_name.isEmpty() && !m_image.isNull()) {
        painter->drawImage(bounds, m_image);
        return;
    }
    const QByteArray text = svg(m_name, m_color);
    if (text.isEmpty()) return;
    QSvgRenderer renderer(text);
    if (!renderer.isValid()) return;
    painter->setOpacity(m_color.alphaF());
    QSizeF size = renderer.defaultSize();
    size.scale(bounds.size(), Qt::KeepAspectRatio);
    renderer.render(painter, QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size));
}

}  // namespace pippet
