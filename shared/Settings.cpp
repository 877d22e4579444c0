// SPDX-License-Identifier: MIT
#include "shared/Settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet {

namespace {

using nlohmann::json;

// Each reader leaves the field alone unless the key holds a value of the right JSON type.
void read(const json& object, const char* key, bool& field) {
    const auto it = object.find(key);
    // Nothing is converted: 1 or "true" leaves the field as it was.
    if (it != object.end() && it->is_boolean()) field = it->get<bool>();
}

void read(const json& object, const char* key, double& field) {
    const auto it = object.find(key);
    // Whole numbers count too, so both 128 and 128.0 set the field.
    if (it != object.end() && it->is_number()) field = it->get<double>();
}

void read(const json& object, const char* key, int64_t& field) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    // The library counts unsigned values as integers too and parses non-negative ones as unsigned,
    // so the second test leaves this branch to signed values such as -5.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        field = it->get<int64_t>();
    } else if (it->is_number_unsigned()) {
        const auto value = it->get<uint64_t>();
        // A larger value would turn negative in the cast, so it leaves the field alone.
        if (value <= static_cast<uint64_t>(INT64_MAX)) field = static_cast<int64_t>(value);
    } else if (it->is_number_float()) {
        // 7.0 is still an integer; 7.5 or a number beyond 64 bits is not.
        const double value = it->get<double>();
        // The bounds are -2^63, which fits, and 2^63, which does not. The upper test is strict
        // because INT64_MAX has no exact double, and casting a double outside the range is
        // undefined.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0)
            field = static_cast<int64_t>(value);
    }
}

void read(const json& object, const char* key, std::string& field) {
    const auto it = object.find(key);
    // An empty string is a valid value and replaces the default.
    if (it != object.end() && it->is_string()) field = it->get<std::string>();
}

}  // namespace

Settings Settings::fromJson(const json& object) {
    Settings s;
    // Valid JSON that is no object, such as an array, gives all defaults.
    if (!object.is_object()) return s;
    // The type of the field picks the reader and so the JSON types accepted. Keys not listed here
    // are ignored, and a later save does not write them back.
    read(object, "size", s.size);
    read(object, "topmost", s.topmost);
    read(object, "locked", s.locked);
    read(object, "useCharacter", s.useCharacter);
    read(object, "playOnce", s.playOnce);
    read(object, "idleFun", s.idleFun);
    read(object, "idleFrequency", s.idleFrequency);
    read(object, "sleepAfterMinutes", s.sleepAfterMinutes);
    read(object, "holdDoneSeconds", s.holdDoneSeconds);
    read(object, "language", s.language);
    read(object, "glass", s.glass);
    read(object, "sttProvider", s.sttProvider);
    read(object, "sttModel", s.sttModel);
    read(object, "sttLanguage", s.sttLanguage);
    read(object, "ttsProvider", s.ttsProvider);
    read(object, "ttsModel", s.ttsModel);
    read(object, "ttsVoice", s.ttsVoice);
    read(object, "ttsSpeed", s.ttsSpeed);
    read(object, "voiceMode", s.voiceMode);
    read(object, "silenceSeconds", s.silenceSeconds);
    read(object, "sendWithReturn", s.sendWithReturn);
    read(object, "hotKeyCode", s.hotKeyCode);
    read(object, "hotKeyModifiers", s.hotKeyModifiers);
    read(object, "pasteChord", s.pasteChord);
    return s;
}

Settings Settings::decode(std::string_view text) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded()) return Settings();
    return fromJson(object);
}

json Settings::toJson() const {
    // nlohmann's default object is a std::map, so the keys come out in ascending byte order.
    json object = json::object();
    // Each key must be spelled as in fromJson, or the setting falls back to its default on the
    // next load. A new field needs a line in both, as nothing ties the two lists together.
    object["size"] = size;
    object["topmost"] = topmost;
    object["locked"] = locked;
    object["useCharacter"] = useCharacter;
    object["playOnce"] = playOnce;
    object["idleFun"] = idleFun;
    object["idleFrequency"] = idleFrequency;
    object["sleepAfterMinutes"] = sleepAfterMinutes;
    object["holdDoneSeconds"] = holdDoneSeconds;
    object["language"] = language;
    object["glass"] = glass;
    object["sttProvider"] = sttProvider;
    object["sttModel"] = sttModel;
    object["sttLanguage"] = sttLanguage;
    object["ttsProvider"] = ttsProvider;
    object["ttsModel"] = ttsModel;
    object["ttsVoice"] = ttsVoice;
    object["ttsSpeed"] = ttsSpeed;
    object["voiceMode"] = voiceMode;
    object["silenceSeconds"] = silenceSeconds;
    object["sendWithReturn"] = sendWithReturn;
    object["hotKeyCode"] = hotKeyCode;
    object["hotKeyModifiers"] = hotKeyModifiers;
    // A missing key reads back as the empty default, so leaving it out loses nothing.
    if (!pasteChord.empty()) object["pasteChord"] = pasteChord;
    return object;
}

// The library writes a double that is not finite as null, which the reader skips, so such a value
// comes back as its default.
std::string Settings::encode() const {
    // Invalid UTF-8 in a text is written as U+FFFD rather than failing the whole save.
    return toJson().dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Settings Settings::load() {
    // A missing, unreadable or oversized file counts as no settings. Within a readable file, one
    // bad value costs only its own key.
    const auto text = readFile(Support::settings());
    if (!text) return Settings();
    return decode(*text);
}

void Settings::save() const {
    // Must come first: the temporary file is created in the same folder, so the write fails while
    // that folder is missing.
    Support::ensureDir();
    // Uses the default durability, so the text is synced before it replaces the old file.
    writeFileAtomically(Support::settings(), encode());
}

}  // namespace pippet
