// SPDX-License-Identifier: MIT
#include "session/WidgetVoiceBridge.h"

#include "session/SessionWidget.h"

namespace pippet {

namespace {

// One widget as the controller drives it: its ring, caption, listening face and sender.
class WidgetSession final : public VoiceSession {
public:
    // The widget goes to the base as its parent: existing() finds the session among the widget's
    // children, and Qt deletes it with the widget, so m_widget is not left behind by its session.
    explicit WidgetSession(SessionWidget& widget) : VoiceSession(&widget), m_widget(widget) {}

    RingModel& ring() override { return m_widget.ring(); }
    void setCaption(bool on) override { m_widget.setCaption(on); }
    void setListening(bool on) override { m_widget.setListening(on); }
    void send(const QString& text, bool submit, std::function<void(SendResult)> done) override {
        m_widget.send(text, submit, std::move(done));
    }

private:
    SessionWidget& m_widget;
};

// Searches the widget's own children only, not deeper ones, and gives nullptr while no session has
// been made. Callers that must not create one use this instead of session().
VoiceSession* existing(const SessionWidget& widget) {
    return widget.findChild<VoiceSession*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Keeps each widget to one session: the first call makes it, later calls find that same child. The
// widget owns it, so callers must not delete the reference they get.
VoiceSession& WidgetVoiceBridge::session(SessionWidget& widget) {
    if (VoiceSession* session = existing(widget)) return *session;
    return *new WidgetSession(widget);
}

// A question must not create anything: a widget that has not used voice yet has no session and
// simply answers false.
bool WidgetVoiceBridge::inConversation(const SessionWidget& widget) const {
    const VoiceSession* session = existing(widget);
    return session && m_controller.inConversation(*session);
}

void WidgetVoiceBridge::speakReply(const QString& reply, SessionWidget& widget) {
    m_controller.speakReply(reply, session(widget));
}

void WidgetVoiceBridge::widgetClosed(SessionWidget& widget) {
    // A closing widget without a session has nothing to forget, and making one here would only
    // introduce it to the controller on its way out.
    if (VoiceSession* session = existing(widget)) m_controller.widgetClosed(*session);
}

void WidgetVoiceBridge::captionTapped(SessionWidget& widget) { m_controller.captionTapped(session(widget)); }

void WidgetVoiceBridge::endConversation() { m_controller.endConversation(); }

void WidgetVoiceBridge::stopSpeaking(SessionWidget& widget) { m_controller.stopSpeaking(session(widget)); }

void WidgetVoiceBridge::micTapped(SessionWidget& widget) { m_controller.micTapped(session(widget)); }

void WidgetVoiceBridge::pushStart(SessionWidget& widget) { m_controller.pushStart(session(widget)); }

void WidgetVoiceBridge::pushEnd() { m_controller.pushEnd(); }

}  // namespace pippet
