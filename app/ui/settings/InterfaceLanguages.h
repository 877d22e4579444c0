// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "i18n/Languages.h"

// The settings window's view of the language lists and the relaunch (i18n/Languages).
namespace pippet::InterfaceLanguages {

using Language = Languages::Language;  // name written in its own language, never translated

// The interface languages, in the order the language picker shows them.
const QList<Language>& interface();
// The speech-recognition locales offered, in the order the recognition picker shows them.
const QList<Language>& all();

// Starts a fresh Pippet a moment from now and ends this one, so a new interface language applies.
// Replaceable, so tests see the call instead of a restart.
extern std::function<void()> relaunch;

}  // namespace pippet::InterfaceLanguages
