// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The compiled string tables embedded in the application (":/i18n/pippet_<table>.qm").
namespace pippet::Translations {

// Makes the table `table` ("de", "pt_BR", "zh_CN") the interface texts of this process, replacing
// the one installed before; "" removes it. False when no such table is embedded: every text then
// shows in English, its own key. Main thread, after the application object.
bool install(const QString& table);

// The embedded tables by name ("ar", "de", "en", "pt_BR", ...), sorted.
QStringList available();

}  // namespace pippet::Translations
