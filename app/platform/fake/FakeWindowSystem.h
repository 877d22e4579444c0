// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <map>

#include "platform/WindowSystem.h"

namespace pippet {

// A window manager on a list: activation brings a window to the front and gives it the focus at
// once, unless `honoursActivation` is false (a terminal that never comes forward).
class FakeWindowSystem final : public WindowSystem {
public:
    bool isAvailable = true;
    bool honoursActivation = true;
    std::vector<TopLevelWindow> list;  // front to back
    std::optional<WindowId> active;
    std::vector<WindowId> activations;
    std::map<QString, QString> names;  // window class -> application name
    std::map<WindowId, WindowIcon> icons;

    TopLevelWindow& add(WindowId id, int32_t pid, QString title = {}, QString appClass = {}) {
        list.push_back(TopLevelWindow{id, pid, std::move(title), appClass, appClass.toLower()});
        return list.back();
    }
    void setActive(WindowId id) {
        active = id;
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.id == id; });
        if (found != list.end()) std::rotate(list.begin(), found, found + 1);
    }

    bool available() const override { return isAvailable; }
    std::vector<TopLevelWindow> windows() const override {
        return isAvailable ? list : std::vector<TopLevelWindow>{};
    }
    std::optional<int32_t> activePid() const override {
        if (!active) return std::nullopt;
        for (const auto& window : list)
            if (window.id == *active) return window.pid;
        return std::nullopt;
    }
    std::optional<WindowId> activeWindow() const override { return active; }
    bool activate(WindowId window) override {
        activations.push_back(window);
        if (honoursActivation) setActive(window);
        return true;
    }
    WindowIcon icon(WindowId window, int) const override {
        const auto found = icons.find(window);
        return found == icons.end() ? WindowIcon{} : found->second;
    }
    QString applicationName(const TopLevelWindow& window) const override {
        const auto found = names.find(window.appClass);
        return found == names.end() ? window.appClass : found->second;
    }
};

}  // namespace pippet
