// SPDX-License-Identifier: MIT
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "shared/Catalog.h"

namespace pippet {
namespace {

using test::resources;

// Checks the shipped catalog.json as data: its faces, states and icons have to agree with one
// another, and lookups by name, number or time have to find the expected picture. The file is
// loaded once for the whole suite, and the tests only read that shared copy through a const
// reference, so their order does not matter. Structural checks come first, then tables of queries
// with the icon id each one must give.
class CatalogResource : public testing::Test {
protected:
    static void SetUpTestSuite() { s_catalog = Catalog::load(resources() / "catalog.json"); }
    static void TearDownTestSuite() { s_catalog.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, which is what lets catalog()
    // dereference the optional without a check of its own.
    void SetUp() override { ASSERT_TRUE(s_catalog.has_value()) << "catalog.json does not load"; }
    const Catalog& catalog() const { return *s_catalog; }

    bool isFace(const std::string& id) const {
        return std::any_of(catalog().emojis.begin(), catalog().emojis.end(),
                           [&](const Catalog::Entry& e) { return e.id == id; });
    }
    bool isIcon(const std::string& id) const {
        const auto& icons = *catalog().icons;
        return std::any_of(icons.begin(), icons.end(), [&](const Catalog::Icon& i) { return i.id == id; });
    }

    // Empty until SetUpTestSuite has run, and again if the load fails.
    static inline std::optional<Catalog> s_catalog;
};

// Unknown or misspelt keys would be dropped silently by the reader; re-encoding shows them.
TEST_F(CatalogResource, HoldsOnlyKnownKeys) {
    // The comparison works both ways: a key that encoding adds but the file lacks fails as well.
    EXPECT_EQ(catalog().toJson(), test::readJson(resources() / "catalog.json"));
}

TEST_F(CatalogResource, EveryStateTheFaceReadsHasKnownFaces) {
    for (const char* state : {"idle", "sleep", "thinking", "question", "done", "error", "listening", "wake",
                              "edit", "bash", "web", "agent", "read"}) {
        SCOPED_TRACE(state);
        const auto it = catalog().states.find(state);
        // This has to be fatal, since the next line dereferences the iterator. It also ends the
        // whole test, so states later in the list go unchecked until this one is there.
        ASSERT_NE(it, catalog().states.end());
        ASSERT_FALSE(it->second.empty());
        for (const auto& id : it->second) EXPECT_TRUE(isFace(id)) << id;
    }
    // A loop over an empty list would pass without checking anything, so emptiness is ruled out
    // first.
    ASSERT_FALSE(catalog().idleFun.empty());
    for (const auto& id : catalog().idleFun) EXPECT_TRUE(isFace(id)) << id;

    ASSERT_TRUE(catalog().iconStates.has_value());
    const auto night = catalog().iconStates->find("night");
    ASSERT_NE(night, catalog().iconStates->end());
    ASSERT_FALSE(night->second.empty());
    // Night faces are prefetched as icons and shown animated where the bundle has them.
    for (const auto& id : night->second) EXPECT_TRUE(isIcon(id) || isFace(id)) << id;
}

TEST_F(CatalogResource, FacesAndEmotionsAreWellFormed) {
    std::set<std::string> ids;
    for (const auto& entry : catalog().emojis) {
        // The second member of insert's result is false when the id was already in the set.
        EXPECT_TRUE(ids.insert(entry.id).second) << "duplicate face " << entry.id;
        EXPECT_FALSE(entry.character.empty()) << entry.id;
        // Face ids are file names and tool arguments: lower-case words joined by underscores.
        EXPECT_EQ(entry.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos)
            << entry.id;
    }
    const auto emotions = catalog().emotions();
    // The lower bound also keeps the loops below from passing merely because there are no emotions
    // to compare.
    EXPECT_GE(emotions.size(), 10u);
    // A face the session states use is not offered to the assistant as an emotion.
    for (const auto& emotion : emotions)
        for (const auto& [state, faces] : catalog().states)
            EXPECT_EQ(std::count(faces.begin(), faces.end(), emotion.id), 0) << emotion.id << " in " << state;
}

TEST_F(CatalogResource, IconsAreUniqueAndFoundByTheirOwnName) {
    ASSERT_TRUE(catalog().icons.has_value());
    std::set<std::string> ids, files;
    for (const auto& icon : *catalog().icons) {
        SCOPED_TRACE(icon.id);
        EXPECT_TRUE(ids.insert(icon.id).second) << "duplicate id";
        EXPECT_TRUE(files.insert(icon.file).second) << "duplicate file";
        EXPECT_EQ(icon.file, icon.id + ".webp");
        // Lower-case words with single spaces, as people say them ("one o'clock" is fine).
        std::string plain = icon.name;
        // Only apostrophes are taken out, so the name must otherwise already be in normalized
        // form: "one o'clock" has to normalize to "one oclock", while a name that normalizing
        // changes in any other way fails.
        std::erase(plain, '\'');
        EXPECT_FALSE(plain.empty());
        EXPECT_EQ(Catalog::normalize(icon.name), plain);
        // A name that another icon shadows could never be asked for.
        const auto found = catalog().icon(icon.name);
        ASSERT_TRUE(found.has_value()) << icon.name;
        EXPECT_EQ(found->id, icon.id) << icon.name;
    }
}

// A row of the lookup tables below: what is asked for, and the id of the icon that must come back.
struct Query {
    const char* text;
    const char* id;
};

TEST_F(CatalogResource, NumbersAndTimesFindTheirPictures) {
    static const char* const hours[] = {"one",   "two",   "three", "four", "five",   "six",
                                        "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
    for (int h = 1; h <= 12; ++h) {
        const std::string word = hours[h - 1];
        // For h = 3 the queries are "3:00", "15:30" and "three o'clock", giving three_oclock,
        // three_thirty and three_oclock. The last round asks for "24:30" and expects
        // twelve_thirty, so hour 24 has to be accepted like hour 12.
        for (const auto& [query, id] : {std::pair{std::to_string(h) + ":00", word + "_oclock"},
                                        std::pair{std::to_string(h + 12) + ":30", word + "_thirty"},
                                        std::pair{word + " o'clock", word + "_oclock"}}) {
            const auto icon = catalog().icon(query);
            ASSERT_TRUE(icon.has_value()) << query;
            EXPECT_EQ(icon->id, id) << query;
        }
    }
    // A bare number means its keycap and not an hour, although 1 to 10 would also fit a clock
    // face.
    for (int n = 0; n <= 10; ++n) {
        const auto icon = catalog().icon(std::to_string(n));
        ASSERT_TRUE(icon.has_value()) << n;
        EXPECT_EQ(icon->id, "keycap_" + std::to_string(n));
    }
    // Times go to the nearest full or half hour: 11:50 is 10 minutes from 12:00 but 20 from 11:30,
    // so it gives twelve_oclock. The tie at "three 45" goes up to four_oclock, and 0:05 shows that
    // hour 0 is drawn as twelve.
    const Query cases[] = {
        {"3:30", "three_thirty"},   {"7", "keycap_7"},           {"three 45", "four_oclock"},
        {"11:50", "twelve_oclock"}, {"0:05", "twelve_oclock"},   {"12:10", "twelve_oclock"},
        {"seven", "keycap_7"},      {"number ten", "keycap_10"},
    };
    for (const auto& [query, id] : cases) {
        const auto icon = catalog().icon(query);
        ASSERT_TRUE(icon.has_value()) << query;
        EXPECT_EQ(icon->id, id) << query;
    }
}

// The words the assistant is told to use in the tool's description find sensible pictures.
TEST_F(CatalogResource, EverydayWordsFindPictures) {
    // Besides full names, the table holds single words that must lead to a longer name ("rain" to
    // cloud_with_rain), a word absent from the id it finds ("coffee" to hot_beverage), and "Red
    // heart!", where the capital and the punctuation must not matter.
    const Query cases[] = {
        {"sun", "sun"},
        {"cloud with rain", "cloud_with_rain"},
        {"rain", "cloud_with_rain"},
        {"cat", "cat_face"},
        {"dog", "dog_face"},
        {"heart", "red_heart"},
        {"Red heart!", "red_heart"},
        {"owl", "owl"},
        {"coffee", "hot_beverage"},
        {"snow", "cloud_with_snow"},
        {"party popper", "party_popper"},
        {"thumbs up", "thumbs_up"},
    };
    for (const auto& [query, id] : cases) {
        const auto icon = catalog().icon(query);
        ASSERT_TRUE(icon.has_value()) << query;
        EXPECT_EQ(icon->id, id) << query;
    }
    // Asks only for at least one suggestion, so the catalogue can grow without this line changing.
    EXPECT_FALSE(catalog().iconSuggestions("big dog").empty());
}

}  // namespace
}  // namespace pippet
