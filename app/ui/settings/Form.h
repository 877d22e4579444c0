// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QIcon>
#include <QScrollArea>
#include <QString>

class QFormLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace pippet {

// A pane's grouped form: sections one under another, each a framed group of labelled rows with an
// optional header above and a caption-sized footer below, scrolling when the window is small.
class Form : public QScrollArea {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);

    // A new section; its rows go into the returned layout.
    QFormLayout* section(const QString& header = {});
    // The footer of the last section.
    QLabel* footer(const QString& text);
    // Ends the column: what follows the last section is empty space.
    void finish();
    // Whether the section of `rows` takes the height the window leaves free below the last section,
    // instead of that height staying empty. After finish().
    void fill(QFormLayout& rows, bool on);
    // The height left free below the last section, as the column is laid out now.
    int spare() const;

    // Secondary text: the window text, faded.
    static QColor secondary(const QPalette& palette);
    // Warnings and failures.
    static QColor orange() { return QColor(0xe0, 0x7b, 0x16); }
    static QColor green() { return QColor(0x2e, 0xa0, 0x43); }
    // A small secondary text that wraps.
    static QLabel* caption(const QString& text, QWidget* parent = nullptr);
    // Lines the label's text up with the window's leading (or trailing) edge. A label otherwise
    // takes its sides from its own text, so a Latin text ("Claude Code", "1.4") in a right-to-left
    // window stands on the left.
    static void alignWithLayout(QLabel& label);
    static void setTextColor(QWidget& widget, const QColor& color);
    // A symbol of the install tree's icons ("mic", "terminal") drawn in `color`.
    static QIcon symbol(const QString& name, const QColor& color, int size = 18);

private:
    QVBoxLayout* m_column;
    QSpacerItem* m_end = nullptr;  // the empty space after the last section
};

}  // namespace pippet
