// SPDX-License-Identifier: MIT
#include "i18n/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

#include "i18n/SystemLanguages.h"
#include "i18n/Translations.h"

namespace pippet::Languages {

namespace {

// Each interface language with the string table that serves it: Qt names tables by POSIX locale,
// and Simplified Chinese is the mainland table.
struct InterfaceEntry {
    Language language;
    QString table;
};

// Built on first use, so it does not depend on the order in which globals are initialised.
// interfaceLanguages() copies the languages in this order, and tableFor() returns the first entry
// whose language matches.
const std::vector<InterfaceEntry>& interfaceEntries() {
    static const std::vector<InterfaceEntry> entries = {
        {{QStringLiteral("en"), QStringLiteral("English")}, QStringLiteral("en")},
        {{QStringLiteral("ru"), QStringLiteral("Русский")}, QStringLiteral("ru")},
        {{QStringLiteral("uk"), QStringLiteral("Українська")}, QStringLiteral("uk")},
        {{QStringLiteral("de"), QStringLiteral("Deutsch")}, QStringLiteral("de")},
        {{QStringLiteral("fr"), QStringLiteral("Français")}, QStringLiteral("fr")},
        {{QStringLiteral("es"), QStringLiteral("Español")}, QStringLiteral("es")},
        {{QStringLiteral("it"), QStringLiteral("Italiano")}, QStringLiteral("it")},
        {{QStringLiteral("pt-BR"), QStringLiteral("Português")}, QStringLiteral("pt_BR")},
        {{QStringLiteral("pl"), QStringLiteral("Polski")}, QStringLiteral("pl")},
        {{QStringLiteral("tr"), QStringLiteral("Türkçe")}, QStringLiteral("tr")},
        {{QStringLiteral("ar"), QStringLiteral("العربية")}, QStringLiteral("ar")},
        {{QStringLiteral("zh-Hans"), QStringLiteral("简体中文")}, QStringLiteral("zh_CN")},
        {{QStringLiteral("ja"), QStringLiteral("日本語")}, QStringLiteral("ja")},
        {{QStringLiteral("ko"), QStringLiteral("한국어")}, QStringLiteral("ko")},
    };
    return entries;
}

// Chinese written in traditional characters; the simplified table would be the wrong script.
bool traditionalChinese(const QStringList& subtags) {
    // The first subtag is the language itself and is skipped. Comparing in lower case lets "zh_TW"
    // and "zh-Hant" both match, while a bare "zh" does not.
    for (const QString& subtag : subtags.mid(1)) {
        const QString each = subtag.toLower();
        if (each == QLatin1String("hant") || each == QLatin1String("tw") || each == QLatin1String("hk") ||
            each == QLatin1String("mo"))
            return true;
    }
    return false;
}

// Qt's own texts (context menus of text fields, key names, standard buttons).
QPointer<QTranslator>& qtTranslator() {
    // The translator is a child of the application object and can be destroyed with it. QPointer
    // then turns null, so apply() does not delete it a second time.
    static QPointer<QTranslator> installed;
    return installed;
}

// Written by apply() and read by rightToLeft(). It is empty before the first apply(), when no
// table serves the choice, and when installing the table failed.
QString installedTable;

}  // namespace

// Derived from the table list, so a language offered in the settings has a table name beside it.
const std::vector<Language>& interfaceLanguages() {
    static const std::vector<Language> languages = [] {
        std::vector<Language> list;
        for (const InterfaceEntry& entry : interfaceEntries()) list.push_back(entry.language);
        return list;
    }();
    return languages;
}

// Kept apart from the interface languages because the codes here carry a region and the sets
// differ: English appears twice, and Arabic is not offered.
const std::vector<Language>& recognitionLanguages() {
    static const std::vector<Language> languages = {
        {QStringLiteral("ru-RU"), QStringLiteral("Русский")},
        {QStringLiteral("en-US"), QStringLiteral("English (US)")},
        {QStringLiteral("en-GB"), QStringLiteral("English (UK)")},
        {QStringLiteral("uk-UA"), QStringLiteral("Українська")},
        {QStringLiteral("de-DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr-FR"), QStringLiteral("Français")},
        {QStringLiteral("es-ES"), QStringLiteral("Español")},
        {QStringLiteral("it-IT"), QStringLiteral("Italiano")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("pl-PL"), QStringLiteral("Polski")},
        {QStringLiteral("tr-TR"), QStringLiteral("Türkçe")},
        {QStringLiteral("ja-JP"), QStringLiteral("日本語")},
        {QStringLiteral("ko-KR"), QStringLiteral("한국어")},
        {QStringLiteral("zh-CN"), QStringLiteral("中文（简体）")},
    };
    return languages;
}

QString tableFor(const QString& code) {
    // "pt_PT.UTF-8@euro" -> pt, PT
    QString name = code.trimmed();
    // indexOf() gives -1 when the character is absent, and truncate() would then empty the name,
    // hence the fallback to the full size. The "@" needs its own cut for names without a codeset,
    // such as "de_DE@euro".
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    name.truncate(name.indexOf(u'@') >= 0 ? name.indexOf(u'@') : name.size());
    const QStringList subtags = name.split(QRegularExpression(QStringLiteral("[-_]")));
    const QString language = subtags.value(0).toLower();
    if (language.isEmpty()) return {};
    // Must come before the loop, which compares the language alone and would give "zh-TW" the
    // "zh_CN" table.
    if (language == QLatin1String("zh") && traditionalChinese(subtags)) return {};
    // Only the part before the first "-" of an entry's code counts, so the region never rules a
    // table out: "pt-PT" gets "pt_BR", and "de-AT" gets "de".
    for (const InterfaceEntry& entry : interfaceEntries())
        if (entry.language.code.section(u'-', 0, 0) == language) return entry.table;
    return {};
}

QString chosenTable(const QString& code, const QProcessEnvironment& environment) {
    if (code != QLatin1String("system")) return tableFor(code);
    // Preferred languages without a table are passed over: "sv:de" in LANGUAGE gives "de". English
    // has an entry of its own, so "en:de" stops at "en" and does not go on to German.
    for (const QString& tag : SystemLanguages::preferred(environment))
        if (const QString table = tableFor(tag); !table.isEmpty()) return table;
    return {};
}

QString apply(const QString& code) {
    const QString table = chosenTable(code);
    // Records what was really installed. After a failed install the name is empty, so Qt's texts
    // are not loaded below and the layout direction stays left to right, matching the English
    // texts on screen.
    installedTable = Translations::install(table) ? table : QString();

    // Takes out the translator of an earlier call first, or Qt's texts could stay in the previous
    // language when the new one has no Qt table. Deleting it also clears the QPointer.
    if (QPointer<QTranslator>& qt = qtTranslator()) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
    }
    // Qt's built-in texts are already English, so that table needs no translator. The application
    // object is required as the translator's parent.
    if (!installedTable.isEmpty() && installedTable != QLatin1String("en") && QCoreApplication::instance()) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        // For "de" this looks for "qtbase_de". load() also tries the name shortened at "_", so
        // "qtbase_pt_BR" can fall back to "qtbase_pt".
        if (translator->load(QStringLiteral("qtbase_") + installedTable,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            qtTranslator() = translator;
        } else {
            delete translator;  // Qt's own texts stay English; ours are translated all the same
        }
    }
    return installedTable;
}

