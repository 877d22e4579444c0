// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

namespace pippet {

// How every session widget looks and behaves, the interface language and starting at login.
class WidgetPane : public Pane {
    Q_OBJECT
public:
    explicit WidgetPane(SettingsServices& services, QWidget* parent = nullptr);

    // Stores a new interface language and restarts Pippet in it; the stored one does nothing.
    void pickLanguage(const QString& code);

protected:
    void build(Form& form) override;
};

}  // namespace pippet
