// SPDX-License-Identifier: MIT
#include "voice/KeyProvider.h"
#include "voice/STTProvider.h"
#include "voice/TTSProvider.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

namespace pippet {
namespace {

// Pins down the provider value types for speech-to-text, text-to-speech and API keys: their raw
// texts, order, titles, default models, voices and key pages. The tests share no state and can run
// in any order. Most walk a table of expected rows or the full list of cases, so a new or renamed
// provider has to be entered here as well. The three types are also checked against each other,
// since they are linked by equal raw values.
TEST(SpeechProviders, RawValuesAreExactAndInPickerOrder) {
    const QStringList order{"system", "openai", "gemini", "elevenlabs", "xai", "openrouter"};
    QStringList stt, tts, keys;
    for (STTProvider p : STTProvider::allCases()) stt << p.rawValue();
    for (TTSProvider p : TTSProvider::allCases()) tts << p.rawValue();
    for (KeyProvider p : KeyProvider::allCases()) keys << p.rawValue();
    EXPECT_EQ(stt, order);
    EXPECT_EQ(tts, order);
    // The system provider needs no key, so the key list is the same order without its first entry.
    EXPECT_EQ(keys, order.mid(1));

    for (STTProvider p : STTProvider::allCases()) {
        EXPECT_EQ(STTProvider::fromRawValue(p.rawValue()), p);
        EXPECT_EQ(p.id(), p.rawValue());
    }
    for (TTSProvider p : TTSProvider::allCases()) EXPECT_EQ(TTSProvider::fromRawValue(p.rawValue()), p);
    for (KeyProvider p : KeyProvider::allCases()) EXPECT_EQ(KeyProvider::fromRawValue(p.rawValue()), p);

    // Near misses: wrong case, empty, a leading space, and a word found only in a title. The
    // lookup must match the whole raw value and give nothing otherwise.
    for (const QString& bad : {QString("OpenAI"), QString(""), QString(" openai"), QString("grok")}) {
        EXPECT_FALSE(STTProvider::fromRawValue(bad)) << bad.toStdString();
        EXPECT_FALSE(TTSProvider::fromRawValue(bad)) << bad.toStdString();
        EXPECT_FALSE(KeyProvider::fromRawValue(bad)) << bad.toStdString();
    }
    EXPECT_FALSE(KeyProvider::fromRawValue(u"system"));
    // Unlike fromRawValue, fromSetting always yields a provider here: text refused above falls
    // back to system.
    EXPECT_EQ(STTProvider::fromSetting(u"OpenAI"), STTProvider::system);
    EXPECT_EQ(TTSProvider::fromSetting(u"xai"), TTSProvider::xai);
}

TEST(SpeechProviders, JsonIsTheRawValueText) {
    EXPECT_EQ(TTSProvider(TTSProvider::elevenlabs).toJson(), QJsonValue("elevenlabs"));
    EXPECT_EQ(STTProvider::fromJson(QJsonValue("gemini")), STTProvider::gemini);
    // A number is refused and not taken as an index, though 2 is gemini's place in the list.
    EXPECT_FALSE(STTProvider::fromJson(QJsonValue(2)));
    EXPECT_FALSE(KeyProvider::fromJson(QJsonValue("Gemini")));

    // QSet and std::unordered_set find their hash functions in different ways, so both are tried.
    // Equal values must collapse: three entries become two, and two become one.
    QSet<TTSProvider> set{TTSProvider::xai, TTSProvider::xai, TTSProvider::system};
    std::unordered_set<KeyProvider> keys{KeyProvider::openai, KeyProvider::openai};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(keys.size(), 1u);
}

// Expected values for one speech-to-text provider; key is empty where no key is needed.
struct SttRow {
    STTProvider provider;
    const char* title;
    const char* model;
    std::optional<KeyProvider> key;
    // Compared with the whole of modelHint(), so the full text belongs here and not just its
    // beginning.
    const char* hintStart;
};

TEST(SpeechProviders, SpeechToTextMembers) {
    const SttRow rows[] = {
        {STTProvider::system, "System (free, on-device)", "", std::nullopt, ""},
        {STTProvider::openai, "OpenAI", "gpt-transcribe", KeyProvider::openai,
         "e.g. gpt-transcribe, gpt-4o-mini-transcribe, whisper-1"},
        {STTProvider::gemini, "Google Gemini", "gemini-3.5-transcribe", KeyProvider::gemini,
         "e.g. gemini-3.5-transcribe, or an audio-capable model such as gemini-3.8-flash"},
        {STTProvider::elevenlabs, "ElevenLabs", "scribe_v3", KeyProvider::elevenlabs,
         "e.g. scribe_v3, scribe_v2"},
        {STTProvider::xai, "xAI (Grok)", "grok-voice-transcribe-2.0", KeyProvider::xai,
         "e.g. grok-voice-transcribe-2.0"},
        {STTProvider::openrouter, "OpenRouter", "openai/gpt-transcribe", KeyProvider::openrouter,
         "A transcription model, e.g. openai/gpt-transcribe, openai/whisper-large-v3, "
         "google/gemini-3.5-transcribe"},
    };
    for (const SttRow& row : rows) {
        // Adds the provider's name to failure messages, as all rows share the same checks.
        SCOPED_TRACE(row.provider.rawValue().toStdString());
        EXPECT_EQ(row.provider.title(), row.title);
        EXPECT_EQ(row.provider.defaultModel(), row.model);
        EXPECT_EQ(row.provider.keyProvider(), row.key);
        EXPECT_EQ(row.provider.modelHint(), row.hintStart);
        // Only rows with a key are compared: the key's raw value must equal the provider's, which
        // ties the two types together.
        if (row.key) {
            EXPECT_EQ(row.key->rawValue(), row.provider.rawValue());
        }
    }
}

// Expected values for one text-to-speech provider: voices is the number of suggested voices, and
// firstVoice the one at the top of that list.
struct TtsRow {
    TTSProvider provider;
    const char* title;
    const char* model;
    const char* voice;
    bool speed;
    qsizetype voices;
    const char* firstVoice;
};

TEST(SpeechProviders, TextToSpeechMembers) {
    const TtsRow rows[] = {
        {TTSProvider::system, "System (free, on-device)", "", "", false, 0, ""},
        {TTSProvider::openai, "OpenAI", "gpt-4o-mini-tts", "marin", true, 13, "marin"},
        {TTSProvider::gemini, "Google Gemini", "gemini-3.8-flash-tts", "Kore", false, 30, "Kore"},
        {TTSProvider::elevenlabs, "ElevenLabs", "eleven_flash_v2_5", "JBFqnCBsd6RMkjVDRZzb", true, 1,
         "JBFqnCBsd6RMkjVDRZzb"},
        {TTSProvider::xai, "xAI (Grok)", "", "eve", true, 26, "eve"},
        {TTSProvider::openrouter, "OpenRouter", "google/gemini-3.8-flash-tts", "Kore", false, 30, "Kore"},
    };
    for (const TtsRow& row : rows) {
        SCOPED_TRACE(row.provider.rawValue().toStdString());
        EXPECT_EQ(row.provider.title(), row.title);
        // The same raw value must carry the same title in both types. A raw value unknown to
        // STTProvider would fall back to system and show up as a wrong title.
        EXPECT_EQ(row.provider.title(), STTProvider::fromSetting(row.provider.rawValue()).title());
        EXPECT_EQ(row.provider.defaultModel(), row.model);
        EXPECT_EQ(row.provider.defaultVoice(), row.voice);
        EXPECT_EQ(row.provider.supportsSpeed(), row.speed);
        EXPECT_EQ(row.provider.suggestedVoices().size(), row.voices);
        // value(0) gives an empty string for an empty list, where indexing would assert. That lets
        // the system row, with 0 voices, pass through the same check.
        EXPECT_EQ(row.provider.suggestedVoices().value(0), row.firstVoice);
        EXPECT_EQ(row.provider.keyProvider().has_value(), row.provider != TTSProvider::system);
        // removeDuplicates returns how many entries it dropped, so 0 means that no voice is listed
        // twice.
        EXPECT_EQ(row.provider.suggestedVoices().removeDuplicates(), 0);
    }
}

TEST(SpeechProviders, VoiceListsInMenuOrder) {
    const QStringList gemini = TTSProvider(TTSProvider::gemini).suggestedVoices();
    // Both providers must offer the same voices in the same order, so a change to one list has to
    // reach the other.
    EXPECT_EQ(gemini, TTSProvider(TTSProvider::openrouter).suggestedVoices());
    EXPECT_EQ(gemini.mid(0, 2), QStringList({"Kore", "Puck"}));
    EXPECT_EQ(gemini.last(), "Sulafat");
    EXPECT_EQ(TTSProvider(TTSProvider::openai).suggestedVoices().last(), "verse");
    const QStringList xai = TTSProvider(TTSProvider::xai).suggestedVoices();
    EXPECT_EQ(xai.mid(0, 3), QStringList({"eve", "ara", "rex"}));
    EXPECT_EQ(xai.last(), "naksh");
}

TEST(SpeechProviders, KeyPagesAreFixedHttpsLinks) {
    // Only the path is pinned for each provider; the host just has to be present. The xai row
    // expects "/", so its link must keep the trailing slash, because QUrl gives an empty path
    // without it.
    const std::pair<KeyProvider, const char*> rows[] = {
        {KeyProvider::openai, "/api-keys"},
        {KeyProvider::gemini, "/apikey"},
        {KeyProvider::elevenlabs, "/app/settings/api-keys"},
        {KeyProvider::xai, "/"},
        {KeyProvider::openrouter, "/settings/keys"},
    };
    for (const auto& [provider, path] : rows) {
        const QUrl url = provider.keyURL();
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_EQ(url.path(), path);
    }
    EXPECT_EQ(KeyProvider(KeyProvider::xai).title(), "xAI (Grok)");
    EXPECT_EQ(KeyProvider(KeyProvider::gemini).title(), "Google Gemini");
}

}  // namespace
}  // namespace pippet
