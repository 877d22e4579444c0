// SPDX-License-Identifier: MIT
#include "app/StatusItem.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include "app/AppDelegate.h"
#include "app/AppMenus.h"
#include "common/Bundle.h"

namespace pippet {

namespace {

// The face glyph in black on transparent, `size` pixels square.
QImage glyph(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const char* name : {"icons/smiley.svg", "icons/face.smiling.svg"}) {
        const QString path = QString::fromStdString(Bundle::resource(name).string());
        if (!QFile::exists(path)) continue;
        QSvgRenderer svg(path);
        if (!svg.isValid()) continue;
        svg.render(&painter, QRectF(0, 0, size, size));
        return image;
    }
    // No picture in the install tree: draw the same face.
    const double unit = size / 16.0;
    painter.setPen(QPen(Qt::black, 1.3 * unit));
    painter.drawEllipse(QRectF(2 * unit, 2 * unit, 12 * unit, 12 * unit));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(6 * unit, 6.8 * unit), 0.9 * unit, 0.9 * unit);
    painter.drawEllipse(QPointF(10 * unit, 6.8 * unit), 0.9 * unit, 0.9 * unit);
    painter.setPen(QPen(Qt::black, 1.2 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    mouth.moveTo(5.2 * unit, 9.6 * unit);
    mouth.quadTo(8 * unit, 12.4 * unit, 10.8 * unit, 9.6 * unit);
    painter.drawPath(mouth);
    return image;
}

QImage tinted(const QImage& shape, const QColor& color) {
    QImage out = shape;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

}  // namespace

StatusItem::StatusItem(AppDelegate& app, QObject* parent) : QObject(parent), m_app(app) {
    m_trayIcon.setIcon(faceIcon());
    m_trayIcon.setToolTip(QStringLiteral("Pippet"));
    m_trayIcon.setContextMenu(&m_menu);
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { AppMenus::fillStatusMenu(m_menu, m_app); });
    // A left click opens the menu too, as the right click does.
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu.isVisible()) m_menu.popup(QCursor::pos());
    });
    m_trayIcon.show();
}

StatusItem::~StatusItem() {
    m_trayIcon.hide();
}

QIcon StatusItem::faceIcon() {
    // The glyph is an outline (ring, eyes, mouth): drawn dark over a light disc that fills the ring,
    // it reads on light and dark panels alike, where a halo round thin strokes would blur them.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf6, 0xf6, 0xf6));
        painter.drawEllipse(QPointF(size / 2.0, size / 2.0), 0.39 * size, 0.39 * size);
        painter.drawImage(QPoint(0, 0), tinted(glyph(size), QColor(0x26, 0x26, 0x26)));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace pippet
