// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shared/Catalog.h"
#include "shared/EventKind.h"

namespace pippet {
namespace {

// PIPPET_TEST_DATA is set by the build. The folder also serves as the place for a file name that
// does not exist.
const std::filesystem::path fixture =
    std::filesystem::path(PIPPET_TEST_DATA) / "shared" / "icons-catalog.json";

TEST(Catalog, LoadsTheFixture) {
    const auto catalog = Catalog::load(fixture);
    ASSERT_TRUE(catalog);
    // Fatal on a wrong size, because the lines below index into the list.
    ASSERT_EQ(catalog->emojis.size(), 4u);
    EXPECT_EQ(catalog->emojis[0], (Catalog::Entry{"grin", "😁", std::nullopt}));
    EXPECT_EQ(catalog->emojis[1].status, true);
    EXPECT_EQ(catalog->emojis[3].status, std::nullopt);  // null reads as absent
    EXPECT_EQ(catalog->states.at("idle"), std::vector<std::string>{"grin"});
    EXPECT_EQ(catalog->idleFun, (std::vector<std::string>{"grin", "sad"}));
    // iconStates and icons are optional parts of a catalogue, so each is asserted before it is
    // dereferenced.
    ASSERT_TRUE(catalog->iconStates);
    EXPECT_EQ(catalog->iconStates->at("night"), std::vector<std::string>{"crescent_moon"});
    ASSERT_TRUE(catalog->icons);
    EXPECT_EQ(catalog->icons->front(), (Catalog::Icon{"tada", "party popper", "tada.svg"}));
    EXPECT_EQ(Catalog::load(fixture.parent_path() / "missing.json"), std::nullopt);
}

// Entries drop out only for a status of true; a missing or null status keeps them. Of the four
// fixture entries the second is marked true, which leaves three in their original order.
TEST(Catalog, EmotionsAreTheEntriesWithoutATrueStatus) {
    const auto catalog = Catalog::load(fixture);
    ASSERT_TRUE(catalog);
    std::vector<std::string> ids;
    for (const auto& entry : catalog->emotions()) ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"grin", "sad", "sleep"}));
}

// emojis, states and idleFun are required, while iconStates and icons may be missing or null.
// Whatever is present is checked down to its elements, and one wrong element, such as the 1 in
// ["a",1], rejects the whole catalogue.
TEST(Catalog, DecodesStrictly) {
    const std::string entry = R"({"id":"grin","char":"x"})";
    // Builds a document around the part under test. The second argument is pasted in after
    // idleFun, so it must bring its own leading comma: with "[]" and ,"icons":{} the text ends in
    // "idleFun":[],"icons":{}}. The states name "grin" even when emojis is empty and such a
    // document still decodes, so ids are not checked against the emoji list.
    const auto with = [&](const std::string& emojis, const std::string& rest) {
        return "{\"emojis\":" + emojis + ",\"states\":{\"idle\":[\"grin\"]},\"idleFun\":[]" + rest + "}";
    };
    const struct {
        std::string text;
        bool readable;
    } cases[] = {
        {with("[" + entry + "]", ""), true},
        {with("[]", R"(,"iconStates":null,"icons":null)"), true},
        {with("[" + entry + "]", R"(,"icons":[{"id":"a","name":"b","file":"c"}])"), true},
        {R"({"emojis":[],"states":{}})", false},   // no idleFun
        {R"({"emojis":[],"idleFun":[]})", false},  // no states
        {R"({"states":{},"idleFun":[]})", false},  // no emojis
        {R"({"emojis":[],"states":{"idle":["a",1]},"idleFun":[]})", false},
        {R"({"emojis":[],"states":{"idle":"a"},"idleFun":[]})", false},
        {R"({"emojis":[],"states":[],"idleFun":[]})", false},
        {R"({"emojis":[],"states":{},"idleFun":[null]})", false},
        {with(R"([{"id":"grin"}])", ""), false},
        {with(R"([{"id":"grin","char":"x","status":"yes"}])", ""), false},
        {with(R"([{"id":"grin","char":"x","status":1}])", ""), false},
        {with(R"([{"id":3,"char":"x"}])", ""), false},
        {with("[]", R"(,"iconStates":{"night":[2]})"), false},
        {with("[]", R"(,"icons":[{"id":"a","name":"b"}])"), false},
        {with("[]", R"(,"icons":{})"), false},
        {"[]", false},
        {"", false},
        {"{\"emojis\":[{\"id\":\"\xff\",\"char\":\"x\"}],\"states\":{},\"idleFun\":[]}", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Catalog::decode(c.text).has_value(), c.readable) << c.text;
}

TEST(Catalog, EncodesWithTheSameKeysAndRoundTrips) {
    const auto catalog = Catalog::load(fixture);
    ASSERT_TRUE(catalog);
    const nlohmann::json json = catalog->toJson();
    EXPECT_EQ(json["emojis"][2]["char"], "😢");
    // An unset status is left out, not written as null.
    EXPECT_FALSE(json["emojis"][0].contains("status"));
    // Goes through text and the strict decoder, so a key spelled differently on the two sides
    // would show here.
    const auto back = Catalog::decode(json.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->emojis, catalog->emojis);
    EXPECT_EQ(back->states, catalog->states);
    EXPECT_EQ(back->idleFun, catalog->idleFun);
    EXPECT_EQ(back->iconStates, catalog->iconStates);
    EXPECT_EQ(back->icons, catalog->icons);

    // An empty catalogue omits the two optional keys but must still write the three required ones,
    // or its own output would not decode.
    Catalog bare;
    const nlohmann::json minimal = bare.toJson();
    EXPECT_FALSE(minimal.contains("icons"));
    EXPECT_FALSE(minimal.contains("iconStates"));
    EXPECT_TRUE(Catalog::decode(minimal.dump()));
}

TEST(EventKind, RawValuesRoundTripExactly) {
    // Listed in the order of allEventKinds, which the loop pairs by index. A new kind needs its
    // name here at the same position.
    const char* names[] = {"attach",     "detach",     "sessionStart", "prompt", "tool",
                           "toolDone",   "toolFailed", "notify",       "stop",   "stopFailed",
                           "sessionEnd", "emote",      "icon"};
    for (std::size_t i = 0; i < allEventKinds.size(); ++i) {
        EXPECT_EQ(rawValue(allEventKinds[i]), names[i]);
        EXPECT_EQ(eventKindFromRaw(names[i]), allEventKinds[i]);
    }
    // Ties one name to its enumerator directly; the loop compares by position and would not notice
    // a kind and its name moved together.
    EXPECT_EQ(eventKindFromRaw("toolDone"), EventKind::toolDone);
    for (const char* other : {"Stop", " stop", "stop ", "", "STOP", "tool_done"})
        EXPECT_EQ(eventKindFromRaw(other), std::nullopt) << '"' << other << '"';
    // The explicit length keeps the NUL as a fifth character. Built from the literal alone, the
    // view would end at "stop" and match.
    EXPECT_EQ(eventKindFromRaw(std::string_view("stop\0", 5)), std::nullopt);
}

}  // namespace
}  // namespace pippet
