// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace pippet {

// The one translation context of the string tables ("pippet_<language>.ts").
inline constexpr char translationContext[] = "Pippet";

// The interface text for an English key in the current interface language; the key itself when
// the tables have no entry. Safe from any thread.
// scripts/update-translations lists the keys for the string tables: it finds them written as
// L(QStringLiteral("...")) or L("..."), and keys kept elsewhere and looked up later as
// QT_TRANSLATE_NOOP("Pippet", "...").
QString L(const QString& key);

// L, then the placeholders filled (see fillPlaceholders).
QString L(const QString& key, const QStringList& args);

// Fills a printf-style text with ready-made texts: "%@", "%d", "%ld" and "%lld" take the next
// argument, "%N$@" (and "%N$d", ...) the N-th, for translations that reorder words; "%%" is "%".
// A placeholder without an argument and any other "%" sequence stay as written.
QString fillPlaceholders(const QString& format, const QStringList& args);

}  // namespace pippet
