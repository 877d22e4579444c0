// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "ZipWriter.h"
#include "platform/linux/ZipUnpacker.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using test::ZipWriter;

// Checks ZipUnpacker against archives that ZipWriter builds in memory, handed over as bytes or, in
// the first test, as a file on disk. A result of std::nullopt means the archive was unpacked and a
// value means it was refused, so EXPECT_NE against nullopt expects a refusal. Each test works in a
// fresh temporary folder, and SetUp leaves m_into uncreated because an existing target is itself
// refused. A test that has unpacked successfully must therefore remove m_into before it unpacks
// again.
class ZipUnpackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable
        // string, and it holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "pippet-unzip-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_into = m_root / "unpacked";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    std::optional<std::string> unpack(const ZipWriter& zip, ZipUnpacker unpacker = {}) {
        // Held in a local so that the pointer and the length come from one string that lives
        // through the call.
        const std::string bytes = zip.bytes();
        return unpacker.unpack(bytes.data(), bytes.size(), m_into);
    }

    fs::path m_root, m_into;
};

TEST_F(ZipUnpackerTest, ATreeOfFoldersAndFilesUnpacks) {
    ZipWriter zip;
    zip.folder("Pippet");
    zip.file("Pippet/bin/pippet", "program", S_IFREG | 04755);  // set-id bits are dropped
    zip.file("Pippet/share/pippet/Info.json", "{}");
    const fs::path archive = m_root / "release.zip";
    ASSERT_TRUE(writeFileAtomically(archive, zip.bytes()));
    ASSERT_EQ(ZipUnpacker().unpack(archive, m_into), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat((m_into / "Pippet/bin/pippet").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(readFile(m_into / "Pippet/share/pippet/Info.json"), "{}");
}

TEST_F(ZipUnpackerTest, HostileArchivesAreRefusedAndLeaveNothing) {
    // Where the climbing names would land: from m_root/unpacked, "../outside" is m_root/outside,
    // and so is "Pippet/bin/../../../outside", which goes down two folders and up three.
    const fs::path outside = m_root / "outside";
    struct Case {
        const char* name;
        std::function<void(ZipWriter&)> build;
    };
    const Case cases[] = {
        {"absolute name", [&](ZipWriter& z) { z.file(outside.string(), "x"); }},
        {"climbs out", [](ZipWriter& z) { z.file("../outside", "x"); }},
        {"climbs out inside", [](ZipWriter& z) { z.file("Pippet/bin/../../../outside", "x"); }},
        // Links of any kind: the checks and the swap must never follow one.
        {"the top folder as a link to a folder beside it",
         [](ZipWriter& z) {
             z.link("Pippet", "real");
             z.file("real/bin/pippet", "program", S_IFREG | 0755);
         }},
        {"a link pointing inside", [](ZipWriter& z) { z.link("Pippet/lib/current", "../bin/pippet"); }},
        {"link to an absolute place", [](ZipWriter& z) { z.link("Pippet/l", "/etc/passwd"); }},
        {"link climbing out", [](ZipWriter& z) { z.link("Pippet/l", "../../outside"); }},
        // Each link alone stays inside; followed one through the other they leave.
        {"links chained out",
         [](ZipWriter& z) {
             // Read as text, "../m/.." from the folder s ends in the target folder. Followed on
             // disk, m is the target folder itself, so the last ".." leads to m_root.
             z.link("m", ".");
             z.link("s/a", "../m/..");
         }},
        {"writing through a link",
         [](ZipWriter& z) {
             // Pippet/d would be Pippet itself, so the file below would really be written to
             // Pippet/x, a path its name does not show.
             z.link("Pippet/d", ".");
             z.file("Pippet/d/x", "x");
         }},
        {"one name twice",
         [](ZipWriter& z) {
             z.file("Pippet/a", "1");
             z.file("Pippet/a", "2");
         }},
        {"empty name", [](ZipWriter& z) { z.file("", "x"); }},
    };
    for (const Case& c : cases) {
        ZipWriter zip;
        c.build(zip);
        EXPECT_NE(unpack(zip), std::nullopt) << c.name;
        EXPECT_FALSE(fs::exists(m_into)) << c.name;
        EXPECT_FALSE(fs::exists(outside)) << c.name;
        // Clears what a failed case left behind. Otherwise the next archive would be refused
        // merely because the folder exists, and its case would pass for the wrong reason.
        fs::remove_all(m_into);
    }
    const std::string garbage = "PK\x03\x04 not really a zip";
    EXPECT_NE(ZipUnpacker().unpack(garbage.data(), garbage.size(), m_into), std::nullopt);
    EXPECT_FALSE(fs::exists(m_into));
}

// libarchive reads device and FIFO entries of a zip as plain files: nothing special reaches the disk
// (and the signed file list refuses them all the same).
TEST_F(ZipUnpackerTest, DeviceAndFifoEntriesNeverBecomeSpecialFiles) {
    ZipWriter zip;
    zip.special("Pippet/tty", S_IFCHR | 0644);
    zip.special("Pippet/fifo", S_IFIFO | 0644);
    // The result is ignored on purpose: refusing the archive and writing plain files are both
    // accepted, and only the types found on disk are checked.
    unpack(zip);
    for (const char* name : {"Pippet/tty", "Pippet/fifo"}) {
        std::error_code error;
        const auto type = fs::symlink_status(m_into / name, error).type();
        EXPECT_TRUE(type == fs::file_type::regular || type == fs::file_type::not_found) << name;
    }
}

TEST_F(ZipUnpackerTest, SizeAndEntryLimitsStopABomb) {
    ZipWriter big;
    big.file("a", std::string(600, 'x'));
    big.file("b", std::string(600, 'x'));
    // Each file fits the limit alone; only their sum, 600 + 600 = 1200, passes 1024. The limit
    // thus covers the whole archive, and the folder must be gone even though the first file
    // fitted.
    EXPECT_NE(unpack(big, {1024, 100}), std::nullopt) << "1200 bytes over a 1024-byte limit";
    EXPECT_FALSE(fs::exists(m_into));
    EXPECT_EQ(unpack(big, {1200, 100}), std::nullopt) << "exactly at the limit";
    fs::remove_all(m_into);

    ZipWriter many;
    // Eleven empty files against a limit of ten entries: with no data in them, the byte limit
    // cannot be what refuses the archive.
    for (int i = 0; i < 11; ++i) many.file("f" + std::to_string(i), "");
    EXPECT_NE(unpack(many, {1 << 20, 10}), std::nullopt);
    EXPECT_EQ(ZipUnpacker{}.maxBytes, 1ull << 30);
}

TEST_F(ZipUnpackerTest, AnExistingFolderIsNeverUnpackedIntoNorRemoved) {
    // Clearing up after a refusal must not touch a folder that was there before the call, so it
    // has to survive, still without the file.
    fs::create_directories(m_into);
    ZipWriter zip;
    zip.file("a", "x");
    EXPECT_NE(unpack(zip), std::nullopt);
    EXPECT_TRUE(fs::exists(m_into));
    EXPECT_FALSE(fs::exists(m_into / "a"));
}

}  // namespace
}  // namespace pippet
