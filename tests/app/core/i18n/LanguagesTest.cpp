// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QProcess>
#include <vector>

#include <gtest/gtest.h>

#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "i18n/L.h"
#include "i18n/Languages.h"

namespace Languages = pippet::Languages;
using pippet::L;

namespace {

// The result starts empty, so nothing from the test runner's own environment gets in. A name given
// twice keeps its last value, because insert replaces.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    QProcessEnvironment result;
    for (const auto& [name, value] : variables) result.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return result;
}

TEST(Languages, ListsAreInTheirOwnOrderAndNamedInTheirOwnLanguage) {
    const auto& interface = Languages::interfaceLanguages();
    const auto& recognition = Languages::recognitionLanguages();
    // These sizes are asserted, not just expected, because the lines below index up to [11] and
    // call front() and back(), which a shorter list would not allow.
    ASSERT_EQ(interface.size(), 14u);
    ASSERT_EQ(recognition.size(), 14u);
    EXPECT_EQ(interface.front().code, "en");
    EXPECT_EQ(interface[7].code, "pt-BR");
    EXPECT_EQ(interface[10].name, "العربية");
    EXPECT_EQ(interface[11].code, "zh-Hans");
    EXPECT_EQ(recognition.front().code, "ru-RU");
    EXPECT_EQ(recognition.back().code, "zh-CN");
    // The brackets are the full-width U+FF08 and U+FF09, written as escapes because they are
    // easily mistaken for ASCII ones.
    EXPECT_EQ(recognition.back().name, QString::fromUtf8("中文\uFF08简体\uFF09"));
}

TEST(Languages, CodesAndDesktopLocalesFindTheirTable) {
    // Left is the code as given, right the table it must reach, "" for none. Hyphen and underscore
    // are equal, case is ignored, and codeset and modifier are dropped: "de_AT.UTF-8@euro" ends at
    // "de". A region without its own table may borrow a sibling's (pt_PT takes pt_BR), but zh-TW,
    // zh_HK and zh-Hant must not fall back to zh_CN. The word "system" finds nothing here;
    // chosenTable is what resolves it.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"en", "en"},         {"de", "de"},           {"pt-BR", "pt_BR"},        {"pt_PT.UTF-8", "pt_BR"},
        {"zh-Hans", "zh_CN"}, {"zh_CN.UTF-8", "zh_CN"}, {"zh-SG", "zh_CN"},       {"zh-TW", ""},
        {"zh_HK.UTF-8", ""},  {"zh-Hant", ""},        {"de_AT.UTF-8@euro", "de"}, {"DE", "de"},
        {"uk-UA", "uk"},      {"ar_EG.UTF-8", "ar"},  {"eo", ""},                {"C", ""},
        {"", ""},             {"system", ""},         {"System", ""},            {"../../etc/passwd", ""},
    };
    for (const auto& [code, table] : cases) EXPECT_EQ(Languages::tableFor(code), table) << code;
}

