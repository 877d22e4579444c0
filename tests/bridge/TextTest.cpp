// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "bridge/Event.h"
#include "bridge/Text.h"

namespace pippet::test {
namespace {

// Pins down how the text helpers behave at their edges, mostly on non-ASCII and malformed UTF-8
// input, and which entries an Event hands over. Broken input is written as byte escapes, and the
// expected strings show it being counted, replaced or refused. The tests share no state, so each
// can run alone and in any order.
TEST(TextTest, TrimmingWhiteSpaceAndReplyDecoration) {
    EXPECT_EQ(Text::trimmed(" \t\n\u00A0\u2028x y\u3000\r\n\u0085"), "x y");
    EXPECT_EQ(Text::trimmed("\u200Bx"), "\u200Bx");  // a zero-width space is no white space
    EXPECT_EQ(Text::trimmed(" \n "), "");
    EXPECT_EQ(Text::trimmedReply("**_`Ready?`_**)\u00BB\" \n"), "Ready?");
    EXPECT_EQ(Text::trimmedReply("(x)"), "(x");
}

TEST(TextTest, QuestionIsTheLastCharacter) {
    EXPECT_TRUE(Text::endsWithQuestion("Ok?"));
    EXPECT_TRUE(Text::endsWithQuestion("?"));
    EXPECT_TRUE(Text::endsWithQuestion("\uFF1F"));
    EXPECT_FALSE(Text::endsWithQuestion("?\u0301"));
    EXPECT_FALSE(Text::endsWithQuestion("?."));
    EXPECT_FALSE(Text::endsWithQuestion(""));
    EXPECT_FALSE(Text::endsWithQuestion("\xff"));
}

TEST(TextTest, PrefixCountsCharactersNotBytes) {
    EXPECT_EQ(Text::prefix("abc", 2), "ab");
    EXPECT_EQ(Text::prefix("abc", 5), "abc");
    EXPECT_EQ(Text::prefix("abc", 0), "");
    // Four code points but two characters: a prefix of 1 keeps the letter and its combining
    // accent, three bytes in all.
    EXPECT_EQ(Text::prefix("e\u0301e\u0301", 1), "e\u0301");
    EXPECT_EQ(Text::prefix("\r\nx", 1), "\r\n");
    EXPECT_EQ(Text::prefix("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 1), "\U0001F1E9\U0001F1EA");  // flags
    // The literal is split because a hex escape takes in every hex digit after it, so the "a"
    // would otherwise join \xfe.
    EXPECT_EQ(Text::prefix("\xff\xfe"
                           "a",
                           2),
              "\xff\xfe");  // each stray byte counts once, none is split
    EXPECT_EQ(Text::prefix("\xe2\x82", 1), "\xe2");
}

TEST(TextTest, BusValuesAreValidForDBus) {
    EXPECT_EQ(Text::forBus("plain ünïcode 😀"), "plain ünïcode 😀");
    // The length is given because a plain C string would end at the NUL.
    EXPECT_EQ(Text::forBus(std::string("a\0b", 3)), "a\uFFFDb");
    EXPECT_EQ(Text::forBus("\xff"
                           "x\xe2\x82"),
              "\uFFFDx\uFFFD\uFFFD");  // one for each stray byte
    EXPECT_EQ(Text::forBus("\uFFFF\uFDD0\U0001FFFE"), "\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Text::forBus("\xed\xa0\x80"), "\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
}

TEST(TextTest, DepthIgnoresBracketsInStrings) {
    // The object is level 1, the outer array 2 and the inner one 3, so a limit of 3 holds and 2
    // does not.
    EXPECT_TRUE(Text::depthWithin(R"({"a":[[1]]})", 3));
    EXPECT_FALSE(Text::depthWithin(R"({"a":[[1]]})", 2));
    // The escaped quote does not end the string, so the brackets after it are still text.
    EXPECT_TRUE(Text::depthWithin(R"({"a":"[[[[\"[[["})", 1));
}

TEST(EventTest, FixedKeysWinOverExtras) {
    const Event event{EventKind::stop, 501, "s", "question", {{"text", "Hi?"}, {"kind", "x"}, {"pid", "1"}}};
    EXPECT_EQ(
        event.userInfo(),
        (Event::UserInfo{
            {"kind", "stop"}, {"pid", "501"}, {"session", "s"}, {"detail", "question"}, {"text", "Hi?"}}));
    EXPECT_EQ(Event({EventKind::toolDone, -3, "", "", {}}).userInfo()[1].second, "-3");
}

}  // namespace
}  // namespace pippet::test
