// SPDX-License-Identifier: MIT
#include "settings/Pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "session/Model.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"

namespace pippet {

namespace {

// A stored integer as a stepper shows it: inside the stepper's range.
int clampedInt(std::int64_t value, const PaneValues::Scale& scale) {
    // Clamps in 64 bits before narrowing. With a maximum of 60, a stored 5000000000 gives 60;
    // narrowed first, it would wrap to 705032704.
    return int(std::clamp<std::int64_t>(value, std::int64_t(scale.min), std::int64_t(scale.max)));
}

}  // namespace

// The form is not made here: build() is still pure virtual, so the derived constructor has to call
// rebuild().
Pane::Pane(SettingsServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_services.model, &Model::settingsChanged, this, &Pane::runSyncs);
}

// Retired forms have no parent, so QWidget's cleanup would miss them. A form that deleteLater()
// has already freed leaves a null QPointer, and deleting null does nothing.
Pane::~Pane() {
    // A replaced form never outlives the services it reaches.
    for (const QPointer<Form>& form : m_retired) delete form.data();
}

const Settings& Pane::settings() const {
    return m_services.model.settings();
}

// The controls pass lambdas that capture locals by reference, so the change has to run before this
// returns.
void Pane::write(const std::function<void(Settings&)>& change) {
    m_services.model.updateSettings(change);
}

// The first run comes before the move, which leaves `sync` empty. A sync that calls rebuild()
// needs a condition that is false on this first run, or building would never end.
void Pane::follow(std::function<void()> sync) {
    sync();
    m_syncs.push_back(std::move(sync));
}

void Pane::runSyncs() {
    // A sync may rebuild the pane, which replaces the list while it runs.
    const auto syncs = m_syncs;
    // After a rebuild, the remaining callbacks of the old form still run from the copy. Their
    // controls are still alive, because rebuild() leaves the deletion to the event loop.
    for (const auto& sync : syncs) sync();
}

// The callbacks go first, as they hold plain pointers to the old form's controls. The new form is
// finished after build(), so that the closing space lands below the last section.
void Pane::rebuild() {
    m_syncs.clear();
    if (m_form) {
        // Out of the pane at once, deleted once the signal that led here has returned.
        m_form->hide();
        m_form->setParent(nullptr);
        // The call may come from a signal of a control inside this form, such as the provider
        // picker, so deleting it here would destroy the sender in mid-signal.
        m_form->deleteLater();
        m_retired.append(m_form);
    }
    m_form = new Form(this);
    layout()->addWidget(m_form);
    build(*m_form);
    m_form->finish();
    // A child added to a window that is already visible stays hidden until it is shown.
    m_form->show();
}

QCheckBox* Pane::toggle(QFormLayout& rows, const QString& name, const QString& label, bool Settings::*field) {
    auto* box = new QCheckBox(label, rows.parentWidget());
    box->setObjectName(name);
    rows.addRow(box);
    follow([this, box, field] {
        // toggled also fires for setChecked(), so without the blocker showing a stored value would
        // write it back, and the write could start the syncs again.
        const QSignalBlocker quiet(box);
        box->setChecked(settings().*field);
    });
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { write([&](Settings& s) { s.*field = on; }); });
    return box;
}

namespace {

// A stored text or number as a picker row's value, and back.
QVariant asRow(const std::string& value) {
    // The overloads of asRow and fromRow let bindPicker serve text and number fields with one
    // body; the field's type picks the pair.
    return QString::fromStdString(value);
}
QVariant asRow(std::int64_t value) {
    return QVariant::fromValue<qlonglong>(value);
}
void fromRow(const QVariant& row, std::string& value) {
    value = row.toString().toStdString();
}
void fromRow(const QVariant& row, std::int64_t& value) {
    value = row.toLongLong();
}

}  // namespace