TEST(Languages, SystemFollowsTheDesktopsPreferredLanguages) {
    // The order of precedence is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a
    // colon-separated list: in "eo:zh_TW:uk" the first two have no table, so "uk" wins over the
    // German LANG. An empty LC_ALL counts as unset, which lets LC_MESSAGES decide in the fourth
    // case.
    const std::vector<std::pair<QProcessEnvironment, const char*>> cases = {
        {environment({{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}}), "fr"},
        {environment({{"LANGUAGE", "eo:zh_TW:uk"}, {"LANG", "de_DE.UTF-8"}}), "uk"},  // first with a table
        {environment({{"LC_ALL", "ko_KR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}), "ko"},
        {environment({{"LC_ALL", ""}, {"LC_MESSAGES", "pt_BR.UTF-8"}, {"LANG", "de_DE"}}), "pt_BR"},
        {environment({{"LANG", "ar_SA.UTF-8"}}), "ar"},
        {environment({{"LANG", "C.UTF-8"}}), ""},
        {environment({}), ""},
    };
    for (const auto& [variables, table] : cases) {
        EXPECT_EQ(Languages::chosenTable(QStringLiteral("system"), variables), table)
            << variables.toStringList().join(u' ').toStdString();
    }
    const auto german = environment({{"LANG", "de_DE.UTF-8"}});
    // Only the exact word follows the desktop; a chosen language ignores it.
    EXPECT_EQ(Languages::chosenTable(QStringLiteral("System"), german), "");
    // The same German desktop as above must have no say once a language is named.
    EXPECT_EQ(Languages::chosenTable(QStringLiteral("pt-BR"), german), "pt_BR");
}

TEST(Languages, ApplyInstallsTheTableAndItsDirection) {
    // The steps build on each other: apply sets state that L and rightToLeft read afterwards, so
    // each block checks that the choice before it was replaced. Going from "ar" to "pt-BR" shows
    // that the direction is turned back as well.
    EXPECT_EQ(Languages::apply(QStringLiteral("de")), "de");
    EXPECT_EQ(L("Quit Pippet"), "Pippet beenden");
    EXPECT_FALSE(Languages::rightToLeft());
    EXPECT_EQ(Languages::apply(QStringLiteral("ar")), "ar");
    EXPECT_EQ(L("Quit Pippet"), "إنهاء Pippet");
    EXPECT_TRUE(Languages::rightToLeft());
    EXPECT_EQ(Languages::apply(QStringLiteral("pt-BR")), "pt_BR");
    EXPECT_EQ(L("Quit Pippet"), "Encerrar o Pippet");
    EXPECT_FALSE(Languages::rightToLeft());
    // An unknown code replaces the earlier choice with English rather than keeping it.
    EXPECT_EQ(Languages::apply(QStringLiteral("System")), "");
    // Without a table L gives back the English source text itself.
    EXPECT_EQ(L("Quit Pippet"), "Quit Pippet");
    EXPECT_FALSE(Languages::rightToLeft());
}

struct RelaunchRecord {
    // One entry per start: the program and its arguments.
    std::vector<std::pair<QString, QStringList>> started;
    int quits = 0;
};

// The returned callbacks write into record by reference, so the record must outlive the scheduler
// run that calls them.
Languages::Relaunch recordingRelaunch(RelaunchRecord& record, bool startSucceeds) {
    Languages::Relaunch how;
    how.program = QStringLiteral("/opt/pippet/bin/pippet");
    how.arguments = {QStringLiteral("--flag")};
    how.pid = 4242;
    // startSucceeds is captured by value because the callback runs after this function has
    // returned and its parameter is gone.
    how.startDetached = [&record, startSucceeds](const QString& program, const QStringList& arguments) {
        record.started.emplace_back(program, arguments);
        return startSucceeds;
    };
    how.quit = [&record] { ++record.quits; };
    return how;
}

TEST(Languages, RelaunchStartsTheNextInstanceThenQuitsAfterAMoment) {
    // Both outcomes of the start go through the same checks, since quitting must not depend on the
    // start having worked.
    for (const bool startSucceeds : {true, false}) {
        pippet::VirtualClock clock;
        pippet::VirtualScheduler scheduler(clock);
        RelaunchRecord record;
        Languages::relaunch(scheduler, recordingRelaunch(record, startSucceeds));
        // 299 ms and then 1 ms more pin the delay to exactly 300 ms: nothing may happen before,
        // and both steps must have happened at that moment.
        scheduler.advance(std::chrono::milliseconds(299));
        EXPECT_TRUE(record.started.empty());
        EXPECT_EQ(record.quits, 0);
        scheduler.advance(std::chrono::milliseconds(1));
        ASSERT_EQ(record.started.size(), 1u);
        EXPECT_EQ(record.started[0].first, "/bin/sh");
        // mid(2) skips the first two entries of the shell's argument list. What follows must be
        // the program, the old process id and then the program's own arguments, in that order.
        EXPECT_EQ(record.started[0].second.mid(2), (QStringList{"/opt/pippet/bin/pippet", "4242", "--flag"}));
        EXPECT_EQ(record.quits, 1) << "quits even when the start failed: " << startSucceeds;
    }
}

// The real shell line: arguments arrive unchanged, and the program starts only once the old
// process is gone.
TEST(Languages, RelaunchCommandPassesArgumentsThroughUnchanged) {
    // startDetached and quit stay unset: this test only takes the command from relaunchCommand and
    // runs it itself.
    Languages::Relaunch how;
    how.program = QStringLiteral("/usr/bin/printf");
    // printf reuses its format for each further argument, so "%s|" prints every one followed by a
    // bar. Spaces, a variable, backquotes and both kinds of quote would each come out changed if
    // the shell parsed them again.
    how.arguments = {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("$HOME `id`"),
                     QStringLiteral("it's \"x\"; exit 3")};
    how.pid = 4194305;  // above Linux's largest process id: no such process, nothing to wait for
    QProcess shell;
    const QStringList command = Languages::relaunchCommand(how);
    shell.start(QStringLiteral("/bin/sh"), command);
    // Asserted, because exit code and output mean nothing until the shell has ended.
    ASSERT_TRUE(shell.waitForFinished(15000));
    // One argument contains "exit 3", so a shell that ran it as code would end with 3 instead of
    // 0.
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), "a b|$HOME `id`|it's \"x\"; exit 3|");
}

}  // namespace
