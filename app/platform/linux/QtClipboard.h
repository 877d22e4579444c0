// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"

namespace pippet {

// The desktop clipboard through Qt (the X11 CLIPBOARD selection on xcb), or the primary selection.
// Needs a QGuiApplication; without one it holds nothing and takes nothing.
class QtClipboard final : public Clipboard {
public:
    enum class Selection { clipboard, primary };
    explicit QtClipboard(Selection selection = Selection::clipboard) : m_selection(selection) {}

    // The key under which an image this program itself put there is kept, as PNG bytes.
    static constexpr const char* qtImage = "application/x-qt-image";

    ClipboardContents save() const override;
    // Another program's read shows as Qt asking the offered data for its bytes to answer it.
    void setText(const QString& text, std::function<void()> fetched) override;
    void restore(const ClipboardContents& contents) override;
    bool holdsOwnText(const QString& text) const override;

private:
    Selection m_selection;
};

}  // namespace pippet
