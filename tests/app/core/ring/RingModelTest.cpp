// SPDX-License-Identifier: MIT
#include "ring/RingModel.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QTimeZone>
#include <QVariant>

#include <functional>

using pippet::MicState;
using pippet::RingItem;
using pippet::RingModel;
using pippet::RingOffsets;
using pippet::UsageSnapshot;

namespace {

// Pins down the ring items' names and how RingModel reports changes to its observers. Items
// convert to strings and back by exact match. Setters store a value and then emit that property's
// signal, even for an equal value, while the modify functions change a value in place and emit
// once after the whole edit. Callbacks such as onFocus are plain replaceable members outside this
// mechanism: they start as harmless no-ops, and replacing them emits none of the signals observed
// here.
TEST(RingItem, RawValuesInRingOrder) {
    // Position in this list is also the enum's number, so inserting or reordering items changes
    // both and has to be matched here.
    const char* names[] = {"cost",  "time", "sent",    "received", "total",
                           "focus", "mic",  "speaker", "pin",      "settings"};
    // Stops the test on a wrong count, because the loop below indexes ten entries without
    // checking.
    ASSERT_EQ(pippet::allRingItems.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const RingItem item = pippet::allRingItems[i];
        EXPECT_EQ(static_cast<int>(item), i);
        EXPECT_EQ(pippet::rawValue(item), QString::fromLatin1(names[i]));
        EXPECT_EQ(pippet::ringItemFromRawValue(QString::fromLatin1(names[i])), item);
    }
    // Near misses must be refused: parsing does not fold case, trim spaces or line ends, accept a
    // name that merely starts with a known one, or read a number as a position.
    for (const char* other : {"", "Cost", "cost ", "micro", "focus\n", "10"})
        EXPECT_EQ(pippet::ringItemFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(RingModel, NewModelDefaults) {
    // A fixed instant handed to the constructor lets now() be compared exactly.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());
    RingModel model(created);
    EXPECT_FALSE(model.open());
    EXPECT_FALSE(model.shown());
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_TRUE(model.offsets().isEmpty());
    EXPECT_EQ(model.emojiCenter(), QPointF(0, 0));
    EXPECT_EQ(model.caption(), std::nullopt);
    EXPECT_EQ(model.captionText(), QString());
    EXPECT_EQ(model.usage(), UsageSnapshot{});
    EXPECT_FALSE(model.loaded());
    EXPECT_EQ(model.now(), created);
    // Of the boolean states checked here, this one starts as true.
    EXPECT_TRUE(model.pinned());
    EXPECT_FALSE(model.speakerOn());
    EXPECT_FALSE(model.conversation());
    EXPECT_EQ(model.mic(), MicState::idle);
    EXPECT_EQ(model.level(), 0.0f);
    EXPECT_FALSE(model.hostIcon().isValid());
    EXPECT_EQ(model.hostName(), QString());

    // Every callback can be called on a new model and does nothing.
    model.onFocus();
    model.onSettings();
    model.onPin();
    model.onSpeaker();
    model.onMicTap();
    model.onMicHold(true);
    model.onMicHold(false);
    model.onBackground();
    model.onCaptionTap();
    model.onCaptionClose();

    // Without an argument the model takes the current time. A minute of tolerance keeps a slow
    // test run from failing.
    const RingModel byDefault;
    EXPECT_LE(qAbs(byDefault.now().secsTo(QDateTime::currentDateTimeUtc())), 60);
}

// Every published property notifies once per assignment, also when the value stays the same.
TEST(RingModel, EveryAssignmentNotifiesOnceEvenWhenEqual) {
    RingModel model;
    struct Case {
        const char* property;
        // A pointer to the signal lets one loop both connect to it and compare it with the notify
        // signal in the meta-object.
        void (RingModel::*changed)();
        // Writes back the value just read, so a setter that skipped equal values would leave the
        // count at 0.
        std::function<void()> assignSame;
    };
    const Case cases[] = {
        {"open", &RingModel::openChanged, [&] { model.setOpen(model.open()); }},
        {"shown", &RingModel::shownChanged, [&] { model.setShown(model.shown()); }},
        {"items", &RingModel::itemsChanged, [&] { model.setItems(model.items()); }},
        {"offsets", &RingModel::offsetsChanged, [&] { model.setOffsets(model.offsets()); }},
        {"emojiCenter", &RingModel::emojiCenterChanged, [&] { model.setEmojiCenter(model.emojiCenter()); }},
        {"caption", &RingModel::captionChanged, [&] { model.setCaption(model.caption()); }},
        {"captionText", &RingModel::captionTextChanged, [&] { model.setCaptionText(model.captionText()); }},
        {"usage", &RingModel::usageChanged, [&] { model.setUsage(model.usage()); }},
        {"loaded", &RingModel::loadedChanged, [&] { model.setLoaded(model.loaded()); }},
        {"now", &RingModel::nowChanged, [&] { model.setNow(model.now()); }},
        {"pinned", &RingModel::pinnedChanged, [&] { model.setPinned(model.pinned()); }},
        {"speakerOn", &RingModel::speakerOnChanged, [&] { model.setSpeakerOn(model.speakerOn()); }},
        {"conversation", &RingModel::conversationChanged,
         [&] { model.setConversation(model.conversation()); }},
        {"mic", &RingModel::micChanged, [&] { model.setMic(model.mic()); }},
        {"modelLoading", &RingModel::modelLoadingChanged,
         [&] { model.setModelLoading(model.modelLoading()); }},
        {"level", &RingModel::levelChanged, [&] { model.setLevel(model.level()); }},
        {"hostIcon", &RingModel::hostIconChanged, [&] { model.setHostIcon(model.hostIcon()); }},
        {"hostName", &RingModel::hostNameChanged, [&] { model.setHostName(model.hostName()); }},
    };
    // The table covers every published property, each with its own notify signal.
    const QMetaObject* meta = model.metaObject();
    // Subtracting the offset leaves out properties inherited from QObject, such as objectName. A
    // new property without a row in the table fails here.
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        // An unknown name gives index -1 and thus an invalid property, which the next line reports
        // before it is used.
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
        ASSERT_TRUE(property.isValid()) << c.property;
        EXPECT_EQ(property.notifySignal(), QMetaMethod::fromSignal(c.changed)) << c.property;

        int heard = 0;
        // The lambda refers to a counter that lives for one pass of the loop, so the connection is
        // kept and cut before the pass ends.
        const auto connection = QObject::connect(&model, c.changed, [&heard] { ++heard; });
        c.assignSame();
        EXPECT_EQ(heard, 1) << c.property;
        QObject::disconnect(connection);
    }
}

// Observers run after the assignment, so a view redrawing on the signal reads the new value.
TEST(RingModel, ObserversReadTheNewValue) {
    RingModel model;
    bool seenOpen = false;
    // The lambda runs directly inside setOpen and reads the model rather than a signal argument.
    // Emitting before storing would leave seenOpen false.
    QObject::connect(&model, &RingModel::openChanged, [&] { seenOpen = model.open(); });
    model.setOpen(true);
    EXPECT_TRUE(seenOpen);

    // Through the property system too, as the views bind to it.
    EXPECT_TRUE(model.setProperty("mic", QVariant::fromValue(MicState::recording)));
    EXPECT_EQ(model.mic(), MicState::recording);
    EXPECT_EQ(model.property("caption").value<std::optional<QRectF>>(), std::nullopt);
}

TEST(RingModel, InPlaceModificationNotifiesOnce) {
    RingModel model;
    // Filled before the observers are connected, so this assignment is not counted.
    model.setItems({pippet::allRingItems.begin(), pippet::allRingItems.end()});
    int itemsHeard = 0, offsetsHeard = 0, usageHeard = 0;
    QObject::connect(&model, &RingModel::itemsChanged, [&] { ++itemsHeard; });
    QObject::connect(&model, &RingModel::offsetsChanged, [&] { ++offsetsHeard; });
    QObject::connect(&model, &RingModel::usageChanged, [&] { ++usageHeard; });

    // A widget without a terminal application has nine items, the rest in their order.
    model.modifyItems([](QList<RingItem>& items) { items.removeAll(RingItem::focus); });
    EXPECT_EQ(itemsHeard, 1);
    EXPECT_EQ(model.items(), (QList<RingItem>{RingItem::cost, RingItem::time, RingItem::sent,
                                              RingItem::received, RingItem::total, RingItem::mic,
                                              RingItem::speaker, RingItem::pin, RingItem::settings}));

    // Two insertions in one call must give one notification, so observers do not see the
    // half-finished map.
    model.modifyOffsets([](RingOffsets& offsets) {
        offsets.insert(RingItem::cost, QSizeF(0, -80));
        offsets.insert(RingItem::mic, QSizeF(12, 40));
    });
    EXPECT_EQ(offsetsHeard, 1);
    EXPECT_EQ(model.offsets().value(RingItem::mic), QSizeF(12, 40));
    // Asked with contains(), because value() returns a default size for a missing item instead of
    // reporting that it is absent.
    EXPECT_FALSE(model.offsets().contains(RingItem::pin));

    // Three fields change together, again with a single notification.
    model.modifyUsage([](UsageSnapshot& usage) {
        usage.input = 10;
        usage.output = 5;
        usage.models = {QStringLiteral("claude-opus-4-1")};
    });
    EXPECT_EQ(usageHeard, 1);
    // The total is worked out from the fields just set: 10 + 5.
    EXPECT_EQ(model.usage().total(), 15);
}

TEST(RingModel, CallbacksAreReplacedWithoutNotifying) {
    RingModel model;
    int notified = 0;
    // All three signals have the same signature, so their pointers fit in one list and share a
    // counter.
    for (const auto signal : {&RingModel::openChanged, &RingModel::shownChanged, &RingModel::micChanged})
        QObject::connect(&model, signal, [&] { ++notified; });
    // Keeps the sequence and not just a count, since press and release arrive through the same
    // callback and differ in the argument alone.
    QList<bool> holds;
    int focus = 0;
    model.onFocus = [&] { ++focus; };
    model.onMicHold = [&](bool held) { holds.append(held); };
    model.onFocus();
    model.onMicHold(true);
    model.onMicHold(false);
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(holds, (QList<bool>{true, false}));
    EXPECT_EQ(notified, 0);
}

}  // namespace
