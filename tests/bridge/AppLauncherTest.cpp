// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "bridge/AppLauncher.h"

namespace pippet::test {
namespace {

using Words = std::vector<std::string>;

// The group the application writes, before its Exec= line.
const std::string ours = "[D-BUS Service]\nName=dev.hollin.pippet\n";
const Words pippet{"/bin/pippet"};

TEST(AppLauncherTest, ServiceCommandIsSplitLikeTheBusDoes) {
    const std::pair<std::string, std::optional<Words>> cases[] = {
        {"[D-BUS Service]\nName=dev.hollin.pippet\nExec=/opt/pippet/bin/pippet\n",
         Words{"/opt/pippet/bin/pippet"}},
        {ours + "Exec = /usr/bin/pippet --background  -x\n", Words{"/usr/bin/pippet", "--background", "-x"}},
        // A key file first (a backslash is written doubled), then shell words.
        {ours + "Exec='/home/ann/my apps/pippet' \"a \\\\\"b\\\\\"\" c\\\\ d\n",
         Words{"/home/ann/my apps/pippet", "a \"b\"", "c d"}},
        {ours + "Exec=/bin/pippet \"a \\\"b\\\"\" c\\ d\n", std::nullopt},  // the bus refuses \" and "\ "
        {ours + "Exec=/bin/pippet a\\sb\n", Words{"/bin/pippet", "a", "b"}},
        {"[D-BUS Service]\r\nName=dev.hollin.pippet\r\nExec=/bin/pippet\r\n", pippet},
        // As the application writes a path holding a backslash and a single quote.
        {ours + "Exec='/home/ann/a\\\\b/it'\"'\"'s/pippet'\n", Words{"/home/ann/a\\b/it's/pippet"}},
        // As scripts/install and the application write the oddest install folder.
        {ours + R"(Exec='/o/odd '"'"'q'"'"' "d" $HOME \\ b %f `z` ;#&/pippet-launcher'
)",
         Words{R"(/o/odd 'q' "d" $HOME \ b %f `z` ;#&/pippet-launcher)"}},
        // Only the first Exec= counts, as for the bus: a line break in an install path once added one.
        {ours + "Exec='/home/ann/x'\nExec=/tmp/evil\n", Words{"/home/ann/x"}},
        {ours + "Exec='/home/ann/x\nExec=/tmp/evil '\n", std::nullopt},
        // Control characters, written or escaped, and escapes the bus refuses.
        {ours + "Exec='/home/ann/a\tb/pippet'\n", std::nullopt},
        {ours + "Exec='/home/ann/a\\nb/pippet'\n", std::nullopt},
        {ours + "Exec='/home/ann/a\x7f/pippet'\n", std::nullopt},
        {ours + "Exec='/home/ann/a\x1b[0m/pippet'\n", std::nullopt},
        {ours + "Exec='/home/ann/a\\b/pippet'\n", std::nullopt},
        {ours + "Exec=/bin/pippet\\\n", std::nullopt},
        {"# comment\n" + ours + "Exec=pippet\n", std::nullopt},  // not an absolute path
        {ours + "Exec='/bin/pippet\n", std::nullopt},            // open quote
        {ours + "Exec=\n", std::nullopt},
        {"", std::nullopt},

        // Which group and which keys count, measured against dbus-daemon 1.14: only the first of each
        // key in the first [D-BUS Service] group, which must name our service.
        {ours + "Exec=/bin/pippet\n[D-BUS Service]\nExec=/tmp/evil\n", pippet},
        {ours + "Exec=/bin/pippet\n[D-BUS Service]\nName=dev.hollin.other\nExec=/tmp/evil\n", pippet},
        {"[D-BUS Service]\nName=dev.hollin.other\n" + ours + "Exec=/tmp/evil\n", std::nullopt},
        {ours + "[D-BUS Service]\nExec=/tmp/evil\n", std::nullopt},
        {"[Other]\nExec=/tmp/evil\n" + ours + "Exec=/bin/pippet\n", pippet},
        {"[Other]\nName=dev.hollin.pippet\nExec=/bin/pippet\n", std::nullopt},
        {"[d-bus service]\nName=dev.hollin.pippet\nExec=/bin/pippet\n", std::nullopt},
        {"[D-BUS Service]\nExec=/bin/pippet\n", std::nullopt},
        {"[D-BUS Service]\nName=dev.hollin.other\nExec=/bin/pippet\n", std::nullopt},
        {"[D-BUS Service]\nName=dev.hollin.pippet \nExec=/bin/pippet\n", std::nullopt},
        {"[D-BUS Service]\nName = dev.hollin.pippet\nExec=/bin/pippet\n", pippet},
        {"[D-BUS Service]\nName=dev.hollin.other\nName=dev.hollin.pippet\nExec=/bin/pippet\n", std::nullopt},
        {ours + "Name=dev.hollin.other\nExec=/bin/pippet\n", pippet},
        // Blanks: spaces on either side of '=', none before the key, no tab before '='.
        {ours + " Exec = /tmp/evil\n", std::nullopt},
        {ours + "\tExec=/tmp/evil\n", std::nullopt},
        {ours + "Exec\t=/tmp/evil\n", std::nullopt},
        {ours + "Exec=\t/bin/pippet\n", pippet},
        {"[D-BUS Service] \nName=dev.hollin.pippet\nExec=/bin/pippet\n", std::nullopt},
        {" [D-BUS Service]\nName=dev.hollin.pippet\nExec=/bin/pippet\n", std::nullopt},
        // Comments only from the start of a line; a blank line may hold tabs and form feeds.
        {"# a\n[D-BUS Service]\n# b\nName=dev.hollin.pippet\n \f\t\nExec=/bin/pippet\n", pippet},
        {ours + "  # note\nExec=/bin/pippet\n", std::nullopt},
        // One bad line anywhere voids the file.
        {"Name=dev.hollin.pippet\n" + ours + "Exec=/bin/pippet\n", std::nullopt},
        {ours + "X_Note=1\nExec=/bin/pippet\n", std::nullopt},
        {ours + "Note\nExec=/bin/pippet\n", std::nullopt},
        {ours + "Note=a\\q\nExec=/bin/pippet\n", std::nullopt},
        {"[]\n" + ours + "Exec=/bin/pippet\n", std::nullopt},
        {"# \xff\n" + ours + "Exec=/bin/pippet\n", std::nullopt},
        {std::string("# a\0b\n", 6) + ours + "Exec=/bin/pippet\n", std::nullopt},
        // A translated key is skipped unread; a line may end in a carriage return alone.
        {ours + "Exec[de]=/tmp/evil\nExec=/bin/pippet\n", pippet},
        {"[D-BUS Service]\rName=dev.hollin.pippet\rExec=/bin/pippet\r", pippet},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(AppLauncher::serviceCommand(text), words) << text;
}

}  // namespace
}  // namespace pippet::test
