// SPDX-License-Identifier: MIT
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "UsageTestSupport.h"
#include "usage/Transcript.h"

using pippet::Transcript;
using pippet::test::append;

namespace {

// Checks which text Transcript::lastReply takes from a transcript of one JSON record per line. The
// small builders make single records, the tests join them into a file, and the fixture's write()
// appends the bytes and returns the reply found. The expected reply is the assistant text after
// the last real prompt, in file order, with a blank line between messages. Later tests place
// records around the edge of the tail window that is read.
QByteArray line(const QJsonObject& record) {
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray reply(QJsonArray content, bool sidechain = false) {
    return line({{"isSidechain", sidechain},
                 {"message", QJsonObject{{"role", "assistant"}, {"content", content}}},
                 {"type", "assistant"}});
}

QJsonObject text(const QString& value) {
    return {{"type", "text"}, {"text", value}};
}

QByteArray user(const QJsonValue& content, bool sidechain = false) {
    return line({{"type", "user"},
                 {"isSidechain", sidechain},
                 {"message", QJsonObject{{"role", "user"}, {"content", content}}}});
}

// A tool result is stored as a user record, so its type alone does not make it a prompt. The tests
// put it between replies to show that it does not end the walk.
QByteArray toolResult() {
    return user(QJsonArray{QJsonObject{{"type", "tool_result"}, {"tool_use_id", "t1"}, {"content", "ok"}}});
}

// An assistant record without any text; it must not leave an extra blank line between the replies
// around it.
QByteArray toolUse() {
    return reply(QJsonArray{
        QJsonObject{{"type", "tool_use"}, {"id", "t1"}, {"name", "Bash"}, {"input", QJsonObject{}}}});
}

struct LastReply : testing::Test {
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("t.jsonl");
    }
    // Appends rather than replaces, so a second call in the same test also sees the earlier
    // records. Those tests rely on a newer prompt to shut the older text out.
    QString write(const QByteArray& bytes) {
        append(path, bytes);
        return Transcript::lastReply(path);
    }
};

TEST_F(LastReply, GathersTheAssistantTextSinceTheLastPrompt) {
    // "old" lies before the prompt "do it" and is left out. The tool call and its result stand
    // between A and B without splitting the reply.
    const QByteArray tail = user("earlier") + reply({text("old")}) + user("do it") + reply({text("A")}) +
                            toolUse() + toolResult() + reply({text("B")});
    EXPECT_EQ(write(tail), "A\n\nB");
}

TEST_F(LastReply, JoinsTheTextEntriesOfOneMessageWithOneNewline) {
    EXPECT_EQ(write(user("go") + reply({text("one"), text("two")})), "one\ntwo");
    // Other entries are left out; empty texts are kept.
    const QJsonObject thinking{{"type", "thinking"}, {"thinking", "hmm"}};
    // The thinking entry vanishes, but the empty text still takes a place in the join: "one", ""
    // and "two" with single newlines give "one\n\ntwo".
    EXPECT_EQ(write(user("go") + reply({text("one"), thinking, text(""), text("two")})), "one\n\ntwo");
}

TEST_F(LastReply, SidechainRecordsNeitherAddTextNorEndTheWalk) {
    // If the sidechain user record counted as a prompt, "mine" would be lost and just "again"
    // returned.
    const QByteArray tail = user("go") + reply({text("mine")}) + user("agent prompt", true) +
                            reply({text("agent text")}, true) + reply({text("again")});
    EXPECT_EQ(write(tail), "mine\n\nagain");
}

TEST_F(LastReply, PromptAsTheLastRecordOrAsAListEndsTheWalk) {
    EXPECT_EQ(write(reply({text("old")}) + user("new prompt")), "");
    // A list holding an image and a text is a prompt, unlike a list holding a tool result, so "x"
    // is cut off.
    EXPECT_EQ(write(reply({text("x")}) + user(QJsonArray{QJsonObject{{"type", "image"}}, text("look")})), "");
    // Malformed and foreign lines are skipped; so is content that is not a list of objects.
    EXPECT_EQ(write("not json\n{\"type\":\"assistant\"}\n" + reply({text("y"), 5}) + reply({text("z")}) +
                    line({{"type", "system"}, {"message", QJsonObject{{"content", "sys"}}}})),
              "z");
}

TEST_F(LastReply, ReadsOnlyTheLastMebibyteAndDropsItsCutFirstLine) {
    append(path, user("the prompt") + reply({text("too early")}));
    // One record that straddles the window's start, then small replies.
    const QByteArray filler = reply({text(QString(1100000, 'x'))});
    // The 1,100,000 letters exceed the 1,048,576 bytes of a mebibyte, so the window starts inside
    // the filler and the prompt before it is out of reach. The walk then ends at the window's
    // start.
    const QByteArray replies = reply({text("first")}) + toolUse() + toolResult() + reply({text("second")});
    // The straddling record's back half would not parse; neither would it make a reply.
    EXPECT_EQ(write(filler + replies), "first\n\nsecond");
}

TEST_F(LastReply, WindowStartingExactlyAtALineKeepsThatLine) {
    const QByteArray head = reply({text("outside")});
    const QByteArray inWindow = reply({text("inside")});
    // Spaces, one newline and the record add up to exactly tailSize, which puts the window's start
    // on the first space, right after the newline that ends "outside".
    const qsizetype fillerSize = Transcript::tailSize - inWindow.size() - 1;
    // A line of spaces (a JSON non-object) fills the window up to the record.
    append(path, head + QByteArray(fillerSize, ' ') + "\n" + inWindow);
    EXPECT_EQ(Transcript::lastReply(path), "inside");
    // A record just before the window is not read.
    QFile::remove(path);
    // tailSize - 1 spaces and a newline fill the whole window, so the record ends on the byte
    // before it.
    append(path, inWindow + QByteArray(Transcript::tailSize - 1, ' ') + "\n");
    EXPECT_EQ(Transcript::lastReply(path), "");
}

TEST(LastReplyFiles, MissingEmptyAndRealTranscripts) {
    // A missing file, an empty path and a folder each give the same empty string as a transcript
    // without a reply.
    EXPECT_EQ(Transcript::lastReply("/nonexistent/t.jsonl"), "");
    EXPECT_EQ(Transcript::lastReply(""), "");
    QTemporaryDir dir;
    EXPECT_EQ(Transcript::lastReply(dir.path()), "");
    // PIPPET_FIXTURES has to be a string literal set by the build, since it is joined to the next
    // literal at compile time.
    const QString fixtures = QStringLiteral(PIPPET_FIXTURES "/transcripts/");
    EXPECT_EQ(Transcript::lastReply(fixtures + "print-tools.jsonl"),
              "Step 1.\n\nStep 2.\n\nStep 3.\n\nStep 4.\n\nAll done: ran 4 tools.");
    EXPECT_EQ(Transcript::lastReply(fixtures + "print-text.jsonl"), "Hi! (mock reply)");
    EXPECT_TRUE(Transcript::lastReply(fixtures + "print-api-error-529.jsonl")
                    .startsWith("API Error: 529 Overloaded"));
}

}  // namespace
