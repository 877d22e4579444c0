// SPDX-License-Identifier: MIT
#include <fstream>
#include <map>

#include "TempDataDir.h"
#include "shared/Attachment.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

using Attachments = test::TempDataDir;

// Shared starting record; tests that need another pid or session change a copy. The fifth field,
// started, is left unset here, so the encoded form carries no such key and owner lookups have no
// start time to compare.
const Attachment sample{501, "0b7e-42", "/home/me/project", "/home/me/.claude/projects/p/0b7e-42.jsonl"};

// Puts bytes on disk without going through save(), so a test can place truncated text or a file
// name that disagrees with the stored pid. The parent folder is created first because an ofstream
// creates no directories. The temporary stream closes at the end of its statement, so the file is
// complete on return.
void writeRaw(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Pins the exact text: keys in alphabetical order, no spaces, each slash written as \/ and no key
// for an unset start time.
TEST(AttachmentRecord, EncodesCompactWithEscapedSlashes) {
    EXPECT_EQ(sample.encode(), R"({"cwd":"\/home\/me\/project","pid":501,"session":"0b7e-42",)"
                               R"("transcript":"\/home\/me\/.claude\/projects\/p\/0b7e-42.jsonl"})");
    // Checked by round trip instead of by text: a negative pid, characters JSON has to escape, a
    // non-ASCII letter and an empty transcript must come back equal.
    const Attachment tricky{-3, "quote \" back \\ slash /", "tab\t/\u00e9", ""};
    EXPECT_EQ(Attachment::decode(tricky.encode()), tricky);
    EXPECT_EQ(Attachment::decode(sample.encode()), sample);
    // The start time is optional, so it needs its own round trip; the two records above leave it
    // unset.
    Attachment timed = sample;
    timed.started = 123456789;
    EXPECT_EQ(Attachment::decode(timed.encode()), timed);
}

// Key order and unknown keys do not matter, but the four basic fields must be present with the
// right type. The pid must be an integer that fits 32 bits: 2147483647 passes and 2147483648 does
// not, and 5.0 and 5e0 fail although their value is whole. A start time may be missing, but not
// negative or a string. The row with the broken UTF-8 byte is an ordinary literal because \xff is
// no escape in a raw one.
TEST(AttachmentRecord, DecodesStrictly) {
    const struct {
        const char* text;
        bool readable;
    } cases[] = {
        {R"({"pid":501,"session":"s","cwd":"/a","transcript":"/t"})", true},
        {R"({"pid":501,"session":"s","cwd":"\/a","transcript":"\/t","extra":[1]})", true},
        {R"({"pid":-1,"session":"","cwd":"","transcript":""})", true},
        {R"({"pid":2147483647,"session":"s","cwd":"c","transcript":"t"})", true},
        {R"({"pid":-2147483648,"session":"s","cwd":"c","transcript":"t"})", true},
        {R"({"pid":2147483648,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":-2147483649,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":18446744073709551616,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":5.5,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":5.0,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":5e0,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":"501","session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":true,"session":"s","cwd":"c","transcript":"t"})", false},
        {R"({"pid":501,"session":null,"cwd":"c","transcript":"t"})", false},
        {R"({"pid":501,"session":"s","cwd":3,"transcript":"t"})", false},
        {R"({"pid":501,"session":"s","cwd":"c"})", false},
        {R"({"session":"s","cwd":"c","transcript":"t"})", false},
        {R"([501,"s","c","t"])", false},
        {R"({"pid":501,"session":"s","cwd":"c","transcript":"t"} trailing)", false},
        {"", false},
        {"{\"pid\":1,\"session\":\"\xff\",\"cwd\":\"c\",\"transcript\":\"t\"}", false},
        {R"({"pid":501,"session":"s","cwd":"c","transcript":"t","started":12345})", true},
        {R"({"pid":501,"session":"s","cwd":"c","transcript":"t","started":-1})", false},
        {R"({"pid":501,"session":"s","cwd":"c","transcript":"t","started":"12345"})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Attachment::decode(c.text).has_value(), c.readable) << c.text;
}

// The pid alone determines the file: 77 becomes attached/77.json below the data directory. The
// folder is not created by the test, so save() has to do it.
TEST_F(Attachments, SaveCreatesTheFolderAndLoadRemoveFollowThePid) {
    Attachment record = sample;
    record.pid = 77;
    record.save();
    EXPECT_EQ(Attachment::url(77), m_dir / "attached" / "77.json");
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "attached" / "77.json"));
    EXPECT_EQ(Attachment::load(77), record);

    // A second save under the same pid replaces the first, so a process has at most one record.
    record.session = "newer";
    record.save();
    EXPECT_EQ(Attachment::load(77)->session, "newer");

    Attachment::remove(77);
    EXPECT_EQ(Attachment::load(77), std::nullopt);
    Attachment::remove(77);  // already gone: no error
}

TEST_F(Attachments, LoadTrustsTheFileNameNotTheStoredPid) {
    // The file is named for 600 but holds pid 501. load() finds it by name and hands the stored
    // pid back unchanged, so a caller must not assume that the two agree.
    writeRaw(Attachment::url(600), sample.encode());  // stored pid 501
    const auto loaded = Attachment::load(600);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pid, 501);
}

