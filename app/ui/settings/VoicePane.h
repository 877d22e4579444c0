// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Pane.h"

#include "common/Scheduler.h"

class QComboBox;

namespace pippet {

// Who reads replies aloud, with which model, voice, key and speed, and a sample to hear it.
class VoicePane : public Pane {
    Q_OBJECT
public:
    explicit VoicePane(SettingsServices& services, QWidget* parent = nullptr);

    static QString testSentence();

protected:
    void build(Form& form) override;

private:
    // Fills the system voice picker; false while the voices are not known yet.
    bool fillVoices(QComboBox& box);

    Scheduler::Handle m_voicesPending;
};

}  // namespace pippet
