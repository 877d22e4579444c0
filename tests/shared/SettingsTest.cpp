// SPDX-License-Identifier: MIT
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "TempDataDir.h"
#include "shared/FileIO.h"
#include "shared/Settings.h"

namespace pippet {
namespace {

using nlohmann::json;

// Pins down how Settings compares, how it turns into JSON text and back, and how it is kept on
// disk. The value test changes one field at a time and sends each change through encode and
// decode. The file-form tests give decode hand-written text, check the layout that encode produces
// and pass a byte that is not valid UTF-8. The store tests run save and load on real files in a
// fresh folder per test, so they also meet a missing folder, a leftover key and a place that
// cannot be written.
TEST(SettingsValue, EveryFieldTakesPartInEquality) {
    const std::vector<std::function<void(Settings&)>> changes = {
        [](Settings& s) { s.size = 96; },
        [](Settings& s) { s.topmost = false; },
        [](Settings& s) { s.locked = true; },
        [](Settings& s) { s.useCharacter = true; },
        [](Settings& s) { s.playOnce = false; },
        [](Settings& s) { s.idleFun = false; },
        [](Settings& s) { s.idleFrequency = 2; },
        [](Settings& s) { s.sleepAfterMinutes = 0; },
        [](Settings& s) { s.holdDoneSeconds = 5; },
        [](Settings& s) { s.language = "de"; },
        [](Settings& s) { s.glass = "Dark"; },
        [](Settings& s) { s.sttProvider = "openai"; },
        [](Settings& s) { s.sttModel = "m"; },
        [](Settings& s) { s.sttLanguage = "en"; },
        [](Settings& s) { s.ttsProvider = "openai"; },
        [](Settings& s) { s.ttsModel = "m"; },
        [](Settings& s) { s.ttsVoice = "v"; },
        [](Settings& s) { s.ttsSpeed = 1.5; },
        [](Settings& s) { s.voiceMode = "conversation"; },
        [](Settings& s) { s.silenceSeconds = 2; },
        [](Settings& s) { s.sendWithReturn = false; },
        [](Settings& s) { s.hotKeyCode = 0; },
        [](Settings& s) { s.hotKeyModifiers = 0; },
        [](Settings& s) { s.pasteChord = "shift+insert"; },
    };
    // Ties the list to the number of fields: a field added to Settings needs its own change above
    // and a new count here.
    ASSERT_EQ(changes.size(), 24u);
    EXPECT_EQ(Settings(), Settings());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Settings changed;
        changes[i](changed);
        // Every change has to pick a value other than the default, so a new default that equals
        // one of them makes this check fail.
        EXPECT_NE(changed, Settings()) << "field " << i;
        // Each change survives the file form.
        EXPECT_EQ(Settings::decode(changed.encode()), changed) << "field " << i;
    }
}

TEST(SettingsFile, ReadsLenientlyKeyByKey) {
    // Applies the change to a default Settings, so a row names just the fields its text should set
    // and expects defaults in the rest.
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    // A value of the wrong type costs only its own key. A fractional idleFrequency of 1.5 leaves
    // the default, while hotKeyCode 12.0 has no fraction and counts as 12.
    const struct {
        const char* text;
        Settings expected;
    } cases[] = {
        {"", Settings()},
        {"[]", Settings()},
        {"null", Settings()},
        {"\"text\"", Settings()},
        {"42", Settings()},
        {"{not json", Settings()},
        {"{}", Settings()},
        {R"({"size": 64, "voiceMode": "conversation"})", with([](Settings& s) {
             s.size = 64;
             s.voiceMode = "conversation";
         })},
        {R"({"idleFun": 1})", Settings()},
        {R"({"idleFun": false})", with([](Settings& s) { s.idleFun = false; })},
        {R"({"size": "96"})", Settings()},
        {R"({"size": 96})", with([](Settings& s) { s.size = 96.0; })},
        {R"({"ttsSpeed": 1.25, "silenceSeconds": 2})", with([](Settings& s) {
             s.ttsSpeed = 1.25;
             s.silenceSeconds = 2.0;
         })},
        {R"({"idleFrequency": 7, "sleepAfterMinutes": -5})", with([](Settings& s) {
             s.idleFrequency = 7;
             // Negative numbers are expected back as written; decode does not clamp them.
             s.sleepAfterMinutes = -5;
         })},
        {R"({"idleFrequency": 1.5, "holdDoneSeconds": true, "hotKeyCode": "9"})", Settings()},
        {R"({"hotKeyCode": 12.0})", with([](Settings& s) { s.hotKeyCode = 12; })},
        {R"({"hotKeyModifiers": 18446744073709551615})", Settings()},
        {R"({"hotKeyModifiers": 1e300})", Settings()},
        {R"({"language": ""})", with([](Settings& s) { s.language = ""; })},
        {R"({"language": null, "glass": 3, "topmost": false})", with([](Settings& s) { s.topmost = false; })},
        {R"({"unknown": {"deep": [1, 2]}, "locked": true})", with([](Settings& s) { s.locked = true; })},
        {R"({"glass": "a\/b"})", with([](Settings& s) { s.glass = "a/b"; })},
    };
    for (const auto& c : cases) EXPECT_EQ(Settings::decode(c.text), c.expected) << c.text;
}

TEST(SettingsFile, WritesEveryKeySortedAndPretty) {
    const std::string text = Settings().encode();
    // A default Settings writes these 23 keys. pasteChord is not among them, though the first test
    // expects a changed one to survive encode and decode.
    const std::vector<std::string> order = {
        "glass",
        "holdDoneSeconds",
        "hotKeyCode",
        "hotKeyModifiers",
        "idleFrequency",
        "idleFun",
        "language",
        "locked",
        "playOnce",
        "sendWithReturn",
        "silenceSeconds",
        "size",
        "sleepAfterMinutes",
        "sttLanguage",
        "sttModel",
        "sttProvider",
        "topmost",
        "ttsModel",
        "ttsProvider",
        "ttsSpeed",
        "ttsVoice",
        "useCharacter",
        "voiceMode",
    };
    std::size_t at = 0;
    for (const auto& key : order) {
        const auto found = text.find("\n  \"" + key + "\": ", at);
        // Has to stop the test: npos + 1 wraps to 0, and the next search would start again from
        // the top.
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
        // Searching on from just past this match means a key that stands earlier in the text is
        // not found, which is how the order is checked.
        at = found + 1;
    }
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);  // braces plus one line per key
    const json parsed = json::parse(text);
    EXPECT_EQ(parsed.size(), 23u);
    // The const operator[] of json requires the key to exist; the loop above has already made sure
    // of that.
    EXPECT_TRUE(parsed["size"].is_number());
    EXPECT_TRUE(parsed["hotKeyModifiers"].is_number_integer());
    EXPECT_EQ(parsed["sttModel"], "");
}

