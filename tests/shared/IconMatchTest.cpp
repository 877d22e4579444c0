// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "shared/Catalog.h"

namespace pippet {
namespace {

// Returns a catalogue by value, so a test can remove icons from its own. If loading fails, the
// test is marked as failed and continues with an empty catalogue, because dereferencing an empty
// optional would be undefined.
Catalog fixture() {
    auto catalog = Catalog::load(std::filesystem::path(PIPPET_TEST_DATA) / "shared" / "icons-catalog.json");
    EXPECT_TRUE(catalog);
    return catalog.value_or(Catalog{});
}

TEST(Normalize, KeepsLettersAndNumbersOfAnyScript) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Thumbs-Up!!  ", "thumbs up"},
        {"Don\u2019t panic", "dont panic"},
        {"3 O'Clock", "3 oclock"},
        {"a_b-c/d", "a b c d"},
        {"\u00c9COLE Stra\u00dfe", "\u00e9cole stra\u00dfe"},
        {"\u041f\u0440\u0438\u0432\u0435\u0442, \u041c\u0418\u0420",
         "\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440"},
        {"\u732b\u3068\u72ac", "\u732b\u3068\u72ac"},
        {"Cafe\u0301 au lait", "cafe\u0301 au lait"},  // the accent stays with its letter
        {"\u0130stanbul", "i\u0307stanbul"},
        {"\u00bd cup", "\u00bd cup"},
        {"party \U0001F389 popper", "party popper"},
        {"\U0001F44D\U0001F3FD ok \U0001F1EB\U0001F1F7", "ok"},
        {"\xff\xfe abc \xe2\x82", "abc"},
        {"", ""},
        {" ! ? ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Catalog::normalize(c.in), c.out) << c.in;
}

// The steps run in a fixed order, and a query that belongs to an early step does not fall through
// when its picture is missing. Minutes move to a nearby half hour: 12:10 goes back to twelve, 3:30
// keeps its half and "three 45" goes on to four. The hour wraps, so 24:50 gives one o'clock.
// "hearts" finds nothing although "heart" exists: a plural in the query is not cut back to its
// singular.
TEST(IconMatch, FindsPicturesByKeycapClockIdAndWords) {
    const Catalog catalog = fixture();
    const struct {
        const char* query;
        const char* id;  // nullptr: nothing
    } cases[] = {
        // Keycaps: one number from 0 to 10, found or not, before anything else.
        {"5", "keycap_5"},
        {"05", "keycap_5"},
        {"10", "keycap_10"},
        {"0", nullptr},
        {"11", "11"},
        // Clock faces: found or not, before the id and the words.
        {"3:30", "three_thirty"},
        {"3 o'clock", "three_oclock"},
        {"three 45", "four_oclock"},
        {"11:50", "twelve_oclock"},
        {"12:10", "twelve_oclock"},
        {"7:50", "eight_oclock"},
        {"13h", nullptr},
        {"13 h", "one_oclock"},
        {"24:50", "one_oclock"},
        {"Three O\u2019Clock", "three_oclock"},
        {"9 30", nullptr},
        {"3 pm", "afternoon"},
        {"25 30", nullptr},
        // Exact id, then words (plural forms too), the shortest name winning.
        {"party popper", "party_popper"},
        {"Party-Popper!", "party_popper"},
        {"popper", "tada"},
        {"heart", "heart"},
        {"hearts", nullptr},
        {"red heart", "red_heart"},
        {"cat", "kittens"},
        {"cats playing", "kittens"},
        {"thumbs up", "thumbs_up"},
        {"\U0001F44D thumbs", "thumbs_up"},
        {"\u732b", "neko"},
        {"caf\u00e9", "cafe"},
        {"dog", "dog_face"},
        {"ben tower big", "big_ben"},
        {"dragon", nullptr},
        {"", nullptr},
        {"\U0001F389", nullptr},
        {"\xff\xff", nullptr},
    };
    for (const auto& c : cases) {
        const auto icon = catalog.icon(c.query);
        if (c.id == nullptr) {
            // icon->id is evaluated only when the check fails, which is when icon holds a value.
            EXPECT_EQ(icon, std::nullopt) << c.query << " gave " << icon->id;
        } else {
            // Fatal, because the next line dereferences the result.
            ASSERT_TRUE(icon) << c.query;
            EXPECT_EQ(icon->id, c.id) << c.query;
        }
    }
}

TEST(IconMatch, KeycapQueryNeverFallsBackToTheId) {
    Catalog catalog = fixture();
    // With its keycap gone, "5" must find nothing. "11" in the table above is different: it is
    // outside the keycap range and so may match an id.
    std::erase_if(*catalog.icons, [](const Catalog::Icon& icon) { return icon.id == "keycap_5"; });
    EXPECT_EQ(catalog.icon("5"), std::nullopt);  // though an icon "5" exists
}

TEST(IconMatch, EqualLengthsKeepCatalogueOrder) {
    Catalog catalog;
    // Both names are 9 characters long and both contain the word, so the position in the list
    // decides and b wins.
    catalog.icons = std::vector<Catalog::Icon>{{"b", "blue star", "b.svg"}, {"a", "gold star", "a.svg"}};
    EXPECT_EQ(catalog.icon("star")->id, "b");
    catalog.icons->push_back({"c", "st\u00e4r star", "c.svg"});   // 9 characters, 10 bytes
    // Shows that length is counted in characters. This name takes 4 + 5 = 9 bytes, so by bytes it
    // would only tie with "blue star" and lose by its later position; by characters it is the
    // shortest at 6.
    catalog.icons->push_back({"d", "\U0001F31F star", "d.svg"});  // 6 characters
    EXPECT_EQ(catalog.icon("star")->id, "d");
    EXPECT_EQ(Catalog().icon("star"), std::nullopt);  // no icons at all
}

TEST(IconMatch, SuggestionsUseWordsLongerThanTwoAsSubstrings) {
    const Catalog catalog = fixture();
    using Ids = std::vector<std::string>;
    // "a" is too short to count; "big" and "dog" are looked for anywhere in a name, which is how
    // "hotdog" gets in. The order is part of the check, since the limit of 2 below keeps the first
    // two.
    EXPECT_EQ(catalog.iconSuggestions("a big dog"), (Ids{"hotdog", "dog_face", "big_ben"}));
    EXPECT_EQ(catalog.iconSuggestions("a big dog", 2), (Ids{"hotdog", "dog_face"}));
    EXPECT_EQ(catalog.iconSuggestions("a big dog", 0), Ids{});
    // With no word of three or more characters left there is nothing to search for, so the list is
    // empty instead of holding every icon.
    EXPECT_EQ(catalog.iconSuggestions("a an to"), Ids{});
    EXPECT_EQ(catalog.iconSuggestions("HEART"), (Ids{"red_heart", "heart"}));
    // The typographic apostrophe is dropped as in normalize(), so the search word is "oclock". The
    // icon for half past three does not contain it and stays out.
    EXPECT_EQ(catalog.iconSuggestions("o\u2019clock"),
              (Ids{"three_oclock", "four_oclock", "eight_oclock", "twelve_oclock", "one_oclock"}));
    // Six bytes but two characters, so the minimum length is counted in characters.
    EXPECT_EQ(catalog.iconSuggestions("\u732b\u732b"), Ids{});  // two characters are too short
    EXPECT_EQ(Catalog().iconSuggestions("dog"), Ids{});
}

// A small checker kept apart from the code under test, so an error in normalize() cannot hide
// itself.
bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. Bytes from 0x80 to 0xC1 also land on 2
        // here, but the next line rejects them: they are continuation bytes or overlong leads.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) return false;
        // Reading ahead is within bounds because the check above has compared i + length with the
        // size. Each following byte must have the form 10xxxxxx.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Queries come from a model; broken text must give an answer, never a crash or broken output.
TEST(IconMatch, ArbitraryTextNeverBreaksMatching) {
    const Catalog catalog = fixture();
    const char* pieces[] = {"a",        "Z",      "'",      "\u2019",   " ",  "-",           "\xff",
                            "\xe2\x82", "\u00e9", "1",      "12",       ":",  "s",           "\U0001F44D",
                            "\u0301",   "\u732b", "\u200d", "\xf0\x9f", "\t", "\xed\xa0\x80"};
    // The fixed seed makes each run try the same queries. The remainders below keep it so on any
    // standard library, which the standard distributions would not.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string query;
        // Zero to seven parts, so the empty query is covered too.
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            // About one part in five is a random byte. Next to the cut-off sequences in the list
            // it can complete or break a character across the seam between two parts.
            if (random() % 5 == 0)
                query.push_back(static_cast<char>(random() % 256));
            else
                query += pieces[random() % std::size(pieces)];
        }
        // What normalize() promises for any input: valid UTF-8, single spaces between words and
        // none at the ends.
        const std::string n = Catalog::normalize(query);
        ASSERT_TRUE(isValidUtf8(n)) << query;
        ASSERT_EQ(n.find("  "), std::string::npos) << query;
        ASSERT_TRUE(n.empty() || (n.front() != ' ' && n.back() != ' ')) << query;
        // The result does not matter here; the call just has to return.
        catalog.icon(query);
        ASSERT_LE(catalog.iconSuggestions(query, 3).size(), 3u);
    }
}

}  // namespace
}  // namespace pippet
