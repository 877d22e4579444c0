// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

namespace pippet {

// One symbol of the bundle (icons/<name>.svg, drawn in one colour), or without a name a ready
// picture, fitted into the item.
class SymbolItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY changed)

public:
    explicit SymbolItem(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    void paint(QPainter* painter) override;

    // The symbol's SVG with its colour filled in; empty when the bundle has no such symbol.
    static QByteArray svg(const QString& name, const QColor& color);

signals:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::black;
    QImage m_image;
};

}  // namespace pippet
