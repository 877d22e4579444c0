// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace pippet {

// Everything a clipboard holds: each MIME type it offers with its bytes, in the offered order.
using ClipboardContents = std::vector<std::pair<QString, QByteArray>>;

// The desktop's copy-and-paste clipboard (X11: the CLIPBOARD selection). Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Every type whose data can be read, with that data; empty when the clipboard is empty.
    virtual ClipboardContents save() const = 0;
    // Puts plain text on the clipboard; this program owns it until someone else copies. `fetched`
    // runs on the main thread, after this call has returned, the first time another program reads
    // the text: a terminal fetches it in its own time after the paste chord, late on a busy machine.
    virtual void setText(const QString& text, std::function<void()> fetched) = 0;
    // Puts saved contents back; empty contents leave the clipboard empty.
    virtual void restore(const ClipboardContents& contents) = 0;
    // Whether this program still owns the clipboard and it holds exactly `text`.
    virtual bool holdsOwnText(const QString& text) const = 0;
};

}  // namespace pippet
