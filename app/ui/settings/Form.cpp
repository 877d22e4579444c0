// SPDX-License-Identifier: MIT
#include "settings/Form.h"

#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "common/Bundle.h"

namespace pippet {

// Stacks framed sections and their captions in one column inside a scroll area, and supplies the
// colours, captions and icons the panes share. Sections and footers are appended in call order,
// then finish() closes the column with a stretching spacer. After that, fill() moves the stretch
// between the spacer and one section, and spare() reads the spacer's height.
Form::Form(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 16, 20, 16);
    m_column->setSpacing(6);
    setWidget(content);
}

QFormLayout* Form::section(const QString& header) {
    // The first section gets no gap above it; later ones are set off from the footer or frame
    // before them.
    if (m_column->count() > 0) m_column->addSpacing(14);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, widget());
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        m_column->addWidget(title);
    }
    auto* group = new QFrame(widget());
    group->setFrameShape(QFrame::StyledPanel);
    group->setAutoFillBackground(true);
    group->setBackgroundRole(QPalette::Base);
    auto* rows = new QFormLayout(group);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setVerticalSpacing(10);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    rows->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_column->addWidget(group);
    return rows;
}

QLabel* Form::footer(const QString& text) {
    QLabel* label = caption(text, widget());
    label->setContentsMargins(4, 0, 4, 0);
    m_column->addWidget(label);
    return label;
}

// Call it once, after the last section and footer: the spacer must be the column's last item, and
// the labels aligned are those that exist by now.
void Form::finish() {
    m_end = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addSpacerItem(m_end);
    m_column->setStretch(m_column->count() - 1, 1);
    for (QLabel* label : widget()->findChildren<QLabel*>()) alignWithLayout(*label);
}

// The spacer's stretch is the state: 1 after finish(), 0 while a section has the space. With it at
// 1, fill(rows, true) gives the frame 1 and the spacer 0, and a repeated call returns early. One
// section holds the space at a time, so turn it off there before giving it to another.
void Form::fill(QFormLayout& rows, bool on) {
    if (!m_end) return;
    const int end = m_column->indexOf(m_end);
    if ((m_column->stretch(end) == 0) == on) return;
    m_column->setStretchFactor(rows.parentWidget(), on ? 1 : 0);
    m_column->setStretch(end, on ? 0 : 1);
    m_end->changeSize(0, 0, QSizePolicy::Minimum, on ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // changeSize() alone does not make the layout measure again.
    m_column->invalidate();
}

int Form::spare() const {
    return m_end ? m_end->geometry().height() : 0;
}

QColor Form::secondary(const QPalette& palette) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.62);
    return color;
}

QLabel* Form::caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.88);
    label->setFont(font);
    setTextColor(*label, secondary(label->palette()));
    return label;
}

// Resolves leading and trailing to a real side: in a right-to-left window AlignLeft becomes
// AlignRight. AlignAbsolute then keeps Qt from mirroring it again, and makes a second call return
// early.
void Form::alignWithLayout(QLabel& label) {
    const Qt::Alignment alignment = label.alignment();
    if (alignment & Qt::AlignAbsolute) return;
    const Qt::Alignment side =
        QStyle::visualAlignment(label.layoutDirection(), alignment & Qt::AlignHorizontal_Mask);
    label.setAlignment((alignment & ~Qt::AlignHorizontal_Mask) | side | Qt::AlignAbsolute);
}

void Form::setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

// A missing or unreadable file gives an empty icon. For size 18 the icon holds pixmaps of 18 and
// 36 pixels; the second has a pixel ratio of 2, so it takes the same room on a dense screen.
QIcon Form::symbol(const QString& name, const QColor& color, int size) {
    const QString path =
        QString::fromStdString(Bundle::resource("icons/" + name.toStdString() + ".svg").string());
    if (!QFile::exists(path)) return {};
    QSvgRenderer svg(path);
    if (!svg.isValid()) return {};
    QIcon icon;
    for (const int scale : {1, 2}) {
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, image.width(), image.height()));
        // SourceIn keeps the drawing's alpha and replaces its colours, so the shape ends up
        // entirely in `color`, smooth edges included.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace pippet