template <typename Value>
QComboBox* Pane::bindPicker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                            Value Settings::*field) {
    auto* box = new QComboBox(rows.parentWidget());
    box->setObjectName(name);
    for (const auto& [text, value] : choices) box->addItem(text, value);
    rows.addRow(label, box);
    follow([this, box, field] { select(*box, asRow(settings().*field)); });
    // activated fires for a choice by the user, not when select() sets the index. Choosing the row
    // already stored writes nothing.
    connect(box, &QComboBox::activated, this, [this, box, field](int index) {
        Value value{};
        fromRow(box->itemData(index), value);
        if (settings().*field != value) write([&](Settings& s) { s.*field = value; });
    });
    return box;
}

QComboBox* Pane::picker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                        std::string Settings::*field) {
    return bindPicker(rows, name, label, choices, field);
}

QComboBox* Pane::picker(QFormLayout& rows, const QString& name, const QString& label, const Rows& choices,
                        std::int64_t Settings::*field) {
    return bindPicker(rows, name, label, choices, field);
}

// The bar counts whole ticks from 0 to scale.ticks(), and the scale converts them to and from the
// setting's value. The label shows the text of the stored value, refreshed by the sync after each
// write.
QSlider* Pane::slider(QFormLayout& rows, const QString& name, const QString& label, const PaneValues::Scale& scale,
                      double Settings::*field, std::function<QString(double)> text, int width) {
    auto* line = new QWidget(rows.parentWidget());
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QSlider(Qt::Horizontal, line);
    bar->setObjectName(name);
    bar->setRange(0, scale.ticks());
    bar->setSingleStep(1);
    bar->setPageStep(1);
    auto* value = new QLabel(line);
    value->setObjectName(name + QStringLiteral("Value"));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(value->font().pointSizeF());
    value->setFont(digits);
    value->setMinimumWidth(width);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(bar, 1);
    row->addWidget(value);
    rows.addRow(label, line);
    follow([this, bar, value, scale, field, text] {
        // A stored value between two ticks is shown at the nearest one. The blocker keeps that
        // rounding from being written back just because the pane was opened.
        const QSignalBlocker quiet(bar);
        bar->setValue(scale.tickOf(settings().*field));
        value->setText(text(settings().*field));
    });
    connect(bar, &QSlider::valueChanged, this, [this, scale, field](int tick) {
        const double next = scale.valueAt(tick);
        // Dragging writes at each tick it passes; equal values are skipped.
        if (settings().*field != next) write([&](Settings& s) { s.*field = next; });
    });
    return bar;
}

QSpinBox* Pane::stepper(QFormLayout& rows, const QString& name, const PaneValues::Scale& scale,
                        std::int64_t Settings::*field, std::function<QString(std::int64_t)> text,
                        PaneValues::Unit unit) {
    auto* label = new QLabel(rows.parentWidget());
    label->setObjectName(name + QStringLiteral("Label"));
    auto* box = new QSpinBox(rows.parentWidget());
    box->setObjectName(name);
    box->setRange(int(scale.min), int(scale.max));
    box->setSingleStep(int(scale.step));
    const PaneValues::Affixes around = PaneValues::affixes(unit);
    box->setPrefix(around.prefix);
    box->setSuffix(around.suffix);
    box->setMinimumWidth(72);
    rows.addRow(label, box);
    // The row's label depends on the value, so it is set here too: PaneValues::sleepText, for one,
    // reads differently at 0. A stored number outside the range is shown at the nearest limit, and
    // the blocker leaves the stored one as it is until the user changes the box.
    follow([this, box, label, scale, field, text] {
        const QSignalBlocker quiet(box);
        const int shown = clampedInt(settings().*field, scale);
        box->setValue(shown);
        label->setText(text(shown));
    });
    connect(box, &QSpinBox::valueChanged, this, [this, field](int value) {
        if (settings().*field != value) write([&](Settings& s) { s.*field = value; });
    });
    return box;
}

// Takes the first row whose data equals the value. Index -1 clears the selection, so an unknown
// stored value shows as no choice and not as a wrong one.
void Pane::select(QComboBox& box, const QVariant& value) {
    const QSignalBlocker quiet(&box);
    int found = -1;
    for (int i = 0; i < box.count(); ++i) {
        if (box.itemData(i) == value) {
            found = i;
            break;
        }
    }
    box.setCurrentIndex(found);
}

}  // namespace pippet
