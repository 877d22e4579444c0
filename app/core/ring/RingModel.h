// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

#include "ring/MicState.h"
#include "ring/RingItem.h"
#include "usage/UsageSnapshot.h"

namespace pippet {

// What the caption's text is, which decides how a text too long for it is cut.
enum class CaptionKind {
    transcript,  // words heard: cut at its head, so the newest words stay in view
    message,     // an error or a status: shown from its first word
};

// The observable state of one session widget's ring of controls. The widget and the voice
// controller write it; the ring views only read it and report the user's actions through the
// callbacks. Every assignment notifies, also when the value does not change: writers that want to
// spare a redraw compare first. The signal follows the assignment, so observers read the new value.
// Main thread only.
class RingModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QList<pippet::RingItem> items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(pippet::RingOffsets offsets READ offsets WRITE setOffsets NOTIFY offsetsChanged)
    Q_PROPERTY(QPointF emojiCenter READ emojiCenter WRITE setEmojiCenter NOTIFY emojiCenterChanged)
    Q_PROPERTY(std::optional<QRectF> caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QString captionText READ captionText WRITE setCaptionText NOTIFY captionTextChanged)
    Q_PROPERTY(pippet::UsageSnapshot usage READ usage WRITE setUsage NOTIFY usageChanged)
    Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
    Q_PROPERTY(bool speakerOn READ speakerOn WRITE setSpeakerOn NOTIFY speakerOnChanged)
    Q_PROPERTY(bool conversation READ conversation WRITE setConversation NOTIFY conversationChanged)
    Q_PROPERTY(pippet::MicState mic READ mic WRITE setMic NOTIFY micChanged)
    Q_PROPERTY(bool modelLoading READ modelLoading WRITE setModelLoading NOTIFY modelLoadingChanged)
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QVariant hostIcon READ hostIcon WRITE setHostIcon NOTIFY hostIconChanged)
    Q_PROPERTY(QString hostName READ hostName WRITE setHostName NOTIFY hostNameChanged)

