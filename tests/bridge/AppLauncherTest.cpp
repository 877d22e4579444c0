// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestBus.h"
#include "bridge/AppLauncher.h"
#include "shared/FileIO.h"

namespace pippet::test {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The group the application writes, before its Exec= line.
const std::string ours = "[D-BUS Service]\nName=dev.hollin.pippet\n";
const Words pippet{"@/bin/pippet"};

struct Case {
    std::string text;            // a service file; "@" stands for the test's folder
    std::optional<Words> words;  // what pipctl runs, "@" as above; none for nothing
    // Refused by pipctl though the bus would run it: a control character, a program not named by
    // its absolute path, no program at all.
    bool refusedOnlyHere = false;
};

const Case cases[] = {
    {"[D-BUS Service]\nName=dev.hollin.pippet\nExec=@/opt/pippet/bin/pippet\n",
     Words{"@/opt/pippet/bin/pippet"}},
    {ours + "Exec = @/usr/bin/pippet --background  -x\n", Words{"@/usr/bin/pippet", "--background", "-x"}},
    // A key file first (a backslash is written doubled), then shell words.
    {ours + "Exec='@/home/ann/my apps/pippet' \"a \\\\\"b\\\\\"\" c\\\\ d\n",
     Words{"@/home/ann/my apps/pippet", "a \"b\"", "c d"}},
    {ours + "Exec=@/bin/pippet \"a \\\"b\\\"\" c\\ d\n", std::nullopt},  // the bus refuses \" and "\ "
    {ours + "Exec=@/bin/pippet a\\sb\n", Words{"@/bin/pippet", "a", "b"}},
    {"[D-BUS Service]\r\nName=dev.hollin.pippet\r\nExec=@/bin/pippet\r\n", pippet},
    // As the application writes a path holding a backslash and a single quote.
    {ours + "Exec='@/home/ann/a\\\\b/it'\"'\"'s/pippet'\n", Words{"@/home/ann/a\\b/it's/pippet"}},
    // As scripts/install and the application write the oddest install folder.
    {ours + R"(Exec='@/o/odd '"'"'q'"'"' "d" $HOME \\ b %f `z` ;#&/pippet-launcher'
)",
     Words{R"(@/o/odd 'q' "d" $HOME \ b %f `z` ;#&/pippet-launcher)"}},
    // Only the first Exec= counts, as for the bus: a line break in an install path once added one.
    {ours + "Exec='@/home/ann/x'\nExec=@/tmp/evil\n", Words{"@/home/ann/x"}},
    {ours + "Exec='@/home/ann/x\nExec=@/tmp/evil '\n", std::nullopt},
    // Control characters, written or escaped, and escapes the bus refuses.
    {ours + "Exec='@/home/ann/a\tb/pippet'\n", std::nullopt, true},
    {ours + "Exec='@/home/ann/a\\nb/pippet'\n", std::nullopt, true},
    {ours + "Exec='@/home/ann/a\x7f/pippet'\n", std::nullopt, true},
    {ours + "Exec='@/home/ann/a\x1b[0m/pippet'\n", std::nullopt, true},
    {ours + "Exec='@/home/ann/a\\b/pippet'\n", std::nullopt},
    {ours + "Exec=@/bin/pippet\\\n", std::nullopt},
    {"# comment\n" + ours + "Exec=pippet\n", std::nullopt, true},  // not an absolute path
    {ours + "Exec='@/bin/pippet\n", std::nullopt},                 // open quote
    {ours + "Exec=\n", std::nullopt, true},
    {"", std::nullopt},
    // A backslash that escapes nothing, at the end of the command, is an open quote to the bus.
    {ours + "Exec=@/bin/pippet\\\\\n", std::nullopt},
    // An unquoted '#' starts a comment, even inside a word; the word it ends is still given, even when
    // it is empty, as is the word after a blank at the end. A '#' at the very end is an open quote.
    {ours + "Exec=@/bin/pippet #c\n", Words{"@/bin/pippet", ""}},
    {ours + "Exec=@/bin/pippet a#b c\n", Words{"@/bin/pippet", "a"}},
    {ours + "Exec=@/bin/pippet \"#q\" \\\\#e\n", Words{"@/bin/pippet", "#q", "#e"}},
    {ours + "Exec=@/bin/pippet #\n", std::nullopt},
    {ours + "Exec=@/bin/pippet a\t\n", Words{"@/bin/pippet", "a", ""}},

