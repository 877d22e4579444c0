// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pippet {

// Every user setting, each with its default. Values are kept as given; readers clamp what they need.
struct Settings {
    double size = 128.0;
    bool topmost = true;
    bool locked = false;
    bool useCharacter = false;
    bool playOnce = true;
    bool idleFun = true;
    int64_t idleFrequency = 1;
    int64_t sleepAfterMinutes = 10;
    int64_t holdDoneSeconds = 20;
    std::string language = "system";
    std::string glass = "dark";
    std::string sttProvider = "system";
    std::string sttModel;
    std::string sttLanguage;
    std::string ttsProvider = "system";
    std::string ttsModel;
    std::string ttsVoice;
    double ttsSpeed = 1.0;
    std::string voiceMode = "pushToTalk";
    double silenceSeconds = 1.2;
    bool sendWithReturn = true;
    int64_t hotKeyCode = 9;
    int64_t hotKeyModifiers = 6144;
    // The key chord that pastes into terminals ("ctrl+shift+v"; "XTerm=shift+insert; kitty=ctrl+shift+v"
    // per window class); empty: each terminal's own. Stored only when set.
    std::string pasteChord;

    bool operator==(const Settings&) const = default;

    // Lenient, key by key: a missing or mistyped key keeps its default.
    static Settings fromJson(const nlohmann::json& json);
    static Settings decode(std::string_view text);
    nlohmann::json toJson() const;
    // Pretty-printed with sorted keys, as stored in "settings.json".
    std::string encode() const;

    // "settings.json" in the data directory; never fails (defaults on any failure).
    static Settings load();
    // Writes "settings.json" whole and atomically; failures are ignored.
    void save() const;
};

}  // namespace pippet
