// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The compiled string tables embedded in the application (":/i18n/pippet_<language>.qm").
namespace pippet::Translations {

// Makes `code` the interface language of this process, replacing the one installed before.
// "system" follows the environment (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). False when no table
// matches: every text then shows in English, its own key. Main thread, after the application object.
bool install(const QString& code);

// The languages with an embedded table, as file suffixes ("en", "pt_BR", ...), sorted.
QStringList available();

}  // namespace pippet::Translations
