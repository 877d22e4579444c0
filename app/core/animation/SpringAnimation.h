// SPDX-License-Identifier: MIT
#pragma once

#include <QVariantAnimation>

#include "animation/Spring.h"

namespace pippet {

// A Qt animation whose value follows a spring from startValue to endValue (numbers, points, sizes,
// rectangles: anything QVariantAnimation interpolates linearly), overshoot included. Its duration
// is the spring's settling duration, after which it holds endValue exactly. Use start and end
// values only: intermediate key values would bend the spring's time axis.
class SpringAnimation : public QVariantAnimation {
    Q_OBJECT

public:
    // Longest run allowed, for springs too weakly damped to settle in any useful time.
    static constexpr int kMaxDurationMs = 60000;

    explicit SpringAnimation(const Spring& spring, QObject* parent = nullptr);

    const Spring& spring() const { return m_spring; }
    // Takes effect at the next start; also resets the duration.
    void setSpring(const Spring& spring);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    Spring m_spring;
};

}  // namespace pippet
