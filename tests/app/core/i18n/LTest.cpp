// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/L.h"
#include "i18n/Translations.h"

using pippet::L;

namespace {

// A translator that knows two keys of one context, to see what L asks for.
class FakeTranslator : public QTranslator {
public:
    // Only the pointer is kept, so the text has to outlive the translator.
    explicit FakeTranslator(const char* context) : m_context(context) {}
    // Without a loaded file the base class reports itself as empty; this translator has its
    // entries in code.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // A null string means "no entry here": Qt then asks the next installed translator and
        // finally falls back to the key.
        if (qstrcmp(context, m_context) != 0) return {};
        if (qstrcmp(source, "Settings…") == 0) return QStringLiteral("Einstellungen…");
        // The numbers let a translation change the order: %3$@ takes the third argument wherever
        // it stands, so {"1", "2", "3"} starts with "3 gelesen".
        if (qstrcmp(source, "Input tokens: %@ new, %@ cache write, %@ cache read") == 0)
            return QStringLiteral("Eingabe: %3$@ gelesen, %2$@ geschrieben, %1$@ neu");
        return {};
    }

private:
    const char* m_context;
};

TEST(L, KeysWithoutAnEntryAreTheirOwnText) {
    EXPECT_EQ(L("Always on top"), "Always on top");  // listed in the English table, not translated
    EXPECT_EQ(L("A text no table has"), "A text no table has");
    EXPECT_EQ(L(""), "");
    EXPECT_EQ(L("Zoë’s “quotes” 🦊"), "Zoë’s “quotes” 🦊");
}

TEST(L, LooksTheKeyUpInTheInstalledTranslations) {
    FakeTranslator german(pippet::translationContext);
    FakeTranslator otherContext("SomethingElse");
    // This translator knows the same key under another context, so the unchanged text shows that L
    // asks with its own context.
    QCoreApplication::installTranslator(&otherContext);
    EXPECT_EQ(L("Settings…"), "Settings…");
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(L("Settings…"), "Einstellungen…");
    EXPECT_EQ(L("Always on top"), "Always on top");
    EXPECT_EQ(L("Input tokens: %@ new, %@ cache write, %@ cache read", {"1", "2", "3"}),
              "Eingabe: 3 gelesen, 2 geschrieben, 1 neu");
    // Both translators are local to this test and must not affect later ones; the last check shows
    // that the key is its own text again.
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::removeTranslator(&otherContext);
    EXPECT_EQ(L("Settings…"), "Settings…");
}

TEST(L, FillsPlaceholders) {
    struct Case {
        const char* format;
        QStringList args;
        const char* expected;
    };
    // Plain placeholders take the arguments in turn, numbered ones by position from 1, and %%
    // becomes one percent sign. What has no matching argument stays as written: "%@ and %@" with
    // one argument gives "only and %@". Inserted text is not searched again, so an argument "%@"
    // remains and "y" goes to the next placeholder.
    const std::vector<Case> cases = {
        {"Show in %@", {"Terminal"}, "Show in Terminal"},
        {"Input tokens: %@ new, %@ cache write, %@ cache read",
         {"1", "2", "3"},
         "Input tokens: 1 new, 2 cache write, 3 cache read"},
        {"%lld characters", {"12"}, "12 characters"},
        {"Fall asleep after %lld min", {"10"}, "Fall asleep after 10 min"},
        {"%d/%ld", {"1", "2"}, "1/2"},
        {"%2$@ before %1$@", {"a", "b"}, "b before a"},
        {"100%% of %@", {"x"}, "100% of x"},
        {"%@ and %@", {"only"}, "only and %@"},
        {"%0$@ %9$@ %.1f s %", {"a"}, "%0$@ %9$@ %.1f s %"},
        {"an argument with %@ inside: %@", {"%@", "y"}, "an argument with %@ inside: y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pippet::fillPlaceholders(QString::fromUtf8(c.format), c.args),
                  QString::fromUtf8(c.expected))
            << c.format;
}

TEST(Translations, TablesAreCompiledIntoTheProgram) {
    EXPECT_TRUE(QFile::exists(":/i18n/pippet_en.qm"));
    EXPECT_TRUE(pippet::Translations::available().contains("en"));
    EXPECT_TRUE(pippet::Translations::install("en"));
    EXPECT_EQ(L("Always on top"), "Always on top");
    EXPECT_TRUE(pippet::Translations::install("de"));
    EXPECT_EQ(L("Quit Pippet"), "Pippet beenden");
    // Table names only: a language tag or a path reaches no file.
    for (const char* name : {"xx", "", "de-DE", "../i18n/pippet_de", "System"}) {
        EXPECT_FALSE(pippet::Translations::install(name)) << name;
        // A refused name also drops the table in use: German was installed just before, yet after
        // "xx" the key is shown as it is.
        EXPECT_EQ(L("Quit Pippet"), "Quit Pippet") << name;
    }
}

}  // namespace
