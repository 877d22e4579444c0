// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/Scheduler.h"

// The languages Pippet offers, and making the interface-language choice take effect.
namespace pippet::Languages {

// A language as the settings store it ("pt-BR") with its name written in that language.
struct Language {
    QString code;
    QString name;
};

// The interface languages, in the order the settings window lists them; `code` is what the
// setting "language" stores. The names are shown as written, never translated.
const std::vector<Language>& interfaceLanguages();

// The speech-recognition locales offered, in order; `code` is what "sttLanguage" stores.
const std::vector<Language>& recognitionLanguages();

// The string table ("de", "pt_BR", "zh_CN") that serves a language code or tag: an interface
// code ("pt-BR", "zh-Hans"), a desktop tag ("de-AT", "zh-CN") or a POSIX name ("pt_PT.UTF-8").
// "" when none does: English, every text its own key.
QString tableFor(const QString& code);

// The table the setting `code` stands for: for exactly "system", the first of the desktop's
// preferred languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) that has a table; otherwise
// tableFor(code). Any other spelling ("System") is a language code like any other.
QString chosenTable(const QString& code,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Makes `code` the interface language of this run: installs the chosen table and Qt's own texts
// for that language (standard dialogs, shortcut names). Call once, right after the application
// object exists and before any text is made. Returns the table installed, "" for English.
QString apply(const QString& code);

// Whether the installed interface language is written right to left (Arabic): the application
// then lays itself out mirrored.
bool rightToLeft();

// How relaunch() starts the next instance and ends this one.
struct Relaunch {
    QString program;        // this binary
    QStringList arguments;  // its arguments, without the program
    qint64 pid = 0;         // this process, which the next instance waits for
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void()> quit;

    // This process: its own binary and arguments, QProcess::startDetached, a normal quit.
    static Relaunch current();
};

// The shell command line that starts `how.program` again once this process has ended (at most
// ten seconds later, so a stuck exit cannot keep the new instance away for good).
QStringList relaunchCommand(const Relaunch& how);

// Quits Pippet and starts it again, so a new interface language takes effect: 0.3 s from now the
// next instance is started detached and this one quits normally, even when the start failed.
void relaunch(Scheduler& scheduler, Relaunch how = Relaunch::current());
// The same on the main loop's own timer.
void relaunch();

}  // namespace pippet::Languages