TEST_F(Attachments, AllSkipsEverythingButReadableJsonRecords) {
    EXPECT_TRUE(Attachment::all().empty());  // no folder yet
    // Six entries, of which one counts. notes.txt, 503.JSON and 504.json.tmp hold a readable
    // record and drop out by name alone, which also shows that the extension is case-sensitive.
    // 502.json has the right name but cut-off JSON, and 505.json is a directory.
    const auto folder = m_dir / "attached";
    writeRaw(folder / "501.json", sample.encode());
    writeRaw(folder / "notes.txt", sample.encode());
    writeRaw(folder / "503.JSON", sample.encode());
    writeRaw(folder / "502.json", "{\"pid\":502,");
    writeRaw(folder / "504.json.tmp", sample.encode());
    std::filesystem::create_directories(folder / "505.json");
    const auto all = Attachment::all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], sample);

    writeRaw(folder / ".506.json", sample.encode());  // hidden files count too
    EXPECT_EQ(Attachment::all().size(), 2u);
}

// The starting process counts as the first of the five, so a walk from 500 tries 500, 400, 300,
// 200 and 100 and never reaches 50.
TEST_F(Attachments, OwnerWalksUpAtMostFiveProcesses) {
    // A fake process tree: 500 -> 400 -> 300 -> 200 -> 100 -> 50 -> 1.
    const std::map<int32_t, int32_t> parents = {{500, 400}, {400, 300}, {300, 200},
                                                {200, 100}, {100, 50},  {50, 1}};
    // Logs each parent lookup, so the test can check where the walk stopped and not just what it
    // returned.
    std::vector<int32_t> asked;
    const Attachment::ParentLookup parentOf = [&](int32_t pid) -> std::optional<int32_t> {
        asked.push_back(pid);
        const auto it = parents.find(pid);
        if (it == parents.end()) return std::nullopt;
        return it->second;
    };
    // Saves a record under the given pid and returns it for comparison with what owner() finds.
    const auto recordAt = [](int32_t pid) {
        Attachment record = sample;
        record.pid = pid;
        record.save();
        return record;
    };

    // With no record on disk the walk runs out and gives nothing.
    EXPECT_EQ(Attachment::owner(500, parentOf), std::nullopt);

    const Attachment at400 = recordAt(400);
    EXPECT_EQ(Attachment::owner(500, parentOf), at400);
    // Removed before the next case, since a record nearer to 500 would be found first and hide the
    // one at 100.
    Attachment::remove(400);

    const Attachment at100 = recordAt(100);  // the fifth process tried
    EXPECT_EQ(Attachment::owner(500, parentOf), at100);
    Attachment::remove(100);

    recordAt(50);  // the sixth: too far
    // The earlier walks also wrote to the log, so it is emptied to hold this walk alone.
    asked.clear();
    EXPECT_EQ(Attachment::owner(500, parentOf), std::nullopt);
    // Five processes need four lookups: once 100 has been tried, its parent is not asked for.
    EXPECT_EQ(asked, (std::vector<int32_t>{500, 400, 300, 200}));
}