bool rightToLeft() {
    return !installedTable.isEmpty() && QLocale(installedTable).textDirection() == Qt::RightToLeft;
}

Relaunch Relaunch::current() {
    Relaunch how;
    how.program = QCoreApplication::applicationFilePath();
    // The first argument is the program name, which is passed on separately as `program`; keeping
    // it would hand it to the new instance twice.
    how.arguments = QCoreApplication::arguments().mid(1);
    how.pid = QCoreApplication::applicationPid();
    how.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    how.quit = [] { QCoreApplication::quit(); };
    return how;
}

QStringList relaunchCommand(const Relaunch& how) {
    // The program and its arguments reach the shell as positional parameters, never as script text.
    // The new instance waits until this one has ended and released its bus name, or it would find
    // it still running and step aside.
    static const QString script = QStringLiteral(
        "sleep 0.6; pid=$1; shift; n=0; "
        "while kill -0 \"$pid\" 2>/dev/null && [ $n -lt 94 ]; do sleep 0.1; n=$((n+1)); done; "
        "exec \"$0\" \"$@\"");
    // After "-c" and the script, sh assigns the program to $0 and the pid to $1. The script's
    // shift drops the pid, leaving "$@" as exactly the original arguments for exec. "kill -0"
    // sends no signal and only tests whether the process exists. The waiting adds up to 0.6 s plus
    // at most 94 rounds of 0.1 s, 10 s in all.
    return QStringList{QStringLiteral("-c"), script, how.program, QString::number(how.pid)} + how.arguments;
}

namespace {

// The start comes before the quit because this process has to launch its successor while it still
// runs; the script then waits for the pid to go. Either function may be left empty, since calling
// an empty std::function would throw.
void restart(const Relaunch& how) {
    // A failed start is not worth keeping the old language for: quit all the same.
    if (how.startDetached) how.startDetached(QStringLiteral("/bin/sh"), relaunchCommand(how));
    if (how.quit) how.quit();
}

}  // namespace

void relaunch(Scheduler& scheduler, Relaunch how) {
    // The lambda owns `how`, because the parameter is gone by the time the delay ends.
    scheduler.after(std::chrono::milliseconds(300), [how = std::move(how)] { restart(how); }).detach();
}

void relaunch() {
    // Relaunch::current() is evaluated here, when the timer is set, not when it fires. With the
    // application as context object, the call is dropped if that object is destroyed first.
    QTimer::singleShot(300, QCoreApplication::instance(), [how = Relaunch::current()] { restart(how); });
}

}  // namespace pippet::Languages