TEST(SettingsFile, InvalidTextIsWrittenNotThrown) {
    Settings s;
    // By default the JSON library throws when it writes a string that is not valid UTF-8, and a
    // lone 0xFF byte is not.
    s.ttsVoice = "bad \xff byte";
    const Settings back = Settings::decode(s.encode());
    // EF BF BD is U+FFFD, the replacement character, in UTF-8: one bad byte becomes one such
    // character and the text around it stays.
    EXPECT_EQ(back.ttsVoice, "bad \xEF\xBF\xBD byte");
}

using SettingsStore = test::TempDataDir;

TEST_F(SettingsStore, SaveCreatesTheFolderAndLoadsBack) {
    EXPECT_EQ(Settings::load(), Settings());  // no folder, no file
    Settings().save();
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "attached"));
    EXPECT_EQ(Settings::load(), Settings());

    Settings changed;
    // An empty string, a fraction and a negative number are all real values here; load must not
    // swap them for defaults.
    changed.language = "";
    changed.size = 200.5;
    changed.hotKeyModifiers = -1;
    changed.save();
    EXPECT_EQ(Settings::load(), changed);
}

TEST_F(SettingsStore, UnknownKeysAreGoneAfterTheNextSave) {
    std::filesystem::create_directories(m_dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // reads it.
    std::ofstream(m_dir / "settings.json") << R"({"locked": true, "retired": 1})";
    const Settings loaded = Settings::load();
    EXPECT_TRUE(loaded.locked);
    loaded.save();
    const auto text = readFile(m_dir / "settings.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("retired"), std::string::npos);
    EXPECT_EQ(Settings::load(), loaded);
}

TEST_F(SettingsStore, SaveIntoAnUnwritablePlaceIsQuiet) {
    // With a plain file at the folder's path, no folder can be made there and save has nowhere to
    // write.
    std::ofstream(m_dir) << "a file where the folder belongs";
    Settings s;
    s.locked = true;
    s.save();
    EXPECT_EQ(Settings::load(), Settings());
}

}  // namespace
}  // namespace pippet