TEST_F(Attachments, OwnerIsTheNearestClaudeCodeProcessStillRunningAsRecorded) {
    // pipctl's parent 700 is a shell in an inner `claude -p` 600, run by a tool of the attached
    // session 500 through the shell 550.
    const std::map<int32_t, int32_t> parents = {{700, 600}, {600, 550}, {550, 500}, {500, 10}};
    // The names decide where a walk has to end: 600 and 500 are Claude Code processes, 700 and 550
    // are shells it passes through.
    const std::map<int32_t, std::string> names = {{700, "sh"}, {600, "claude"}, {550, "bash"}, {500, "claude"}};
    // Not const, because a later step changes the start time of 500 to imitate a reused pid.
    std::map<int32_t, uint64_t> starts = {{700, 90}, {600, 80}, {550, 70}, {500, 60}};
    // The three lookups are, in order, parent, name and start time. An unknown pid gives nullopt,
    // or an empty name.
    const Attachment::Processes table{
        [&](int32_t pid) -> std::optional<int32_t> {
            const auto it = parents.find(pid);
            return it == parents.end() ? std::nullopt : std::optional<int32_t>(it->second);
        },
        [&](int32_t pid) { return names.contains(pid) ? names.at(pid) : std::string(); },
        [&](int32_t pid) -> std::optional<uint64_t> {
            const auto it = starts.find(pid);
            return it == starts.end() ? std::nullopt : std::optional<uint64_t>(it->second);
        }};
    // Matches the table exactly: pid 500 started at 60.
    Attachment outer = sample;
    outer.pid = 500;
    outer.started = 60;
    outer.save();
    // From 700 the walk reaches 600, a Claude Code process without a record, and must end there.
    // Going on to 500 would tie the inner session's commands to the outer one.
    EXPECT_EQ(Attachment::owner(700, table), std::nullopt) << "the inner session took the outer record";
    // From 550 the nearest Claude Code process is 500 itself, and its start time 60 equals the
    // recorded one.
    EXPECT_EQ(Attachment::owner(550, table), outer);

    // The session ended and a new process got its pid: the record is not its.
    starts[500] = 61;
    // The record still says 60 while the process now reports 61, so the pid alone is not enough to
    // claim it.
    EXPECT_EQ(Attachment::owner(550, table), std::nullopt);
    // A record written before start times were kept still belongs to whoever runs under its pid.
    outer.started.reset();
    outer.save();
    EXPECT_EQ(Attachment::owner(550, table), outer);
    // Started at 80, as the table says for 600. The same walk from 700 that found nothing before
    // now ends at this record, while the outer one is still on disk.
    const Attachment inner{600, "inner", "/w", "/t", 80};
    inner.save();
    EXPECT_EQ(Attachment::owner(700, table), inner);
}

TEST_F(Attachments, OwnerStopsAtProcessOneAndAtMissingEntries) {
    // A record for process 1 really exists, so the empty results below show that the walk refuses
    // that pid, not that there was nothing to find.
    Attachment record = sample;
    record.pid = 1;
    record.save();
    int calls = 0;
    const auto counting = [&](int32_t) -> std::optional<int32_t> {
        ++calls;
        return 1;
    };
    // Starting pids of 1 and 0 are turned away before any parent is looked up, hence zero calls.
    EXPECT_EQ(Attachment::owner(1, counting), std::nullopt);
    EXPECT_EQ(Attachment::owner(0, counting), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Attachment::owner(9, counting), std::nullopt);  // 9 has no record, its parent is 1
    EXPECT_EQ(calls, 1);

    // Two ways for a chain to break: the process has no entry at all, or its parent is reported as
    // 0. Both end the walk without a result.
    const auto noEntry = [](int32_t) -> std::optional<int32_t> { return std::nullopt; };
    const auto orphan = [](int32_t) -> std::optional<int32_t> { return 0; };
    EXPECT_EQ(Attachment::owner(9, noEntry), std::nullopt);
    EXPECT_EQ(Attachment::owner(9, orphan), std::nullopt);
}

TEST_F(Attachments, OwnerFindsTheRecordOfARealAncestor) {
    // The walk never accepts process 1 as an owner, so with that parent the record below could not
    // be found.
    if (::getppid() <= 1) GTEST_SKIP() << "started by process 1";
    Attachment record = sample;
    record.pid = ::getppid();
    record.save();
    // Uses the real process table: the test process has no record of its own, so the match comes
    // one step up, at its parent. Without arguments the result has to be the same.
    EXPECT_EQ(Attachment::owner(::getpid()), record);
    EXPECT_EQ(Attachment::owner(), record);
}

}  // namespace
}  // namespace pippet
