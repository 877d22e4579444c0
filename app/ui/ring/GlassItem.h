// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>

namespace pippet {

// The glass under a bubble or the caption. Linux has no system material, so it is a translucent
// fill in the desktop's light or dark tone over the optional tint (at 0.35), with the shine on top:
// a glow away from the light, a glossy highlight towards it and a rim (circles); or a thin white
// border (the caption's rounded rectangle). Hit-tests as its shape.
class GlassItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)
    Q_PROPERTY(bool glossy READ glossy WRITE setGlossy NOTIFY changed)
    Q_PROPERTY(QPointF light READ light WRITE setLight NOTIFY changed)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY changed)

public:
    static constexpr double tintOpacity = 0.35;
    static constexpr double capsuleRadius = 20.0;

    explicit GlassItem(QQuickItem* parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    bool glossy() const { return m_glossy; }
    void setGlossy(bool glossy);
    QPointF light() const { return m_light; }
    void setLight(QPointF light);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool capsule() const { return m_capsule; }
    void setCapsule(bool capsule);

    void paint(QPainter* painter) override;
    bool contains(const QPointF& point) const override;

    // The translucent fill standing in for the system material.
    static QColor material(bool dark, bool tinted);

signals:
    void changed();

private:
    void paintCircle(QPainter& painter) const;
    void paintCapsule(QPainter& painter) const;
    template <typename T>
    void set(T& member, const T& value) {
        if (member == value) return;
        member = value;
        emit changed();
        update();
    }

    QColor m_tint;
    bool m_glossy = false;
    QPointF m_light{0.32, 0.12};
    bool m_hovering = false;
    bool m_dark = false;
    bool m_capsule = false;
};

}  // namespace pippet
