// SPDX-License-Identifier: MIT
// The committed string tables: one per interface language, each translating every text the code
// marks (the English table lists them), with the same placeholders and nothing left empty.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "i18n/L.h"
#include "i18n/Languages.h"
#include "i18n/Translations.h"

namespace {

// PIPPET_SOURCE_DIR has to be a string literal, as the compiler joins it to the path that follows.
// The tests therefore read the tables in the source tree.
const QString tablesDir = QStringLiteral(PIPPET_SOURCE_DIR "/resources/translations");

struct Message {
    QString translation;
    QString type;  // "" when finished; "unfinished", "vanished", "obsolete"
};

// What readTable found in one file. Problems are gathered in errors and do not stop the reading,
// so one pass can report several.
struct Table {
    QString language;
    std::map<QString, Message> messages;  // by source text, in the one context
    QStringList errors;
};

// Reads one table without failing a test itself; callers decide what the errors mean. An
// unreadable file gives an empty language and no messages besides its error.
Table readTable(const QString& path) {
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.errors << QStringLiteral("cannot be read");
        return table;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    Message message;
    // atEnd also turns true after a parse error, so broken XML ends the loop too and is reported
    // below it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // This is a view into the reader, valid only until it reads on. Each branch compares it
        // first and calls readElementText afterwards.
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            table.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("source")) {
            // Kept until the translation element that follows, which completes the entry. A source
            // that has no translation element is not entered, and so shows up later as missing.
            source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // Both fields are overwritten for each entry, so a type such as "unfinished" does not
            // carry over to the next one.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            if (context != QLatin1String(pippet::translationContext))
                table.errors << QStringLiteral("a text outside the context \"Pippet\": ") + source;
            else if (!table.messages.emplace(source, message).second)
                table.errors << QStringLiteral("listed twice: ") + source;
        }
    }
    // Entries read before the error stay in the table.
    if (xml.hasError()) table.errors << QStringLiteral("not valid XML: ") + xml.errorString();
    return table;
}

// The placeholders L fills, as (argument, conversion): "%@ and %2$d" gives {1@, 2d}. Sequential
// and numbered ones name the same arguments, so a translation may reorder them.
std::multiset<QString> placeholders(const QString& text) {
    // "%%" comes first so that an escaped percent sign is consumed whole: in "%%d" the "d" is
    // plain text, not a placeholder.
    static const QRegularExpression form(QStringLiteral("%%|%(?:([1-9][0-9]*)\\$)?(@|lld|ld|d)"));
    // A multiset, because repeats count: "%1$@ von %1$@" gives {1@, 1@}, which differs from the
    // {1@, 2@} of "%@ of %@".
    std::multiset<QString> found;
    int next = 1;
    for (const auto& match : form.globalMatch(text)) {
        if (match.captured(0) == QLatin1String("%%")) continue;
        // Only unnumbered placeholders advance the counter; a numbered one names its argument
        // itself.
        const int argument = match.captured(1).isEmpty() ? next++ : match.captured(1).toInt();
        // The conversion is part of the entry, so %lld and %d for the same argument count as
        // different.
        found.insert(QString::number(argument) + match.captured(2));
    }
    return found;
}

// Chinese and Japanese full-width punctuation carries its own spacing.
bool endsWide(const QString& text) {
    // back() needs at least one character.
    if (text.isEmpty()) return false;
    const char16_t last = text.back().unicode();
    // The two ranges are CJK symbols and punctuation, with U+3002 (the ideographic full stop), and
    // the half-width and full-width forms, with U+FF1A (the full-width colon).
    return (last >= 0x3000 && last <= 0x303F) || (last >= 0xFF00 && last <= 0xFFEF);
}

