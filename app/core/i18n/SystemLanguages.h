// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The languages the user set for the whole desktop, read from the environment.
namespace pippet::SystemLanguages {

// A locale's language code ("de") and region ("DE", "" when none).
struct Locale {
    QString language;
    QString region;

    bool operator==(const Locale&) const = default;
};

// A POSIX locale name ("de_DE.UTF-8@euro", "pt_BR", "en") as a language tag ("de-DE", "pt-BR",
// "en"); "" for "C", "POSIX" and names that are not a locale.
QString tag(const QString& posixName);

// The preferred languages as tags, most preferred first: each entry of LANGUAGE (a colon-separated
// list), then LC_ALL, LC_MESSAGES and LANG. Duplicates and the C locale are left out.
QStringList preferred(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The locale messages are shown in: the first set of LC_ALL, LC_MESSAGES, LANG. Empty fields for
// the C locale or none at all.
Locale current(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace pippet::SystemLanguages
