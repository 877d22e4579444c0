// SPDX-License-Identifier: MIT
// Finding a catalogue picture by a free-text name.
#include <utf8proc.h>

#include <array>
#include <charconv>

#include "shared/Catalog.h"
#include "shared/Utf8.h"

namespace pippet {

namespace {

// Turns free text into a picture from the catalogue. icon() normalizes the query, then tries a
// keycap for a lone number, a clock face, an exact id and last the words of the picture names;
// once the text reads as a keycap or a time, the later steps are not tried. iconSuggestions()
// shares the normalization but accepts parts of words. Both give nothing when the catalogue has no
// icons. The position in this array is the hour minus one, which hourOf and clockId rely on.
constexpr std::array<std::string_view, 12> numberWords = {
    "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
};

// A decimal integer of ASCII digits only; nothing when it does not fit.
std::optional<int64_t> integer(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // from_chars would take a leading minus, so the digits are checked first and the result is
    // never negative.
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are skipped, so a run of spaces yields no empty word.
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::optional<int64_t> hourOf(const std::string& word) {
    if (const auto value = integer(word)) {
        // Out-of-range numbers are refused here and never compared with the words; 0 and 24 both
        // pass and end up as twelve.
        if (*value >= 0 && *value <= 24) return value;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < numberWords.size(); ++i)
        if (word == numberWords[i]) return static_cast<int64_t>(i + 1);
    return std::nullopt;
}

// The clock face id for "3 30", "three oclock", "7 50"...; nothing when the words are no time.
std::optional<std::string> clockId(const std::vector<std::string>& words) {
    // One word is never a time, so "seven" goes on to the id and name search. The check also makes
    // words[0] and words[1] valid below.
    if (words.size() != 2 && words.size() != 3) return std::nullopt;
    auto hour = hourOf(words[0]);
    if (!hour) return std::nullopt;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto& w = words[i];
        // Every later word must be a number or a filler, which keeps "two hearts" from being taken
        // for a time.
        if (!integer(w) && w != "o" && w != "clock" && w != "oclock" && w != "h") return std::nullopt;
    }
    std::string_view suffix = "_oclock";
    // Only the second word can hold minutes; in "3 o clock" it is no number, so the face stays on
    // the hour.
    if (const auto minutes = integer(words[1])) {
        // Rounds to the nearest half hour: "3 10" gives three_oclock, "3 30" three_thirty and "7
        // 50" eight_oclock.
        if (*minutes > 44) ++*hour;
        if (*minutes >= 15 && *minutes <= 44) suffix = "_thirty";
    }
    // Wraps any hour onto the twelve words: 3 gives index 2, "three"; 0, 12 and 24 give index 11,
    // "twelve"; 24 raised to 25 by the minutes gives index 0, "one".
    return std::string(numberWords[static_cast<std::size_t>((*hour + 11) % 12)]) + std::string(suffix);
}

}  // namespace

std::string Catalog::normalize(std::string_view text) {
    std::vector<char32_t> lowered;
    for (char32_t c : Utf8::decode(text)) {
        if (c == 0x130) {  // capital I with dot above lowers to two code points
            lowered.push_back(U'i');
            lowered.push_back(0x307);
            continue;
        }
        c = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
        // Dropped before the grapheme pass, so "o'clock" becomes "oclock", which clockId accepts,
        // and not "o clock".
        if (c == 0x2019 || c == U'\'') continue;
        lowered.push_back(c);
    }
    std::string out;
    bool pendingSpace = false;
    for (const auto& [begin, end] : Utf8::graphemes(lowered)) {
        // The first code point decides for the whole grapheme, so combining marks are kept with
        // their letter.
        if (!Utf8::isLetterOrNumber(lowered[begin])) {
            // The space is only noted here and written before the next letter or number, so the
            // result has no leading, trailing or doubled spaces.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        for (std::size_t i = begin; i < end; ++i) Utf8::append(out, lowered[i]);
    }
    return out;
}

std::optional<Catalog::Icon> Catalog::icon(std::string_view query) const {
    if (!icons) return std::nullopt;
    const auto byID = [this](const std::string& id) -> std::optional<Icon> {
        // With duplicate ids the first in catalogue order wins.
        for (const auto& candidate : *icons)
            if (candidate.id == id) return candidate;
        return std::nullopt;
    };

    const std::string n = normalize(query);
    if (n.empty()) return std::nullopt;
    const auto words = split(n);

    if (words.size() == 1) {
        // "7" and "07" both give keycap_7; numbers above 10 go on to the next steps.
        if (const auto value = integer(words[0]); value && *value >= 0 && *value <= 10)
            return byID("keycap_" + std::to_string(*value));
    }
    if (const auto clock = clockId(words)) return byID(*clock);

    std::string id = n;
    for (char& c : id)
        if (c == ' ') c = '_';
    // "red heart" is looked up as red_heart.
    if (auto exact = byID(id)) return exact;

    const Icon* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& candidate : *icons) {
        // The added spaces let a plain find match whole words only, at either end of the name too:
        // "cat" is not found in "category". The second find also lets "heart" match "hearts".
        const std::string name = " " + normalize(candidate.name) + " ";
        bool matches = true;
        for (const auto& w : words) {
            if (name.find(" " + w + " ") == std::string::npos &&
                name.find(" " + w + "s ") == std::string::npos) {
                matches = false;
                break;
            }
        }
        if (!matches) continue;
        const std::size_t length = Utf8::graphemeCount(candidate.name);
        // The shortest name that holds all the words wins, as the closest to the query; on a tie
        // the earlier picture stays.
        if (best == nullptr || length < bestLength) {
            best = &candidate;
            bestLength = length;
        }
    }
    if (best == nullptr) return std::nullopt;
    return *best;
}

std::vector<std::string> Catalog::iconSuggestions(std::string_view query, std::size_t limit) const {
    std::vector<std::string> out;
    // The limit is tested below only after a picture has been looked at, so 0 has to be handled
    // here.
    if (!icons || limit == 0) return out;
    std::vector<std::string> kept;
    // split copies its pieces, so they outlive the temporary text from normalize and can be moved
    // out.
    for (auto& w : split(normalize(query)))
        if (Utf8::graphemeCount(w) > 2) kept.push_back(std::move(w));
    if (kept.empty()) return out;
    for (const auto& candidate : *icons) {
        const std::string name = normalize(candidate.name);
        for (const auto& w : kept) {
            // Matches inside words as well, so "cat" suggests "category". The break keeps an id
            // from being listed once per matching word.
            if (name.find(w) != std::string::npos) {
                out.push_back(candidate.id);
                break;
            }
        }
        if (out.size() >= limit) break;
    }
    return out;
}

}  // namespace pippet
