// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "bridge/AppLauncher.h"

namespace pippet::test {
namespace {

using Words = std::vector<std::string>;

TEST(AppLauncherTest, ServiceCommandIsSplitLikeTheBusDoes) {
    const std::pair<const char*, std::optional<Words>> cases[] = {
        {"[D-BUS Service]\nName=dev.hollin.pippet\nExec=/opt/pippet/bin/pippet\n",
         Words{"/opt/pippet/bin/pippet"}},
        {"[D-BUS Service]\nExec = /usr/bin/pippet --background  -x\n",
         Words{"/usr/bin/pippet", "--background", "-x"}},
        // A key file first (a backslash is written doubled), then shell words.
        {"[D-BUS Service]\nExec='/home/ann/my apps/pippet' \"a \\\\\"b\\\\\"\" c\\\\ d\n",
         Words{"/home/ann/my apps/pippet", "a \"b\"", "c d"}},
        {"[D-BUS Service]\nExec=/bin/pippet \"a \\\"b\\\"\" c\\ d\n",
         std::nullopt},  // the bus refuses \" and "\ "
        {"[D-BUS Service]\nExec=/bin/pippet a\\sb\n", Words{"/bin/pippet", "a", "b"}},
        {"[D-BUS Service]\r\nExec=/bin/pippet\r\n", Words{"/bin/pippet"}},
        // As the application writes a path holding a backslash and a single quote.
        {"[D-BUS Service]\nExec='/home/ann/a\\\\b/it'\"'\"'s/pippet'\n", Words{"/home/ann/a\\b/it's/pippet"}},
        // As scripts/install and the application write the oddest install folder.
        {R"([D-BUS Service]
Exec='/o/odd '"'"'q'"'"' "d" $HOME \\ b %f `z` ;#&/pippet-launcher'
)",
         Words{R"(/o/odd 'q' "d" $HOME \ b %f `z` ;#&/pippet-launcher)"}},
        // Only the first Exec= counts, as for the bus: a line break in an install path once added one.
        {"[D-BUS Service]\nExec='/home/ann/x'\nExec=/tmp/evil\n", Words{"/home/ann/x"}},
        {"[D-BUS Service]\nExec='/home/ann/x\nExec=/tmp/evil '\n", std::nullopt},
        {"[D-BUS Service]\nExec=/bin/pippet\n[D-BUS Service]\nExec=/tmp/evil\n", Words{"/bin/pippet"}},
        // Control characters, written or escaped, and escapes the bus refuses.
        {"[D-BUS Service]\nExec='/home/ann/a\tb/pippet'\n", std::nullopt},
        {"[D-BUS Service]\nExec='/home/ann/a\\nb/pippet'\n", std::nullopt},
        {"[D-BUS Service]\nExec='/home/ann/a\x7f/pippet'\n", std::nullopt},
        {"[D-BUS Service]\nExec='/home/ann/a\x1b[0m/pippet'\n", std::nullopt},
        {"[D-BUS Service]\nExec='/home/ann/a\\b/pippet'\n", std::nullopt},
        {"[D-BUS Service]\nExec=/bin/pippet\\\n", std::nullopt},
        {"# comment\n[D-BUS Service]\nExec=pippet\n", std::nullopt},  // not an absolute path
        {"[Other]\nExec=/bin/pippet\n", std::nullopt},                // wrong section
        {"[D-BUS Service]\nExec='/bin/pippet\n", std::nullopt},       // open quote
        {"[D-BUS Service]\nName=x\n", std::nullopt},
        {"[D-BUS Service]\nExec=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(AppLauncher::serviceCommand(text), words) << text;
}

}  // namespace
}  // namespace pippet::test
