// SPDX-License-Identifier: MIT
#pragma once

#include "session/WidgetVoice.h"
#include "voice/VoiceController.h"

namespace pippet {

class SessionWidget;

// The widgets' side of the voice controller: each widget reaches the controller as a VoiceSession
// that lives as the widget's child, so it goes away with the widget. Main thread only.
class WidgetVoiceBridge final : public WidgetVoice {
public:
    explicit WidgetVoiceBridge(VoiceController& controller) : m_controller(controller) {}

    VoiceController& controller() { return m_controller; }
    // The widget's session as the controller knows it; made on first use.
    static VoiceSession& session(SessionWidget& widget);

    bool inConversation(const SessionWidget& widget) const override;
    void speakReply(const QString& reply, SessionWidget& widget) override;
    void widgetClosed(SessionWidget& widget) override;
    void captionTapped(SessionWidget& widget) override;
    void endConversation() override;
    void stopSpeaking(SessionWidget& widget) override;
    void micTapped(SessionWidget& widget) override;
    void pushStart(SessionWidget& widget) override;
    void pushEnd() override;

private:
    VoiceController& m_controller;
};

}  // namespace pippet