// What a translator must mend in one entry; "" when nothing.
QString fault(const QString& source, const Message& message) {
    // The checks run from coarse to fine and the first hit is returned, so an entry gets one fault
    // at a time. A marked entry is reported even if its text is complete.
    if (!message.type.isEmpty()) return QStringLiteral("marked ") + message.type;
    // This must stay ahead of the edge checks, which call back() and front() on the translation.
    // The source has to be non-empty too.
    if (message.translation.trimmed().isEmpty()) return QStringLiteral("empty");
    if (placeholders(message.translation) != placeholders(source)) return QStringLiteral("placeholders differ");
    // Texts that are joined to others ("Voice failed: " + reason) keep their edges.
    const bool sourceSpace = source.back().isSpace();
    const bool translationSpace = message.translation.back().isSpace();
    // The exemption works one way only. "Voice failed: " may become a text that ends in a
    // full-width colon without a space, but a translation that adds a space the source lacks is
    // still a fault.
    if (sourceSpace != translationSpace && !(sourceSpace && endsWide(message.translation)))
        return QStringLiteral("trailing space differs");
    // No such exemption at the front: leading space has to match in both directions.
    if (source.front().isSpace() != message.translation.front().isSpace())
        return QStringLiteral("leading space differs");
    return {};
}

// Compares three lists that have to agree: the interface languages, the files on disk and the
// tables the program reports as available. Adding a language means changing all of them.
TEST(TranslationFiles, OneTablePerInterfaceLanguageCompiledIntoTheProgram) {
    QStringList expected;
    for (const auto& language : pippet::Languages::interfaceLanguages()) {
        const QString table = pippet::Languages::tableFor(language.code);
        // Stops here, because an empty name would go on to look for "pippet_.ts" and hide the real
        // cause.
        ASSERT_FALSE(table.isEmpty()) << language.code.toStdString();
        expected << table;
        EXPECT_EQ(readTable(tablesDir + QStringLiteral("/pippet_") + table + QStringLiteral(".ts")).language, table)
            << "the language attribute of pippet_" << table.toStdString() << ".ts";
    }
    // interfaceLanguages has an order of its own, while the directory listing is sorted by name;
    // available() is expected sorted as well.
    expected.sort();
    QStringList files = QDir(tablesDir).entryList({QStringLiteral("pippet_*.ts")}, QDir::Files, QDir::Name);
    // Cuts the 7 characters of "pippet_" and the 3 of ".ts": "pippet_pt_BR.ts" becomes "pt_BR".
    for (QString& file : files) file = file.mid(7).chopped(3);
    EXPECT_EQ(files, expected);
    EXPECT_EQ(pippet::Translations::available(), expected);
}

