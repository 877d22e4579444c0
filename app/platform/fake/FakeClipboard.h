// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"

namespace pippet {

// A clipboard in memory, owned either by this program or by "another" one.
class FakeClipboard final : public Clipboard {
public:
    ClipboardContents contents;
    bool ownedHere = false;
    int restores = 0;

    // Another program copies: it owns the clipboard from now on.
    void copyElsewhere(ClipboardContents copied) {
        contents = std::move(copied);
        ownedHere = false;
    }
    static ClipboardContents plainText(const QString& text) {
        return {{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}};
    }

    ClipboardContents save() const override { return contents; }
    void setText(const QString& text) override {
        contents = plainText(text);
        ownedHere = true;
    }
    void restore(const ClipboardContents& saved) override {
        contents = saved;
        ownedHere = !saved.empty();
        ++restores;
    }
    bool holdsOwnText(const QString& text) const override { return ownedHere && contents == plainText(text); }
};

}  // namespace pippet
