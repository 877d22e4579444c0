// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace pippet {

class SessionWidget;

// The voice controller as the widgets see it: reading replies aloud, the caption and the
// microphone bubble. A widget without one (none configured) speaks nothing and its voice bubbles do
// nothing. Main thread only.
class WidgetVoice {
public:
    virtual ~WidgetVoice() = default;

    // A conversation runs with that widget's session.
    virtual bool inConversation(const SessionWidget& widget) const = 0;
    // The last reply of the widget's session, to be read aloud (possibly empty).
    virtual void speakReply(const QString& reply, SessionWidget& widget) = 0;
    // The widget is closing: forget it.
    virtual void widgetClosed(SessionWidget& widget) = 0;
    virtual void captionTapped(SessionWidget& widget) = 0;
    virtual void endConversation() = 0;
    virtual void stopSpeaking(SessionWidget& widget) = 0;
    virtual void micTapped(SessionWidget& widget) = 0;
    virtual void pushStart(SessionWidget& widget) = 0;
    virtual void pushEnd() = 0;
};

}  // namespace pippet
