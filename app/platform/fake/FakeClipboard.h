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
    // Runs when another program reads the text this program put there, once.
    std::function<void()> fetched;

    // Another program copies: it owns the clipboard from now on.
    void copyElsewhere(ClipboardContents copied) {
        contents = std::move(copied);
        ownedHere = false;
        fetched = nullptr;
    }
    // Another program reads the clipboard, as a terminal does when its paste chord arrives.
    ClipboardContents read() {
        if (auto reader = std::exchange(fetched, nullptr)) reader();
        return contents;
    }
    static ClipboardContents plainText(const QString& text) {
        return {{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}};
    }

    ClipboardContents save() const override { return contents; }
    void setText(const QString& text, std::function<void()> whenFetched) override {
        contents = plainText(text);
        ownedHere = true;
        fetched = std::move(whenFetched);
    }
    void restore(const ClipboardContents& saved) override {
        contents = saved;
        fetched = nullptr;
        ownedHere = !saved.empty();
        ++restores;
    }
    bool holdsOwnText(const QString& text) const override { return ownedHere && contents == plainText(text); }
};

}  // namespace pippet
