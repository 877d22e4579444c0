// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/AudioCapture.h"
#include "platform/GlobalShortcut.h"
#include "platform/SpeechRecognizer.h"
#include "platform/VoicePermissions.h"

namespace pippet {

// A microphone the test plays buffers into, on the test's own thread.
class FakeAudioCapture final : public AudioCapture {
public:
    std::optional<AudioFormat> format = AudioFormat{16000, 1};
    QString error;  // with no format: the start error ("" means no microphone)
    bool capturing = false;
    int starts = 0;

    Started start(Buffer onBuffer, Ended onEnded) override {
        ++starts;
        if (!format) return {std::nullopt, error};
        m_onBuffer = std::move(onBuffer);
        m_onEnded = std::move(onEnded);
        capturing = true;
        return {format, {}};
    }
    void stop() override { capturing = false; }

    // One buffer of `frames` frames whose every sample is `value` (a square wave of that amplitude).
    void play(float value, int frames = bufferFrames) {
        if (!capturing) return;
        std::vector<float> samples(static_cast<std::size_t>(frames * format->channels));
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / format->channels) % 2 ? value : -value;
        m_onBuffer(samples.data(), frames, format->channels);
    }
    // Capture ends by itself.
    void lose() {
        capturing = false;
        if (m_onEnded) m_onEnded();
    }

private:
    Buffer m_onBuffer;
    Ended m_onEnded;
};

// 16 kHz mono in, the same samples out: one output sample per input frame of channel 0.
class FakeAudioConverter final : public AudioConverter {
public:
    QByteArray convert(const float* samples, int frames) override {
        QByteArray out(frames * 2, Qt::Uninitialized);
        auto* data = reinterpret_cast<std::int16_t*>(out.data());
        for (int i = 0; i < frames; ++i) data[i] = static_cast<std::int16_t>(std::lround(samples[i * m_channels] * 32767.0f));
        return out;
    }
    int m_channels = 1;
};

// A recogniser whose text the test sets; it "hears" it once the phrase has been fed enough audio.
class FakeSpeechRecognizer final : public SpeechRecognizer {
public:
    struct Script {
        QString text;         // what the open phrase is heard as
        QString finalText;    // what ending the phrase gives; empty: `text`
        std::size_t after = 0;  // samples fed before `text` is heard
        int phrasesStarted = 0;
        std::size_t fed = 0;  // samples fed over all phrases
    };
    explicit FakeSpeechRecognizer(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    void startPhrase() override {
        m_fed = 0;
        ++m_script->phrasesStarted;
    }
    void feed(const std::int16_t*, std::size_t count) override {
        m_fed += count;
        m_script->fed += count;
    }
    QString hypothesis() override { return m_fed >= m_script->after ? m_script->text : QString(); }
    QString endPhrase() override {
        if (!m_script->finalText.isEmpty()) return m_script->finalText;
        return hypothesis();
    }

private:
    std::shared_ptr<Script> m_script;
    std::size_t m_fed = 0;
};

class FakeSpeechModels final : public SpeechModels {
public:
    QStringList locales = {QStringLiteral("en-US")};
    std::shared_ptr<FakeSpeechRecognizer::Script> script = std::make_shared<FakeSpeechRecognizer::Script>();
    bool broken = false;         // every model fails to load
    mutable QStringList loaded;  // the locales whose loader was asked for

    QStringList supportedLocales() const override { return locales; }
    Loader loader(const QString& locale) const override {
        loaded.append(locale);
        return [available = locales.contains(locale) && !broken,
                script = script]() -> std::unique_ptr<SpeechRecognizer> {
            if (!available) return nullptr;
            return std::make_unique<FakeSpeechRecognizer>(script);
        };
    }
};

// Answers as set; `held` keeps the microphone answer back until the test releases it.
class FakeVoicePermissions final : public VoicePermissions {
public:
    bool microphoneAllowed = true;
    bool speechAllowed = true;
    bool hold = false;
    std::vector<std::function<void(bool)>> held;

    void microphone(std::function<void(bool)> completion) override {
        if (hold) {
            held.push_back(std::move(completion));
            return;
        }
        completion(microphoneAllowed);
    }
    void speech(std::function<void(bool)> completion) override { completion(speechAllowed); }
    void answerHeld() {
        auto pending = std::move(held);
        held.clear();
        for (auto& completion : pending) completion(microphoneAllowed);
    }
};

// A shortcut service that records grabs; `taken` keysyms belong to another program.
class FakeGlobalShortcut final : public GlobalShortcut {
public:
    std::optional<std::pair<std::uint32_t, std::uint32_t>> grabbed;
    std::vector<std::uint32_t> taken;
    int grabs = 0;
    int ungrabs = 0;

    bool grab(std::uint32_t keysym, std::uint32_t modifiers) override {
        ++grabs;
        for (std::uint32_t key : taken)
            if (key == keysym) return false;
        grabbed = std::make_pair(keysym, modifiers);
        return true;
    }
    void ungrab() override {
        ++ungrabs;
        grabbed.reset();
    }
    QString keyText(std::uint32_t keysym) const override {
        return keysym > 0x20 && keysym < 0x7f ? QString(QChar(static_cast<char16_t>(keysym))) : QString();
    }
};

}  // namespace pippet
