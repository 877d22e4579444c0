// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>

#include <functional>

#include "animation/SpringMotion.h"
#include "ring/LiquidFlight.h"
#include "ring/RingContent.h"
#include "ring/RingItem.h"

namespace pippet {

// One bubble of the ring as the QML view draws it: its content, where it stands and how its flight,
// press and hover light transform it at this moment. The ring view writes it frame by frame from
// the clock; QML only reads it and reports presses and pointer moves.
class RingBubble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString item READ item CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY contentChanged)
    Q_PROPERTY(QString previousSymbol READ previousSymbol NOTIFY contentChanged)
    Q_PROPERTY(double symbolSize READ symbolSize NOTIFY contentChanged)
    Q_PROPERTY(bool symbolBold READ symbolBold NOTIFY contentChanged)
    Q_PROPERTY(QString value READ value NOTIFY contentChanged)
    Q_PROPERTY(QString previousValue READ previousValue NOTIFY contentChanged)
    Q_PROPERTY(QString label READ label NOTIFY contentChanged)
    Q_PROPERTY(QString help READ help NOTIFY contentChanged)
    Q_PROPERTY(bool tinted READ tinted NOTIFY contentChanged)
    Q_PROPERTY(int tint READ tint NOTIFY contentChanged)
    Q_PROPERTY(int previousTint READ previousTint NOTIFY contentChanged)
    Q_PROPERTY(bool glossy READ glossy NOTIFY contentChanged)
    Q_PROPERTY(bool white READ white NOTIFY contentChanged)
    Q_PROPERTY(QString mic READ mic NOTIFY contentChanged)
    // Plain numbers rather than points or matrices: read every frame, they make no garbage for the
    // QML engine to collect in the middle of a flight.
    Q_PROPERTY(double centerX READ centerX NOTIFY frameChanged)
    Q_PROPERTY(double centerY READ centerY NOTIFY frameChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY frameChanged)
    Q_PROPERTY(double scaleX READ scaleX NOTIFY frameChanged)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY frameChanged)
    Q_PROPERTY(double shiftX READ shiftX NOTIFY frameChanged)
    Q_PROPERTY(double shiftY READ shiftY NOTIFY frameChanged)
    Q_PROPERTY(bool interactive READ interactive NOTIFY frameChanged)
    Q_PROPERTY(double change READ change NOTIFY lookChanged)
    Q_PROPERTY(double tintChange READ tintChange NOTIFY lookChanged)
    Q_PROPERTY(QPointF light READ light NOTIFY lookChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY lookChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY lookChanged)
    Q_PROPERTY(QVariantList bars READ bars NOTIFY lookChanged)

public:
    static constexpr double side = 58.0;

    RingBubble(RingItem item, int index, QObject* parent = nullptr);

    RingItem ringItem() const { return m_item; }
    int index() const { return m_index; }
    QString item() const { return rawValue(m_item); }
    const BubbleContent& content() const { return m_content; }
    QString kind() const;
    QString symbol() const { return m_content.symbol; }
    QString previousSymbol() const { return m_previous.symbol; }
    double symbolSize() const { return m_content.symbolSize; }
    bool symbolBold() const { return m_content.symbolBold; }
    QString value() const { return m_content.value; }
    QString previousValue() const { return m_previous.value; }
    QString label() const { return m_content.label; }
    QString help() const { return m_content.help; }
    bool tinted() const { return m_content.tint != RingTint::none; }
    int tint() const { return int(m_content.tint); }
    int previousTint() const { return int(m_previousTint); }
    bool glossy() const { return m_content.glossy; }
    bool white() const { return m_content.white; }
    QString mic() const;

    QPointF center() const { return m_center; }
    double centerX() const { return m_center.x(); }
    double centerY() const { return m_center.y(); }
    double opacity() const { return m_opacity; }
    // Scale about the bubble's centre, then shift: its flight, press and hover growth together.
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    double shiftX() const { return m_shift.x(); }
    double shiftY() const { return m_shift.y(); }
    QMatrix4x4 transform() const;
    bool interactive() const { return m_interactive; }
    // 0 → 1 while a new figure or symbol replaces the previous one.
    double change() const { return m_change; }
    // 0 → 1 while the tint blends from the previous one into the new one.
    double tintChange() const { return m_tintChange; }
    QPointF light() const { return m_light; }
    bool hovering() const { return m_hovering; }
    bool pressed() const { return m_pressed; }
    QVariantList bars() const { return m_bars; }
    // The flight's transform alone (without press or hover growth), for tests.
    QMatrix4x4 flightTransform() const { return m_flight; }

    // QML reports the user's pointer on this bubble, in its own coordinates (0 ... 58).
    Q_INVOKABLE void press();
    Q_INVOKABLE void release();
    Q_INVOKABLE void hover(double x, double y);
    Q_INVOKABLE void leave();

    // Set by the ring view: what a press and a release do, and when a spring starts to move.
    std::function<void()> onPress = [] {};
    std::function<void()> onRelease = [] {};
    std::function<void()> onMotion = [] {};
    // The pointer rests on the bubble (true) or left it or pressed (false): its help text.
    std::function<void(bool)> onHover = [](bool) {};
    // The clock, in seconds.
    std::function<double()> now = [] { return 0.0; };

    // New content: a changed figure or symbol replaces the old one with a short transition.
    void setContent(const BubbleContent& content, double now);
    // The bubble left the screen: it forgets its press, hover and hold.
    void reset(double now);
    // The growth while held (the microphone).
    void setHolding(bool holding, double now);
    // The flight and place at this moment.
    void setFrame(QPointF center, double opacity, const LiquidFlight& flight, bool interactive, double now);
    void setBars(QVariantList bars);
    bool moving(double now) const;

signals:
    void contentChanged();
    // Where it stands and how it flies.
    void frameChanged();
    // The figure's transition, the light, the press and the level bars (not every frame).
    void lookChanged();

private:
    RingItem m_item;
    int m_index;
    BubbleContent m_content;
    bool m_hasContent = false;
    BubbleContent m_previous;
    QPointF m_center;
    double m_opacity = 0.0;
    QMatrix4x4 m_flight;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QPointF m_shift;
    bool m_interactive = false;
    double m_change = 1.0;
    RingTint m_previousTint = RingTint::none;
    double m_tintChange = 1.0;
    QPointF m_light;
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_holding = false;
    bool m_lookDirty = false;
    QVariantList m_bars;
    SpringMotion m_changeMotion;
    SpringMotion m_tintMotion;
    SpringMotion m_pressScale;
    SpringMotion m_hoverScale;
    SpringMotion m_lightX;
    SpringMotion m_lightY;
};

}  // namespace pippet
