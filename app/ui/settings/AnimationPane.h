// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

namespace pippet {

// How faces play: once or looping, idle play and how often, falling asleep, and how long the face
// of a finished reply stays.
class AnimationPane : public Pane {
    Q_OBJECT
public:
    explicit AnimationPane(SettingsServices& services, QWidget* parent = nullptr);

protected:
    void build(Form& form) override;
};

}  // namespace pippet
