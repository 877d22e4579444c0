// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

namespace pippet {

// Who turns speech into text, with the model and key of a cloud service, and in which language.
class ListeningPane : public Pane {
    Q_OBJECT
public:
    explicit ListeningPane(SettingsServices& services, QWidget* parent = nullptr);

protected:
    void build(Form& form) override;
};

}  // namespace pippet
