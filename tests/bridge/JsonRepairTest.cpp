// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "bridge/JsonRepair.h"

namespace pippet::test {
namespace {

// A hook's input is read in blocks: wherever two cuts fall, the repaired text is that of the whole.
TEST(JsonRepairTest, TextCutAnywhereRepairsAsAWhole) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {R"(["a\ud83d\ude00b","\u00e9\\"])", R"(["a\ud83d\ude00b","\u00e9\\"])"},
        {R"(["\ud83d"])", R"(["\ufffd"])"},
        {R"(["\uDE00\uD83D\uD83D\uDE00"])", R"(["\ufffd\ufffd\uD83D\uDE00"])"},
        {R"(["\ud83d\u0041\ud83d\\ude00"])", R"(["\ufffd\u0041\ufffd\\ude00"])"},
        {R"(["\\ud83d\\\ud83d"])", R"(["\\ud83d\\\ufffd"])"},
        {"[\"\xF0\x9F\x98\x80\xE2\x82\xAC\"]", "[\"\xF0\x9F\x98\x80\xE2\x82\xAC\"]"},
        // Ill-formed UTF-8: one U+FFFD for each maximal ill-formed part.
        {"[\"\xF0\x9F\x98\"]", "[\"" + fffd + "\"]"},
        {"[\"\xC0\xAF\xED\xA0\x80\xF4\x90\"]",
         "[\"" + fffd + fffd + fffd + fffd + fffd + fffd + fffd + "\"]"},
        {"[\"\xE2\x82\xFF\x80", "[\"" + fffd + fffd + fffd},
        // Cut short at the very end: left as it is, and still no JSON.
        {R"(["\ud8)", R"(["\ud8)"},
        {R"(["\ud83d)", R"(["\ufffd)"},
        {R"(["\ud83d\ude)", R"(["\ufffd\ude)"},
        {"[\"\\", "[\"\\"},
    };
    for (const auto& [text, repaired] : cases) {
        EXPECT_EQ(JsonRepair::repaired(text), repaired) << text;
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                JsonRepair repair;
                std::string out;
                repair.feed(std::string_view(text).substr(0, first), out);
                repair.feed(std::string_view(text).substr(first, second - first), out);
                repair.feed(std::string_view(text).substr(second), out);
                repair.finish(out);
                EXPECT_EQ(out, repaired) << text << " cut at " << first << " and " << second;
            }
        }
    }
}

}  // namespace
}  // namespace pippet::test
