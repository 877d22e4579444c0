// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/PaneValues.h"
#include "shared/Settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QSlider;
class QSpinBox;

namespace pippet {

class Form;
struct SettingsServices;

// What every pane of the settings window shares: its form, and controls bound to one setting each.
// A control shows the stored value and writes a change at once through the settings store; when
// the settings change elsewhere (a menu, the ring) every bound control follows.
class Pane : public QWidget {
    Q_OBJECT

public:
    explicit Pane(SettingsServices& services, QWidget* parent = nullptr);
    ~Pane() override;

protected:
    using Rows = QList<QPair<QString, QVariant>>;  // shown text, stored value

    const Settings& settings() const;
    void write(const std::function<void(Settings&)>& change);
    // Runs now and after every settings change.
    void follow(std::function<void()> sync);
    // Makes the form afresh (the controls that depend on a provider come and go with it).
    void rebuild();
    virtual void build(Form& form) = 0;

    QCheckBox* toggle(QFormLayout& rows, const QString& name, const QString& label, bool Settings::*field);
    QComboBox* picker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                      std::string Settings::*field);
    QComboBox* picker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                      std::int64_t Settings::*field);
    // A label, a slider over `scale` and the value as `text` gives it, `width` wide.
    QSlider* slider(QFormLayout& rows, const QString& name, const QString& label, const PaneValues::Scale& scale,
                    double Settings::*field, std::function<QString(double)> text, int width);
    // A label that names the setting (`text` of the value), with a stepper over `scale` that shows
    // the value in `unit`.
    QSpinBox* stepper(QFormLayout& rows, const QString& name, const PaneValues::Scale& scale,
                      std::int64_t Settings::*field, std::function<QString(std::int64_t)> text,
                      PaneValues::Unit unit);
    // Selects the row with `value`; none when no row has it.
    static void select(QComboBox& box, const QVariant& value);

    SettingsServices& m_services;

private:
    template <typename Value>
    QComboBox* bindPicker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                          Value Settings::*field);
    void runSyncs();

    Form* m_form = nullptr;
    QList<QPointer<Form>> m_retired;  // replaced forms waiting for their deletion
    std::vector<std::function<void()>> m_syncs;
};

}  // namespace pippet
