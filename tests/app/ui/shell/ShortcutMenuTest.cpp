// SPDX-License-Identifier: MIT
#include <QAction>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMap>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyleOptionMenuItem>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/ShortcutMenu.h"

namespace pippet {
namespace {

// Keeps what the menu hands the style for each item it draws.
class DrawnItems : public QProxyStyle {
public:
    struct Item {
        QString text;
        Qt::LayoutDirection direction;
    };
    // Items in the order they are painted. The test matches them by index to its cases, so this
    // relies on the menu drawing its actions in the order they were added, once each.
    std::vector<Item> items;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The recording only listens in: the call still goes on to QProxyStyle, so the menu paints
        // as usual. drawControl is const in QStyle, hence the cast to append.
        if (element == CE_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                const_cast<DrawnItems*>(this)->items.push_back({item->text, item->direction});
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The printable characters of `text` from left to right as laid out in `direction`.
QString leftToRight(const QString& text, Qt::LayoutDirection direction, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignTop));
    QTextOption option = layout.textOption();
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    // A single line with no width set, so nothing wraps and a glyph's x position alone decides its
    // place.
    layout.createLine();
    layout.endLayout();
    // Mixed-direction text can split into several glyph runs, so glyphs from all of them are
    // collected with their x positions first and ordered afterwards.
    std::vector<std::pair<qreal, QChar>> placed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Each character of the text draws as a glyph of its own: tell them apart by glyph index.
        QMap<quint32, QChar> characters;
        // isPrint drops invisible formatting characters such as direction marks, so they never
        // reach the result. The map is rebuilt for each run because glyph indexes only have
        // meaning within that run's font.
        for (const QChar c : text)
            if (c.isPrint())
                for (const quint32 glyph : run.rawFont().glyphIndexesForString(QString(c)))
                    characters.insert(glyph, c);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (characters.contains(glyphs[i])) placed.push_back({positions[i].x(), characters[glyphs[i]]});
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString shown;
    for (const auto& [x, c] : placed) shown += c;
    return shown;
}

TEST(ShortcutMenuTest, KeyNamesReadLeftToRightInARightToLeftMenu) {
    struct Case {
        const char* title;
        QKeySequence key;
        const char* shown;
    };
    // Keys ending in punctuation are the telling ones: laid out right to left with nothing to hold
    // the order, "Ctrl+," would show as ",+Ctrl", while "Ctrl+Q" ends in a letter and stays as it
    // is. The last case has a Latin title in the same right-to-left menu.
    const Case cases[] = {
        {"الإعدادات…", QKeySequence(Qt::CTRL | Qt::Key_Comma), "Ctrl+,"},
        {"إنهاء Pippet", QKeySequence(Qt::CTRL | Qt::Key_Q), "Ctrl+Q"},
        {"Settings…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period), "Ctrl+Shift+."},
    };
    // Declared before the menu so that it outlives it: setStyle does not take ownership.
    DrawnItems style;
    ShortcutMenu menu;
    menu.setStyle(&style);
    menu.setLayoutDirection(Qt::RightToLeft);
    for (const Case& c : cases) menu.addAction(QString::fromUtf8(c.title))->setShortcut(c.key);
    // Rendering into a pixmap makes the menu paint without being shown, and that fills
    // style.items.
    menu.grab();

    ASSERT_EQ(style.items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DrawnItems::Item& item = style.items[i];
        EXPECT_EQ(item.direction, Qt::RightToLeft);
        // The style gets title and keys in one string, parted by a tab. Without a tab indexOf
        // gives -1, and mid(0) would then take the title for keys.
        const qsizetype tab = item.text.indexOf(u'\t');
        ASSERT_GE(tab, 0) << cases[i].shown;
        const QString keys = item.text.mid(tab + 1);
        EXPECT_EQ(leftToRight(keys, item.direction, menu.font()).toStdString(), cases[i].shown);
        // Whatever keeps the order draws nothing itself.
        const QFontMetricsF metrics(menu.font());
        EXPECT_NEAR(metrics.horizontalAdvance(keys), metrics.horizontalAdvance(QLatin1String(cases[i].shown)),
                    0.5);
        // The item keeps its real shortcut and title.
        EXPECT_EQ(menu.actions()[qsizetype(i)]->shortcut(), cases[i].key);
        EXPECT_EQ(item.text.left(tab), QString::fromUtf8(cases[i].title));
    }
}

}  // namespace
}  // namespace pippet
