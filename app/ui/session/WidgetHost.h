// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

#include "shared/Settings.h"

class QMenu;

namespace pippet {

class FrameStore;
class SessionWidget;

// What the application offers every session widget. The application delegate implements it; widgets
// and the session manager hold it through a Ref, so a host that has gone (only during termination)
// is noticed instead of called. Main thread only.
class WidgetHost {
public:
    // A weak handle: get() gives the host while it exists and nullptr once it has been destroyed.
    class Ref {
    public:
        Ref() = default;
        WidgetHost* get() const { return m_cell ? *m_cell : nullptr; }
        explicit operator bool() const { return get() != nullptr; }
        WidgetHost* operator->() const { return get(); }

    private:
        friend class WidgetHost;
        explicit Ref(std::shared_ptr<WidgetHost*> cell) : m_cell(std::move(cell)) {}
        std::shared_ptr<WidgetHost*> m_cell;
    };

    WidgetHost() : m_self(std::make_shared<WidgetHost*>(this)) {}
    virtual ~WidgetHost() { *m_self = nullptr; }
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    Ref ref() const { return Ref(m_self); }

    // The current user settings.
    virtual Settings settings() const = 0;
    // The application's one frame store.
    virtual FrameStore& store() = 0;
    // Lets `change` edit a copy of the settings, which then becomes the current settings: a changed
    // value is saved and applied to every widget, an unchanged one does nothing.
    virtual void updateSettings(const std::function<void(Settings&)>& change) = 0;
    // Shows the settings window.
    virtual void openSettings() = 0;
    // A new widget menu for that widget. The widget pops it up and deletes it once it has closed.
    virtual std::unique_ptr<QMenu> menu(SessionWidget& widget) = 0;
    // The user has just acted on that widget.
    virtual void widgetTouched(SessionWidget& widget) = 0;

private:
    std::shared_ptr<WidgetHost*> m_self;
};

}  // namespace pippet
