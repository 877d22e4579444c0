// SPDX-License-Identifier: MIT
#pragma once

#include "platform/AudioOutput.h"

#include <QList>

#include <memory>

namespace pippet {

// Players that make no sound: a file is "playable" unless it starts with "BAD".
class FakeAudioOutput final : public AudioOutput {
public:
    // Shared by the output's list and the player, so a test can still read what happened after the
    // player is destroyed, when `alive` turns false.
    struct Played {
        QByteArray file;
        bool playing = false;
        bool stopped = false;
        bool alive = true;
    };

    class Player final : public AudioPlayer {
    public:
        explicit Player(std::shared_ptr<Played> record) : m_record(std::move(record)) {}
        ~Player() override { m_record->alive = false; }
        void play() override { m_record->playing = true; }
        void stop() override {
            m_record->playing = false;
            m_record->stopped = true;
        }
        // Plays out, or fails with `error`.
        void finish(const QString& error = {}) {
            m_record->playing = false;
            // Called through a copy because the handler may destroy this player, and `onFinish`
            // with it; no member is touched afterwards.
            const auto callback = onFinish;
            callback(error.isEmpty(), error);
        }

    private:
        std::shared_ptr<Played> m_record;
    };

    QList<std::shared_ptr<Played>> played;
    // Not owned: valid only while the caller keeps the returned player, which
    // `played.last()->alive` tells.
    Player* last = nullptr;

    std::unique_ptr<AudioPlayer> makePlayer(const QByteArray& file, QString& error) override {
        // A refused file leaves no record, so `played` and `last` still describe the previous
        // player.
        if (file.startsWith("BAD")) {
            error = QStringLiteral("The audio could not be read.");
            return nullptr;
        }
        played.append(std::make_shared<Played>(Played{file}));
        auto player = std::make_unique<Player>(played.last());
        last = player.get();
        return player;
    }
};

}  // namespace pippet
