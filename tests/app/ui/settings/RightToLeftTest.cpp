// SPDX-License-Identifier: MIT
// Arabic as it is laid out on screen: every Arabic text is a right-to-left paragraph, the commands,
// paths and file names inside it still read left to right, and in the settings window every
// pane's title and the version stand at the leading edge, on the right.
#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <map>

#include "SettingsFixture.h"
#include "i18n/L.h"
#include "i18n/Languages.h"
#include "settings/SettingsView.h"
#include "setup/Updater.h"

namespace pippet {
namespace {

// The English texts the string tables translate.
QStringList sources() {
    QFile file(QStringLiteral(PIPPET_SOURCE_DIR "/resources/translations/pippet_en.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList found;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
            found << xml.readElementText();
    return found;
}

// The paragraph direction a label gives its text: that of its first strong character.
Qt::LayoutDirection directionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool hasArabic(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter() && c.script() == QChar::Script_Arabic) return true;
    return false;
}

// The characters text[from, from + length) as they stand on screen from left to right, with
// `text` laid out on one line in its own direction, as a label draws it.
QString seen(const QString& text, qsizetype from, qsizetype length, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(directionOf(text));
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::multimap<qreal, QChar> placed;
    for (qsizetype i = from; i < from + length; ++i)
        for (const QGlyphRun& run : layout.glyphRuns(int(i), 1))
            if (!run.positions().isEmpty()) {
                placed.emplace(run.positions().first().x(), text[i]);
                break;
            }
    QString order;
    for (const auto& [x, c] : placed) order += c;
    return order;
}

// How `token`, which must be in `text`, reads on screen.
QString seen(const QString& text, const QString& token, const QFont& font) {
    const qsizetype at = text.indexOf(token);
    return at < 0 ? QStringLiteral("(missing)") : seen(text, at, token.size(), font);
}

// The horizontal extent of what is drawn in a widget, in its own coordinates.
std::pair<int, int> inkOf(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const qreal ratio = image.devicePixelRatio();
    return {int(left / ratio), int(right / ratio)};
}

class RightToLeftTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ASSERT_EQ(Languages::apply(QStringLiteral("ar")), QStringLiteral("ar"));
        ASSERT_TRUE(Languages::rightToLeft());
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }
    void TearDown() override {
        Languages::apply(QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        SettingsFixture::TearDown();
    }
};

TEST_F(RightToLeftTest, ArabicTextsReadRightToLeftAndWhatIsTypedOrNamedInThemLeftToRight) {
    const QFont font = QGuiApplication::font();
    const QStringList numbers(8, QStringLiteral("12"));
    QStringList faults;
    // A text that opens with a Latin name would be laid out left to right, its Arabic words in the
    // wrong order and against the wrong edge.
    for (const QString& source : sources()) {
        const QString text = L(source, numbers);
        if (hasArabic(text) && !text.isRightToLeft())
            faults << QStringLiteral("reads left to right: ") + text;
    }
    struct Case {
        const char* source;
        QStringList args;
        QStringList typed;  // as the user types or reads it elsewhere
    };
    const Case cases[] = {
        {"Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. Every session gets "
         "its own.",
         {},
         {"/pippet", "/pippet off"}},
        {"Run /pippet in a Claude Code session", {}, {"/pippet"}},
        {"New sessions and /clear get it at once; open sessions pick it up with the next message.",
         {},
         {"/clear"}},
        {"%@. Claude Code sessions cannot reach Pippet until it can write there. It tries again every few "
         "seconds.",
         {L(QStringLiteral("Pippet is not allowed to write to its data folder %@"),
            {QStringLiteral("/home/ana/.local/share/Pippet")})},
         {"/home/ana/.local/share/Pippet"}},
        {"Pippet cannot make its data folder %@: a file is in the way",
         {"/home/ana/.local/share/Pippet"},
         {"/home/ana/.local/share/Pippet"}},
        {"Pippet cannot write to its data folder %@: %@",
         {"/home/ana/.local/share/Pippet", "Too many levels of symbolic links"},
         {"/home/ana/.local/share/Pippet", "Too many levels of symbolic links"}},
        {"Update failed: %@", {"/bin/sh could not be started"}, {"/bin/sh could not be started"}},
        {"No recognition model installed: install the package pocketsphinx-en-us",
         {},
         {"pocketsphinx-en-us"}},
        {"Installed, but Claude Code's settings.json belongs to another user, so Pippet left it unchanged",
         {},
         {"settings.json"}},
    };
    for (const Case& c : cases) {
        const QString text = L(QString::fromUtf8(c.source), c.args);
        EXPECT_TRUE(hasArabic(text)) << c.source;
        for (const QString& typed : c.typed) {
            const QString shown = seen(text, typed, font);
            if (shown != typed)
                faults << typed + QStringLiteral(" shows as ") + shown + QStringLiteral(" in: ") + text;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(RightToLeftTest, EveryPaneLeadsFromTheRightWithItsCommandsReadingLeftToRight) {
    useUpdater(QStringLiteral("1.4.2"));
    SettingsView view(services());
    view.show();
    ASSERT_TRUE(view.isRightToLeft());
    QStringList faults;
    for (int row = 0; row < view.sidebar()->count(); ++row) {
        view.sidebar()->setCurrentRow(row);
        QWidget& pane = *view.pane();
        QLabel* title = child<QLabel>(view, "paneTitle");
        const auto [left, right] = inkOf(*title);
        if (left > right || left < title->width() / 2)
            faults << title->text() + QStringLiteral(": title not on the right");
        for (QLabel* label : pane.findChildren<QLabel*>())
            for (const QString& typed :
                 {QStringLiteral("/pippet off"), QStringLiteral("/pippet"), QStringLiteral("/clear")})
                if (label->text().contains(typed) && seen(label->text(), typed, label->font()) != typed)
                    faults << title->text() + QStringLiteral(": ") + typed + QStringLiteral(" shows as ") +
                                  seen(label->text(), typed, label->font());
    }
    // The version stands beside its name, not across the row from it.
    QLabel* version = child<QLabel>(*view.pane(), "version");
    const auto [left, right] = inkOf(*version);
    EXPECT_GT(left, version->width() / 2)
        << "version drawn from " << left << " to " << right << " of " << version->width();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

}  // namespace
}  // namespace pippet