    // Which group and which keys count, measured against dbus-daemon 1.14: only the first of each
    // key in the first [D-BUS Service] group, which must name our service.
    {ours + "Exec=@/bin/pippet\n[D-BUS Service]\nExec=@/tmp/evil\n", pippet},
    {ours + "Exec=@/bin/pippet\n[D-BUS Service]\nName=dev.hollin.other\nExec=@/tmp/evil\n", pippet},
    {"[D-BUS Service]\nName=dev.hollin.other\n" + ours + "Exec=@/tmp/evil\n", std::nullopt},
    {ours + "[D-BUS Service]\nExec=@/tmp/evil\n", std::nullopt},
    {"[Other]\nExec=@/tmp/evil\n" + ours + "Exec=@/bin/pippet\n", pippet},
    {"[Other]\nName=dev.hollin.pippet\nExec=@/bin/pippet\n", std::nullopt},
    {"[d-bus service]\nName=dev.hollin.pippet\nExec=@/bin/pippet\n", std::nullopt},
    {"[D-BUS Service]\nExec=@/bin/pippet\n", std::nullopt},
    {"[D-BUS Service]\nName=dev.hollin.other\nExec=@/bin/pippet\n", std::nullopt},
    {"[D-BUS Service]\nName=dev.hollin.pippet \nExec=@/bin/pippet\n", std::nullopt},
    {"[D-BUS Service]\nName = dev.hollin.pippet\nExec=@/bin/pippet\n", pippet},
    {"[D-BUS Service]\nName=dev.hollin.other\nName=dev.hollin.pippet\nExec=@/bin/pippet\n", std::nullopt},
    {ours + "Name=dev.hollin.other\nExec=@/bin/pippet\n", pippet},
    // Blanks: spaces on either side of '=', none before the key, no tab before '='.
    {ours + " Exec = @/tmp/evil\n", std::nullopt},
    {ours + "\tExec=@/tmp/evil\n", std::nullopt},
    {ours + "Exec\t=@/tmp/evil\n", std::nullopt},
    {ours + "Exec=\t@/bin/pippet\n", pippet},
    {"[D-BUS Service] \nName=dev.hollin.pippet\nExec=@/bin/pippet\n", std::nullopt},
    {" [D-BUS Service]\nName=dev.hollin.pippet\nExec=@/bin/pippet\n", std::nullopt},
    // Comments only from the start of a line; a blank line may hold tabs and form feeds.
    {"# a\n[D-BUS Service]\n# b\nName=dev.hollin.pippet\n \f\t\nExec=@/bin/pippet\n", pippet},
    {ours + "  # note\nExec=@/bin/pippet\n", std::nullopt},
    // One bad line anywhere voids the file.
    {"Name=dev.hollin.pippet\n" + ours + "Exec=@/bin/pippet\n", std::nullopt},
    {ours + "X_Note=1\nExec=@/bin/pippet\n", std::nullopt},
    {ours + "Note\nExec=@/bin/pippet\n", std::nullopt},
    {ours + "Note=a\\q\nExec=@/bin/pippet\n", std::nullopt},
    {"[]\n" + ours + "Exec=@/bin/pippet\n", std::nullopt},
    {"# \xff\n" + ours + "Exec=@/bin/pippet\n", std::nullopt},
    {std::string("# a\0b\n", 6) + ours + "Exec=@/bin/pippet\n", std::nullopt},
    // A translated key is skipped unread; a line may end in a carriage return alone.
    {ours + "Exec[de]=@/tmp/evil\nExec=@/bin/pippet\n", pippet},
    {"[D-BUS Service]\rName=dev.hollin.pippet\rExec=@/bin/pippet\r", pippet},
};

std::string placed(std::string text, const std::string& folder) {
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

std::optional<Words> placed(const std::optional<Words>& words, const std::string& folder) {
    if (!words) return std::nullopt;
    Words result;
    for (const auto& word : *words) result.push_back(placed(word, folder));
    return result;
}

// Every case is also given to dbus-daemon itself, asked to start the service with a program that notes
// its arguments where the case expects one: the bus runs exactly the words pipctl would run, and where
// pipctl runs nothing the bus refuses the file or the command too, except where pipctl refuses on purpose.
TEST(AppLauncherTest, ServiceCommandIsSplitLikeTheBusDoes) {
    std::string pattern = (fs::temp_directory_path() / "pippet-exec-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path report = root / "ran";
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string folder = (root / "case").string();
        const std::string text = placed(c.text, folder);
        const auto words = placed(c.words, folder);
        EXPECT_EQ(AppLauncher::serviceCommand(text), words);

        fs::remove_all(folder);
        fs::remove(report);
        const fs::path services = root / ("services" + std::to_string(++run));
        fs::create_directories(services);
        ASSERT_TRUE(writeFileAtomically(services / "dev.hollin.pippet.service", text));
        if (words) {
            const fs::path program = words->front();
            fs::create_directories(program.parent_path());
            // Its arguments, each ended by a NUL; a failure status makes the bus answer at once.
            ASSERT_TRUE(writeFileAtomically(
                program, "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > '" + report.string() + "'\nexit 1\n"));
            ::chmod(program.c_str(), 0755);
        }
        TestBus bus(root / ("bus" + std::to_string(run)), services);
        ASSERT_TRUE(bus.ok());
        const std::string error = bus.startService();
        std::optional<Words> ran;
        if (const auto noted = readFile(report)) {
            ran.emplace();
            for (std::size_t at = 0, end; (end = noted->find('\0', at)) != std::string::npos; at = end + 1)
                ran->push_back(noted->substr(at, end - at));
        }
        const bool triedToRun = ran || error.starts_with("org.freedesktop.DBus.Error.Spawn.");
        if (words) {
            EXPECT_EQ(ran, words) << error;
        } else if (c.refusedOnlyHere) {
            EXPECT_TRUE(triedToRun) << error;
        } else {
            EXPECT_FALSE(triedToRun) << error;
        }
    }
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
}  // namespace pippet::test
