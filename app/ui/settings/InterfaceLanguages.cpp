// SPDX-License-Identifier: MIT
#include "settings/InterfaceLanguages.h"

namespace pippet::InterfaceLanguages {

// Copies each language list into a static on the first call, so the returned references stay valid
// for later callers, and points relaunch at the real restart by default.
const QList<Language>& interface() {
    static const QList<Language> list(Languages::interfaceLanguages().begin(), Languages::interfaceLanguages().end());
    return list;
}

const QList<Language>& all() {
    static const QList<Language> list(Languages::recognitionLanguages().begin(),
                                      Languages::recognitionLanguages().end());
    return list;
}

std::function<void()> relaunch = [] { Languages::relaunch(); };

}  // namespace pippet::InterfaceLanguages
