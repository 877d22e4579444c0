// SPDX-License-Identifier: MIT
#pragma once

#include "platform/CompositingMonitor.h"

namespace pippet {

// A compositing manager a test starts and stops with set().
class FakeCompositingMonitor final : public CompositingMonitor {
public:
    explicit FakeCompositingMonitor(bool active = true) : m_active(active) {}

    bool active() const override { return m_active; }
    void set(bool active) {
        if (active == m_active) return;
        m_active = active;
        emit changed(active);
    }

private:
    bool m_active;
};

}  // namespace pippet
