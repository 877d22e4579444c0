// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

namespace pippet {

class ShortcutRecorder;

// What the global hot key does and which keys it is, how long a pause ends a phrase, and whether a
// phrase is sent with Return.
class ConversationPane : public Pane {
    Q_OBJECT
public:
    explicit ConversationPane(SettingsServices& services, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return m_recorder; }

protected:
    void build(Form& form) override;

private:
    ShortcutRecorder* m_recorder = nullptr;
};

}  // namespace pippet