TEST(TranslationFiles, EveryTableTranslatesEveryTextKeepingItsPlaceholders) {
    // The English table is the yardstick for the others, so a fault in reading it ends the test
    // instead of showing up again in each language.
    const Table english = readTable(tablesDir + QStringLiteral("/pippet_en.ts"));
    ASSERT_TRUE(english.errors.isEmpty()) << english.errors.join(u'\n').toStdString();
    ASSERT_FALSE(english.messages.empty());
    const QStringList files = QDir(tablesDir).entryList({QStringLiteral("pippet_*.ts")}, QDir::Files);
    // Without this count a wrong directory would give an empty list, and the loop below would pass
    // with nothing checked. It has to change along with the number of languages.
    ASSERT_EQ(files.size(), 14);
    QStringList faults;  // every fault of every file at once, so a translator sees the whole list
    for (const QString& file : files) {
        // English is only read for its source texts; its own entries do not go through fault().
        if (file == QLatin1String("pippet_en.ts")) continue;
        const Table table = readTable(tablesDir + u'/' + file);
        for (const QString& error : table.errors) faults << file + QStringLiteral(": ") + error;
        for (const auto& [source, message] : english.messages) {
            const auto found = table.messages.find(source);
            // fault() needs an entry to look at, so a missing one is named before it is called.
            const QString problem = found == table.messages.end() ? QStringLiteral("missing") : fault(source, found->second);
            if (!problem.isEmpty()) faults << file + QStringLiteral(": ") + problem + QStringLiteral(": ") + source;
        }
        // The opposite direction: texts that were removed or reworded in the code but still linger
        // in a translation.
        for (const auto& [source, message] : table.messages)
            if (english.messages.count(source) == 0)
                faults << file + QStringLiteral(": not in the English table: ") + source;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Pippet runs on Linux desktops: no text sends the user to a place of macOS, in any language.
// The names below are those places as Apple's own translations call them.
TEST(TranslationFiles, NoTextNamesAPlaceOfMacOS) {
    // clang-format off
    const char* places[] = {
        "System Settings", "System Preferences", "Privacy & Security", "Accessibility", "this Mac", "Finder",
        "\u2303", "\u2325", "\u21e7", "\u2318",  // the Mac's modifier glyphs
        "إعدادات النظام", "الخصوصية والأمن", "تسهيلات الاستخدام",
        "Systemeinstellungen", "Datenschutz & Sicherheit", "Bedienungshilfen",
        "Ajustes del Sistema", "Privacidad y seguridad", "Accesibilidad",
        "Réglages Système", "Confidentialité et sécurité", "Accessibilité",
        "Impostazioni di Sistema", "Privacy e sicurezza", "Accessibilità",
        "システム設定", "プライバシーとセキュリティ", "アクセシビリティ",
        "시스템 설정", "개인정보 보호 및 보안", "손쉬운 사용",
        "Ustawieniach systemowych", "Ustawienia systemowe", "Prywatność i ochrona", "Dostępność",
        "Ajustes do Sistema", "Privacidade e Segurança", "Acessibilidade",
        "Конфиденциальность и безопасность", "Универсальный доступ",
        "Sistem Ayarları", "Gizlilik ve Güvenlik", "Erişilebilirlik",
        "Приватність і безпека", "Доступність",
        "系统设置", "隐私与安全性", "辅助功能",
    };
    // clang-format on
    const QStringList files = QDir(tablesDir).entryList({QStringLiteral("pippet_*.ts")}, QDir::Files);
    // As above, an empty listing would otherwise pass unnoticed.
    ASSERT_EQ(files.size(), 14);
    QStringList found;
    for (const QString& file : files) {
        // Read errors are not looked at here; the test before this one reports them.
        const Table table = readTable(tablesDir + u'/' + file);
        // Source and translation are both searched, ignoring case, so an English place name left
        // standing in a translation is found as well.
        for (const auto& [source, message] : table.messages)
            for (const char* place : places)
                for (const QString& text : {source, message.translation})
                    if (text.contains(QString::fromUtf8(place), Qt::CaseInsensitive))
                        found << file + QStringLiteral(": ") + text;
    }
    // One text can be noted several times, when it names two of the places or when source and
    // translation are identical.
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(TranslationFiles, PlaceholderCheckSeesWhatLFills) {
    struct Case {
        const char* source;
        const char* translation;
        bool same;
    };
    // Each pair is compared through placeholders(). "%2$@ von %1$@" matches "%@ of %@" because
    // both give {1@, 2@}; "%@ in %@" adds a 2@ that "Show in %@" lacks; "100%% done" gives an
    // empty set, and so does its translation.
    const Case cases[] = {
        {"Show in %@", "In %@ zeigen", true},
        {"Show in %@", "Zeigen", false},
        {"Show in %@", "%@ in %@", false},
        {"%@ of %@", "%2$@ von %1$@", true},
        {"%@ of %@", "%1$@ von %1$@", false},
        {"%lld characters", "%d Zeichen", false},
        {"100%% done", "100 %% fertig", true},
    };
    // The strings go through fromUtf8, as the tables' texts are Unicode too. The expected value is
    // whether the two sets are equal, so the false rows test that a difference is seen.
    for (const Case& c : cases)
        EXPECT_EQ(placeholders(QString::fromUtf8(c.source)) == placeholders(QString::fromUtf8(c.translation)), c.same)
            << c.source << " / " << c.translation;
}

}  // namespace
