// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace pippet {

// Whether a compositing manager blends translucent windows with what lies below, followed while the
// program runs: one may stop or start at any time (a login race, a user switching it off). Without
// one, windows are shaped to what they draw, or their transparent parts show black. Main thread only.
class CompositingMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CompositingMonitor() override = default;

    virtual bool active() const = 0;

signals:
    // active() has just become `active`.
    void changed(bool active);
};

}  // namespace pippet