public:
    // `now` starts at the moment of creation.
    explicit RingModel(const QDateTime& now = QDateTime::currentDateTimeUtc(), QObject* parent = nullptr);

    // Expanded: bubbles out, background clickable.
    bool open() const { return m_open; }
    void setOpen(bool open) { assign(m_open, open, &RingModel::openChanged); }
    // The bubble views exist: from the start of opening until the closing animation is over.
    bool shown() const { return m_shown; }
    void setShown(bool shown) { assign(m_shown, shown, &RingModel::shownChanged); }
    // The bubbles in ring order.
    const QList<RingItem>& items() const { return m_items; }
    void setItems(QList<RingItem> items) { assign(m_items, std::move(items), &RingModel::itemsChanged); }
    template <typename F>
    void modifyItems(F&& change) {
        modify(m_items, std::forward<F>(change), &RingModel::itemsChanged);
    }
    // Bubble centres relative to the emoji's centre (y down); a missing entry means offset zero.
    const RingOffsets& offsets() const { return m_offsets; }
    void setOffsets(RingOffsets offsets) {
        assign(m_offsets, std::move(offsets), &RingModel::offsetsChanged);
    }
    template <typename F>
    void modifyOffsets(F&& change) {
        modify(m_offsets, std::forward<F>(change), &RingModel::offsetsChanged);
    }
    // Centre of the emoji inside the ring panel, top-left origin.
    QPointF emojiCenter() const { return m_emojiCenter; }
    void setEmojiCenter(QPointF center) { assign(m_emojiCenter, center, &RingModel::emojiCenterChanged); }
    template <typename F>
    void modifyEmojiCenter(F&& change) {
        modify(m_emojiCenter, std::forward<F>(change), &RingModel::emojiCenterChanged);
    }
    // Where the caption bubble stands inside the ring panel; none: no caption bubble.
    const std::optional<QRectF>& caption() const { return m_caption; }
    void setCaption(std::optional<QRectF> caption) { assign(m_caption, caption, &RingModel::captionChanged); }
    template <typename F>
    void modifyCaption(F&& change) {
        modify(m_caption, std::forward<F>(change), &RingModel::captionChanged);
    }
    // Partial or final transcript, error or permission message.
    const QString& captionText() const { return m_captionText; }
    CaptionKind captionKind() const { return m_captionKind; }
    void setCaptionText(QString text, CaptionKind kind = CaptionKind::transcript) {
        m_captionKind = kind;
        assign(m_captionText, std::move(text), &RingModel::captionTextChanged);
    }
    template <typename F>
    void modifyCaptionText(F&& change) {
        modify(m_captionText, std::forward<F>(change), &RingModel::captionTextChanged);
    }
    // Figures of the five information bubbles.
    const UsageSnapshot& usage() const { return m_usage; }
    void setUsage(UsageSnapshot usage) { assign(m_usage, std::move(usage), &RingModel::usageChanged); }
    template <typename F>
    void modifyUsage(F&& change) {
        modify(m_usage, std::forward<F>(change), &RingModel::usageChanged);
    }
    // The usage has been read at least once; until then the figures show "…".
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { assign(m_loaded, loaded, &RingModel::loadedChanged); }
    // The clock the session length is shown against.
    const QDateTime& now() const { return m_now; }
    void setNow(QDateTime now) { assign(m_now, std::move(now), &RingModel::nowChanged); }
    // Always on top (pin bubble highlighted).
    bool pinned() const { return m_pinned; }
    void setPinned(bool pinned) { assign(m_pinned, pinned, &RingModel::pinnedChanged); }
    // Replies of this session are read aloud.
    bool speakerOn() const { return m_speakerOn; }
    void setSpeakerOn(bool on) { assign(m_speakerOn, on, &RingModel::speakerOnChanged); }
    // A conversation runs for this session.
    bool conversation() const { return m_conversation; }
    void setConversation(bool on) { assign(m_conversation, on, &RingModel::conversationChanged); }
    MicState mic() const { return m_mic; }
    void setMic(MicState mic) { assign(m_mic, mic, &RingModel::micChanged); }
    // The recogniser's model is still loading for this session's phrase.
    bool modelLoading() const { return m_modelLoading; }
    void setModelLoading(bool loading) { assign(m_modelLoading, loading, &RingModel::modelLoadingChanged); }
    // Live microphone level for the level bars.
    float level() const { return m_level; }
    void setLevel(float level) { assign(m_level, level, &RingModel::levelChanged); }
    // Icon of the session's terminal application (an image the UI layer understands); invalid: none.
    const QVariant& hostIcon() const { return m_hostIcon; }
    void setHostIcon(QVariant icon) { assign(m_hostIcon, std::move(icon), &RingModel::hostIconChanged); }
    // Name of that application, for the focus bubble's help text.
    const QString& hostName() const { return m_hostName; }
    void setHostName(QString name) { assign(m_hostName, std::move(name), &RingModel::hostNameChanged); }

    // What the ring views call on the user's actions. Each holds a do-nothing callable until the
    // widget wires its own; assigning them notifies nobody.
    std::function<void()> onFocus = [] {};
    std::function<void()> onSettings = [] {};
    std::function<void()> onPin = [] {};
    std::function<void()> onSpeaker = [] {};
    std::function<void()> onMicTap = [] {};
    std::function<void(bool)> onMicHold = [](bool) {};
    std::function<void()> onBackground = [] {};
    std::function<void()> onCaptionTap = [] {};
    std::function<void()> onCaptionClose = [] {};

signals:
    void openChanged();
    void shownChanged();
    void itemsChanged();
    void offsetsChanged();
    void emojiCenterChanged();
    void captionChanged();
    void captionTextChanged();
    void usageChanged();
    void loadedChanged();
    void nowChanged();
    void pinnedChanged();
    void speakerOnChanged();
    void conversationChanged();
    void micChanged();
    void modelLoadingChanged();
    void levelChanged();
    void hostIconChanged();
    void hostNameChanged();

private:
    template <typename T, typename V>
    void assign(T& member, V&& value, void (RingModel::*changed)()) {
        member = std::forward<V>(value);
        emit(this->*changed)();
    }
    template <typename T, typename F>
    void modify(T& member, F&& change, void (RingModel::*changed)()) {
        std::forward<F>(change)(member);
        emit(this->*changed)();
    }

    bool m_open = false;
    bool m_shown = false;
    QList<RingItem> m_items;
    RingOffsets m_offsets;
    QPointF m_emojiCenter;
    std::optional<QRectF> m_caption;
    QString m_captionText;
    CaptionKind m_captionKind = CaptionKind::transcript;
    UsageSnapshot m_usage;
    bool m_loaded = false;
    QDateTime m_now;
    bool m_pinned = true;
    bool m_speakerOn = false;
    bool m_conversation = false;
    MicState m_mic = MicState::idle;
    bool m_modelLoading = false;
    float m_level = 0.0f;
    QVariant m_hostIcon;
    QString m_hostName;
};

}  // namespace pippet
