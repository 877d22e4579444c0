// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "settings/SettingsServices.h"
#include "settings/SettingsTab.h"

class QLabel;
class QListWidget;
class QVBoxLayout;

namespace pippet {

// The settings window: a sidebar of the seven tabs and, beside it, the pane of the selected one.
// Made once and kept: closing only hides it, and the selected tab is still selected when it shows
// again. A pane is made afresh each time its tab is selected. Every change is written at once.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{760, 540};
    static constexpr QSize minimumContentSize{660, 440};
    static constexpr int fadeMs = 220;

    explicit SettingsView(SettingsServices services, QWidget* parent = nullptr);
    ~SettingsView() override;

    // None when no row is selected; the Widget pane shows then.
    std::optional<SettingsTab> tab() const { return m_tab; }
    void select(std::optional<SettingsTab> tab);
    QWidget* pane() const { return m_pane; }
    QListWidget* sidebar() const { return m_sidebar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void addKeys();
    void showPane();
    void paintSymbols();
    void fadeIn(QWidget& pane);

    SettingsServices m_services;
    QListWidget* m_sidebar;
    QLabel* m_title;
    QVBoxLayout* m_detail;
    QWidget* m_pane = nullptr;
    QList<QPointer<QWidget>> m_retired;  // replaced panes waiting for their deletion
    std::optional<SettingsTab> m_tab = SettingsTab::widget;
};

}  // namespace pippet
