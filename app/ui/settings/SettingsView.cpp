// SPDX-License-Identifier: MIT
#include "settings/SettingsView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

#include "i18n/L.h"
#include "settings/AnimationPane.h"
#include "settings/CharacterPane.h"
#include "settings/ClaudePane.h"
#include "settings/ConversationPane.h"
#include "settings/Form.h"
#include "settings/ListeningPane.h"
#include "settings/VoicePane.h"
#include "settings/WidgetPane.h"

namespace pippet {

namespace {

constexpr int sidebarMin = 190;
constexpr int sidebarIdeal = 200;
constexpr int sidebarMax = 240;

}  // namespace

SettingsView::SettingsView(SettingsServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(L(QStringLiteral("Pippet Settings")));
    setMinimumSize(minimumContentSize);
    resize(contentSize);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    m_sidebar = new QListWidget(this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->setMinimumWidth(sidebarMin);
    m_sidebar->setMaximumWidth(sidebarMax);
    m_sidebar->resize(sidebarIdeal, m_sidebar->height());
    m_sidebar->setFixedWidth(sidebarIdeal);
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setSpacing(2);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setAutoFillBackground(true);
    m_sidebar->setBackgroundRole(QPalette::Window);
    for (SettingsTab tab : SettingsTab::allCases()) {
        auto* item = new QListWidgetItem(tab.title(), m_sidebar);
        item->setData(Qt::UserRole, tab.rawValue());
        item->setSizeHint(QSize(sidebarIdeal - 8, 30));
    }
    paintSymbols();
    columns->addWidget(m_sidebar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    columns->addWidget(divider);

    auto* detail = new QWidget(this);
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 12, 0, 0);
    m_detail->setSpacing(0);
    m_title = new QLabel(detail);
    m_title->setObjectName(QStringLiteral("paneTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    m_title->setContentsMargins(20, 0, 20, 0);
    Form::alignWithLayout(*m_title);
    m_detail->addWidget(m_title);
    columns->addWidget(detail, 1);

    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        std::optional<SettingsTab> tab;
        if (row >= 0 && row < int(SettingsTab::allCases().size())) tab = SettingsTab::allCases()[row];
        if (tab == m_tab && m_pane) return;
        m_tab = tab;
        showPane();
    });
    m_sidebar->setCurrentRow(0);
    showPane();
    addKeys();
}

void SettingsView::addKeys() {
    // Ctrl+W and Escape close it as Linux settings windows close: it only hides, as with its title
    // bar's button. A shortcut field that records takes every key first, Escape included; a held key
    // does not repeat into the window, so Escape held after it ended a recording leaves it open.
    const auto key = [this](QList<QKeySequence> keys, auto slot) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}, [this] { close(); });
    // The menus' "Quit Pippet" key quits from here too, the same way.
    key({QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { m_services.quit(); });
}

SettingsView::~SettingsView() {
    // A replaced pane never outlives the services it reaches.
    for (const QPointer<QWidget>& pane : m_retired) delete pane.data();
}

void SettingsView::select(std::optional<SettingsTab> tab) {
    if (!tab) {
        m_sidebar->clearSelection();
        m_sidebar->setCurrentRow(-1);
        if (m_tab) {
            m_tab.reset();
            showPane();
        }
        return;
    }
    m_sidebar->setCurrentRow(int(SettingsTab::Case(*tab)));
}

void SettingsView::showPane() {
    const SettingsTab shown = m_tab.value_or(SettingsTab::widget);
    if (m_pane) {
        // Hidden first: a recorder still listening stops before its pane goes.
        m_pane->hide();
        m_pane->setParent(nullptr);
        m_pane->deleteLater();
        m_retired.append(m_pane);
    }
    switch (shown) {
        case SettingsTab::widget: m_pane = new WidgetPane(m_services, this); break;
        case SettingsTab::animation: m_pane = new AnimationPane(m_services, this); break;
        case SettingsTab::character: m_pane = new CharacterPane(m_services, this); break;
        case SettingsTab::listening: m_pane = new ListeningPane(m_services, this); break;
        case SettingsTab::voice: m_pane = new VoicePane(m_services, this); break;
        case SettingsTab::conversation: m_pane = new ConversationPane(m_services, this); break;
        case SettingsTab::claude: m_pane = new ClaudePane(m_services, this); break;
    }
    m_pane->setObjectName(shown.rawValue() + QStringLiteral("Pane"));
    m_title->setText(shown.title());
    m_detail->addWidget(m_pane, 1);
    m_pane->show();
    fadeIn(*m_pane);
}

void SettingsView::fadeIn(QWidget& pane) {
    // The new pane comes in over about as long as a critically damped spring of 0.2 s settles; the
    // effect goes once it has, so the pane then draws as any other widget.
    auto* effect = new QGraphicsOpacityEffect(&pane);
    effect->setOpacity(0.0);
    pane.setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(fadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QPropertyAnimation::finished, &pane, [&pane] { pane.setGraphicsEffect(nullptr); });
    fade->start();
}

void SettingsView::paintSymbols() {
    const QColor color = palette().color(QPalette::WindowText);
    const QColor selected = palette().color(QPalette::HighlightedText);
    for (int row = 0; row < m_sidebar->count(); ++row) {
        const SettingsTab tab = SettingsTab::allCases()[row];
        QIcon icon = Form::symbol(tab.symbol(), color);
        const QIcon onSelection = Form::symbol(tab.symbol(), selected);
        for (const QSize& size : onSelection.availableSizes())
            icon.addPixmap(onSelection.pixmap(size), QIcon::Selected);
        m_sidebar->item(row)->setIcon(icon);
    }
}

void SettingsView::changeEvent(QEvent* event) {
    // The desktop switched between light and dark: the symbols take the new text colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        paintSymbols();
    QWidget::changeEvent(event);
}

}  // namespace pippet
