// SPDX-License-Identifier: MIT
#include "settings/ClaudePane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/L.h"
#include "session/Model.h"
#include "settings/Form.h"
#include "settings/SettingsServices.h"
#include "setup/PluginSetup.h"
#include "setup/Updater.h"

namespace pippet {

namespace {

// The fixed texts of one permission row. The name is the stem of the row's object names, so
// "speech" gives "speechAllowed", "speechRefused" and "speechOpen"; the pane is the key used to
// look up and open the settings page.
struct PermissionSpec {
    const char* name;
    QString title;
    QString pane;
    QString refused;  // what the row says when it has no settings page to offer
};

// Makes an empty one-line row and hands its layout back through the reference. The holder is not
// in the form yet: the caller fills the layout and then adds the holder with addRow().
QWidget* line(QFormLayout& rows, QHBoxLayout*& layout) {
    auto* holder = new QWidget(rows.parentWidget());
    layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

}  // namespace

// Builds every section once and keeps pointers to the parts that change. Those start without their
// texts, which refresh() and showUpdate() fill in at the end, so both must come after all the rows
// exist.
ClaudePane::ClaudePane(SettingsServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new Form(this);
    outer->addWidget(form);

    // The plugin.
    QFormLayout* plugin = form->section();
    QHBoxLayout* pluginRow = nullptr;
    QWidget* pluginLine = line(*plugin, pluginRow);
    m_pluginStatus = new QLabel(pluginLine);
    m_pluginStatus->setObjectName(QStringLiteral("pluginStatus"));
    m_pluginStatus->setWordWrap(true);
    m_pluginButton = new QPushButton(pluginLine);
    m_pluginButton->setObjectName(QStringLiteral("pluginInstall"));
    pluginRow->addWidget(m_pluginStatus, 1);
    pluginRow->addWidget(m_pluginButton);
    plugin->addRow(L(QStringLiteral("Plugin")), pluginLine);
    form->footer(
        L(QStringLiteral("Run /pippet in a Claude Code session to give it an emoji; /pippet off hides it. "
                         "Every session gets its own.")));
    // The plugin service may be absent, so it is tested on the click as well as before connecting
    // to its signal.
    connect(m_pluginButton, &QPushButton::clicked, this, [this] {
        if (m_services.plugin) m_services.plugin->ensure(true);
    });
    if (m_services.plugin)
        connect(m_services.plugin, &PluginSetup::stateChanged, this, &ClaudePane::showPlugin);

    // The permissions.
    QFormLayout* permissions = form->section(L(QStringLiteral("Permissions")));
    // The order matters twice: refresh() lists its granted flags in the same order, and the loop
    // below takes index 2 to be accessibility. Moving an entry means changing both.
    const PermissionSpec specs[3] = {
        {"microphone", L(QStringLiteral("Microphone")), QStringLiteral("Privacy_Microphone"),
         L(QStringLiteral("No microphone found"))},
        {"speech", L(QStringLiteral("Speech Recognition")), QStringLiteral("Privacy_SpeechRecognition"),
         L(QStringLiteral("No recognition model installed: install the package pocketsphinx-en-us"))},
        {"accessibility", L(QStringLiteral("Typing into the terminal")),
         QStringLiteral("Privacy_Accessibility"),
         L(QStringLiteral("Needs an X11 session with the XTEST extension"))},
    };
    for (int i = 0; i < 3; ++i) {
        QHBoxLayout* row = nullptr;
        QWidget* holder = line(*permissions, row);
        Permission& permission = m_permissions[i];
        permission.allowed = new QWidget(holder);
        permission.allowed->setObjectName(QString::fromLatin1(specs[i].name) + QStringLiteral("Allowed"));
        // The specs end with the constructor, so the row keeps its own copy of the key for
        // showPermission(), and the click handler captures another.
        permission.pane = specs[i].pane;
        auto* allowedIcon = new QLabel(permission.allowed);
        allowedIcon->setPixmap(
            Form::symbol(QStringLiteral("checkmark.circle.fill"), Form::green(), 16).pixmap(16, 16));
        auto* allowedText = new QLabel(L(QStringLiteral("Allowed")), permission.allowed);
        Form::setTextColor(*allowedText, Form::green());
        auto* allowedRow = new QHBoxLayout(permission.allowed);
        allowedRow->setContentsMargins(0, 0, 0, 0);
        allowedRow->setSpacing(4);
        allowedRow->addWidget(allowedIcon);
        allowedRow->addWidget(allowedText);
        permission.refused = new QLabel(specs[i].refused, holder);
        permission.refused->setObjectName(QString::fromLatin1(specs[i].name) + QStringLiteral("Refused"));
        Form::setTextColor(*permission.refused, Form::orange());
        permission.open = new QPushButton(L(QStringLiteral("Open Settings")), holder);
        permission.open->setObjectName(QString::fromLatin1(specs[i].name) + QStringLiteral("Open"));
        // The stretch pushes the three widgets after it to the right. They share one place:
        // showPermission() leaves exactly one of them visible.
        row->addStretch(1);
        row->addWidget(permission.allowed);
        row->addWidget(permission.refused);
        row->addWidget(permission.open);
        const bool accessibility = i == 2;
        const QString pane = specs[i].pane;
        // For accessibility the request is made first and the settings page opened after it; the
        // other two rows only open their page.
        connect(permission.open, &QPushButton::clicked, this, [this, accessibility, pane] {
            if (accessibility) m_services.askAccessibility();
            m_services.openSettingsPage(pane);
        });
        permissions->addRow(specs[i].title, holder);
    }

    // Updates.
    QFormLayout* updates = form->section(L(QStringLiteral("Updates")));
    // Without an updater the version stays blank.
    auto* version = new QLabel(m_services.updater ? m_services.updater->currentVersion() : QString(), this);
    version->setObjectName(QStringLiteral("version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updates->addRow(L(QStringLiteral("Version")), version);
    QHBoxLayout* updateRow = nullptr;
    QWidget* updateLine = line(*updates, updateRow);
    m_updateStatus = new QLabel(updateLine);
    m_updateStatus->setObjectName(QStringLiteral("updateStatus"));
    m_updateStatus->setWordWrap(true);
    m_updateBusy = new QProgressBar(updateLine);
    // An empty range makes Qt draw a moving busy bar instead of a percentage.
    m_updateBusy->setRange(0, 0);
    m_updateBusy->setTextVisible(false);
    m_updateBusy->setFixedSize(60, 8);
    m_updateButton = new QPushButton(updateLine);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    updateRow->addWidget(m_updateStatus, 1);
    updateRow->addWidget(m_updateBusy);
    updateRow->addWidget(m_updateButton);
    updates->addRow(updateLine);
    // One button does two jobs, chosen from the updater's state at the moment of the click.
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        Updater* updater = m_services.updater;
        if (!updater) return;
        const auto kind = updater->state().kind;
        // A failure that still has a release is tried again as an install; one without a release,
        // such as a failed check, starts a new check. showUpdate() labels the button by the same
        // test, so the two must change together.
        const bool install = kind == Updater::State::Kind::available ||
                             (kind == Updater::State::Kind::failed && updater->release());
        install ? updater->install() : updater->check(true);
    });
    if (m_services.updater)
        connect(m_services.updater, &Updater::stateChanged, this, &ClaudePane::showUpdate);

    // Quit.
    QFormLayout* quit = form->section();
    QHBoxLayout* quitRow = nullptr;
    QWidget* quitLine = line(*quit, quitRow);
    auto* quitButton = new QPushButton(L(QStringLiteral("Quit Pippet")), quitLine);
    quitButton->setObjectName(QStringLiteral("quit"));
    quitRow->addStretch(1);
    quitRow->addWidget(quitButton);
    quit->addRow(quitLine);
    connect(quitButton, &QPushButton::clicked, this, [this] { m_services.quit(); });
    form->finish();

    m_services.watchPermissions(this, [this] { refresh(); });
    // refresh() covers the plugin and the permissions but not the updater, which therefore gets
    // its own first call.
    refresh();
    showUpdate();
}

// Reads everything anew instead of keeping the last answers, so it can be called at any time: by
// the constructor, the permission watch, the timer and each showing of the pane.
void ClaudePane::refresh() {
    showPlugin();
    const bool granted[3] = {m_services.microphone(), m_services.speech(), m_services.accessibility()};
    for (int i = 0; i < 3; ++i) showPermission(m_permissions[i], granted[i]);
}

void ClaudePane::showPlugin() {
    using Kind = PluginSetup::State::Kind;
    // Without a plugin service a default state stands in, so the row still has a status to show;
    // its button is hidden further down.
    const PluginSetup::State state = m_services.plugin ? m_services.plugin->state() : PluginSetup::State();
    // Read separately from the state, since a state such as failed does not tell whether a plugin
    // is there. It also decides between "Reinstall" and "Install" on the button.
    const bool installed = Model::pluginInstalled();
    QString text;
    bool warn = false;
    switch (state.kind) {
        case Kind::unknown:
        case Kind::installed:
            text = installed ? L(QStringLiteral("Installed")) : L(QStringLiteral("Not installed"));
            warn = !installed;
            if (const QString left = state.leftAloneText(installed); !left.isEmpty()) {
                // The emote tool then asks before each face, or the plugin is not installed: the user
                // should know why. Whether it is installed is read now, as for the plain texts.
                text = left;
                warn = true;
            }
            break;
        case Kind::working:
            text = L(QStringLiteral("Installing…"));
            break;
        case Kind::noClaude:
            text = L(QStringLiteral("Claude Code not found"));
            warn = true;
            break;
        case Kind::failed:
            text = state.text;
            warn = true;
            break;
    }
    m_pluginStatus->setText(text);
    // Set on every call so that the message of an earlier failure does not linger as a tooltip
    // once the state has moved on.
    m_pluginStatus->setToolTip(state.kind == Kind::failed ? state.text : QString());
    Form::setTextColor(*m_pluginStatus, warn ? Form::orange() : Form::secondary(palette()));
    m_pluginButton->setText(installed ? L(QStringLiteral("Reinstall")) : L(QStringLiteral("Install")));
    // Hidden while an installation runs, so that a second one cannot be started from here.
    m_pluginButton->setVisible(m_services.plugin && state.kind != Kind::working);
}

// Shows one of three things: granted gives the "Allowed" mark, refused with a settings page gives
// the button, and refused without one gives the explanation.
void ClaudePane::showPermission(Permission& row, bool granted) {
    row.allowed->setVisible(granted);
    const bool page = !granted && m_services.hasSettingsPage(row.pane);
    row.open->setVisible(page);
    // Without a settings page the row only says how it stands.
    row.refused->setVisible(!granted && !page);
}

// Turns the updater's state into text, colour and one control: the busy bar or the button, which
// either checks or updates. Without an updater a default state is shown and the button stays
// hidden.
void ClaudePane::showUpdate() {
    using Kind = Updater::State::Kind;
    using Tone = Updater::State::Report::Tone;
    const Updater* updater = m_services.updater;
    const Updater::State state = updater ? updater->state() : Updater::State();
    const Updater::State::Report report = state.report();
    // The secondary colour stands for every tone that neither of the next two lines replaces.
    QColor color = Form::secondary(palette());
    if (report.tone == Tone::primary) color = palette().color(QPalette::WindowText);
    if (report.tone == Tone::warning) color = Form::orange();
    // Checking is the fallback. Busy is tested first, so work in progress hides the button
    // whatever the kind; a failure counts as an update only while a release is at hand.
    enum { check, update, busy } control = check;
    if (state.busy())
        control = busy;
    else if (state.kind == Kind::available || (state.kind == Kind::failed && updater && updater->release()))
        control = update;
    m_updateStatus->setText(report.text);
    Form::setTextColor(*m_updateStatus, color);
    m_updateBusy->setVisible(control == busy);
    m_updateButton->setVisible(control != busy && updater);
    m_updateButton->setText(control == update ? L(QStringLiteral("Update"))
                                              : L(QStringLiteral("Check for Updates")));
    // As the default button of a dialog it answers the Return key, which should start an update
    // that is ready but not a mere check. Passing false takes the role away again.
    m_updateButton->setDefault(control == update);
}

// The timer's first tick comes a whole interval later, so the pane is refreshed at once to avoid
// showing what held when it was last open. Repeating it picks up changes made elsewhere while the
// pane is visible.
void ClaudePane::showEvent(QShowEvent* event) {
    refresh();
    m_timer = m_services.scheduler.every(refreshInterval, [this] { refresh(); });
    QWidget::showEvent(event);
}

// Ends the polling begun in showEvent(), so a hidden pane does not keep asking for permissions and
// plugin state; the next showing starts it again.
void ClaudePane::hideEvent(QHideEvent* event) {
    m_timer.cancel();
    QWidget::hideEvent(event);
}

}  // namespace pippet
