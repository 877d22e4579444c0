// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <vector>

#include "../../core/setup/OtherFileSystem.h"
#include "ZipWriter.h"
#include "platform/linux/SignedTreeVerifier.h"
#include "platform/linux/TreeSignature.h"
#include "setup/TreeSwap.h"
#include "shared/FileIO.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;
using Failure = UpdateVerifier::Failure;
using test::ZipWriter;

// Creates missing parent folders and replaces a file that is already there, leaving its mode
// alone, so it serves for building trees and for tampering with them. The stream is a temporary:
// it is flushed and closed when the statement ends.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The permission bits without the file type, or 0 if the path does not exist. lstat looks at a
// link itself and not at its target.
unsigned mode(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// True only if the command exits with 0; its output is thrown away.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A release tree as scripts/release makes it, signed by scripts/sign-tree.
class SignedTreeVerifierTest : public ::testing::Test {
protected:
    // Each test gets its own folder and two fresh keys: key.pem plays the publisher, other.pem a
    // stranger. mkdtemp writes the final name over the X's in place, hence the writable pattern.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pippet-verify-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* key : {"key.pem", "other.pem"})
            ASSERT_TRUE(run("openssl genpkey -algorithm ed25519 -out " + (m_root / key).string()));
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    // Builds an unsigned tree under m_root/name. The version goes into both the program's text and
    // Info.json, so a test can tell which release it is looking at. Calling it again with the same
    // name writes over the same files.
    fs::path tree(const std::string& name, const std::string& version = "1.1",
                  const std::string& identifier = "dev.hollin.pippet") {
        const fs::path root = m_root / name / UpdateVerifier::treeFolder;
        put(root / "bin/pippet", "program " + version);
        put(root / "libexec/pippet/pipctl", "helper");
        ::chmod((root / "bin/pippet").c_str(), 0755);
        ::chmod((root / "libexec/pippet/pipctl").c_str(), 0755);
        put(root / "share/pippet/Info.json",
            R"({"identifier":")" + identifier + R"(","shortVersion":")" + version + R"("})");
        return root;
    }
    bool sign(const fs::path& root, const char* key = "key.pem") {
        return run(std::string(PIPPET_SOURCE_DIR "/scripts/sign-tree ") + root.string() + " " +
                   (m_root / key).string());
    }
    // The identity the verifier should expect for a key: the fingerprint read from a small tree
    // signed with it, or an empty string if signing fails. The folder is named after the key, so
    // it does not mix with the trees under test.
    std::string team(const char* key = "key.pem") {
        const fs::path root = tree(std::string("team-") + key);
        return sign(root, key) ? TreeSignature::fingerprint(root).value_or("") : "";
    }
    // The tree zipped as a release (each file with its mode), its digest, and the verifier's verdict.
    UpdateVerifier::Result check(const fs::path& root, const std::string& version = "1.1",
                                 const std::function<void(ZipWriter&)>& extra = {}, bool capitals = false,
                                 const fs::path& stagingBase = {}) {
        ZipWriter zip;
        for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
            if (it->is_regular_file())
                zip.file(std::string(UpdateVerifier::treeFolder) + "/" +
                             it->path().lexically_relative(root).string(),
                         readFile(it->path()).value_or(""), S_IFREG | mode(it->path()));
        // Runs after the tree's own files are in, so a case can add entries the signed tree on
        // disk does not have, such as links or names with "..".
        if (extra) extra(zip);
        const fs::path archive = m_root / "Pippet.zip";
        writeFileAtomically(archive, zip.bytes());
        // Taken from the finished archive, extra entries included, so the checksum matches and a
        // tampered archive gets as far as the checks behind it.
        std::string digest = TreeSignature::fileDigest(archive).value_or("");
        // The same digest in capital letters, to show that the comparison ignores case. The cast
        // matters because toupper is undefined for negative char values.
        if (capitals)
            for (char& c : digest) c = char(std::toupper(static_cast<unsigned char>(c)));
        // The counter gives each run a new folder (staging1, staging2 and so on), so the tree from
        // an earlier result stays in place for later checks.
        const fs::path staging =
            (stagingBase.empty() ? m_root : stagingBase) / ("staging" + std::to_string(++m_runs));
        fs::create_directories(staging);
        return SignedTreeVerifier().unpackAndVerify(archive, staging, digest, version, "dev.hollin.pippet",
                                                    team());
    }

    fs::path m_root;
    int m_runs = 0;
};

TEST_F(SignedTreeVerifierTest, ATreeSignedByTheSameKeyPasses) {
    const fs::path release = tree("release");
    ASSERT_TRUE(sign(release));
    // Stored with other bits than the list's, but runnable or not as listed: each gets its listed mode.
    ::chmod((release / "bin/pippet").c_str(), 0700);
    ::chmod((release / "share/pippet/Info.json").c_str(), 0600);
    // The archive carries the modes 0700 and 0600 set above, while the signed list was made before
    // them; the checks below expect the list's 0755 and 0644.
    const auto result = check(release, "1.1", {}, /*capitals=*/true);
    ASSERT_TRUE(result.ok()) << (result.failure ? UpdateVerifier::describe(*result.failure) : result.error);
    EXPECT_EQ(readFile(result.tree / "bin/pippet"), "program 1.1");
    EXPECT_EQ(mode(result.tree / "bin/pippet"), 0755u);
    EXPECT_EQ(mode(result.tree / "share/pippet/Info.json"), 0644u);
    ASSERT_TRUE(result.staged);
    struct stat opened {
    }, named{};
    // The open descriptor and the path must lead to the same inode. One that pointed to a
    // different copy would let the swap act on something other than what was checked.
    ASSERT_EQ(::fstat(result.staged->root, &opened), 0);
    ASSERT_EQ(::lstat(result.tree.c_str(), &named), 0);
    EXPECT_EQ(opened.st_ino, named.st_ino) << "the result holds the checked tree open";
    EXPECT_EQ(SignedTreeVerifier().teamID(result.tree), team());
    // A development build carries no key: no team, so no update in place. Neither has a signed tree
    // with anything added: its folder holds more than Pippet, and is never swapped out.
    EXPECT_EQ(SignedTreeVerifier().teamID(tree("development")), std::nullopt);
    // A link to a signed tree is not one: swapping it would move the link.
    fs::create_directory_symlink(result.tree, m_root / "linked");
    EXPECT_EQ(SignedTreeVerifier().teamID(m_root / "linked"), std::nullopt);
    // This spoils the tree for good, so it comes after every check that needs it whole.
    put(result.tree / "lib" / "other-program", "not Pippet's");
    EXPECT_EQ(SignedTreeVerifier().teamID(result.tree), std::nullopt);
}

TEST_F(SignedTreeVerifierTest, EveryTamperingIsRefused) {
    // One way of spoiling a release: make builds the tree when its turn comes, extra adds entries
    // to the archive alone, and failure is the stage that must refuse it.
    struct Case {
        const char* name;
        std::function<fs::path()> make;  // the tree to zip
        std::function<void(ZipWriter&)> extra;
        std::string version;
        Failure failure;
    };
    const Case cases[] = {
        {"signed by another key",
         [&] {
             // The signature itself is sound here; the tree fails because its key is not the one
             // team() stands for.
             const auto t = tree("a");
             sign(t, "other.pem");
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"a file changed after signing",
         [&] {
             const auto t = tree("b");
             sign(t);
             // Only the content changes, as put keeps the mode 0755, so the digest has to catch
             // it.
             put(t / "bin/pippet", "evil");
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"a file added after signing",
         [&] {
             const auto t = tree("c");
             sign(t);
             // Every listed file is still right, so the refusal must come from looking for files
             // the list does not name.
             put(t / "bin/extra", "x");
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"a file missing",
         [&] {
             const auto t = tree("d");
             sign(t);
             fs::remove(t / "libexec/pippet/pipctl");
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"the signature missing",
         [&] {
             const auto t = tree("e");
             sign(t);
             fs::remove(t / TreeSignature::signatureFile);
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"a link in the tree",
         [&] {
             // The tree is signed and left whole; the link exists only in the archive. It points
             // to a file inside the tree and is refused all the same, while unpacking.
             const auto t = tree("f");
             sign(t);
             return t;
         },
         [](ZipWriter& z) { z.link("Pippet/bin/other", "pippet"); }, "1.1", Failure::unpack},
        {"a program stored without its run bit",
         [&] {
             // The contents match the list and only the run bit differs. The passing test shows
             // that other differences in mode are put right instead.
             const auto t = tree("k");
             sign(t);
             ::chmod((t / "bin/pippet").c_str(), 0644);
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"a plain file stored as a program",
         [&] {
             const auto t = tree("l");
             sign(t);
             ::chmod((t / "share/pippet/Info.json").c_str(), 0755);
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"the mode list changed after signing",
         [&] {
             // The file's mode and the mode list are changed together, so they agree with each
             // other. What gives it away is the mode list's own digest in the signed file list.
             const auto t = tree("m");
             sign(t);
             ::chmod((t / "bin/pippet").c_str(), 0644);
             auto modes = readFile(t / TreeSignature::modeListFile).value_or("");
             modes.replace(modes.find("0755  bin/pippet"), 4, "0644");
             put(t / TreeSignature::modeListFile, modes);
             return t;
         },
         {},
         "1.1",
         Failure::signature},
        {"another version",
         [&] {
             // Correctly signed, but a 1.2 where 1.1 was asked for. Failure::content shows that
             // the signature passed first and the version in Info.json was compared after it.
             const auto t = tree("g", "1.2");
             sign(t);
             return t;
         },
         {},
         "1.1",
         Failure::content},
        {"another identifier",
         [&] {
             const auto t = tree("h", "1.1", "org.example.other");
             sign(t);
             return t;
         },
         {},
         "1.1",
         Failure::content},
        {"path traversal",
         [&] {
             // From Pippet, the first ".." leads back to the folder being unpacked into and the
             // second one above it, so the entry would land outside.
             const auto t = tree("i");
             sign(t);
             return t;
         },
         [](ZipWriter& z) { z.file("Pippet/../../escaped", "x"); }, "1.1", Failure::unpack},
        {"a link leaving the tree",
         [&] {
             const auto t = tree("j");
             sign(t);
             return t;
         },
         [](ZipWriter& z) { z.link("Pippet/share/pippet/l", "/etc"); }, "1.1", Failure::unpack},
    };
    for (const Case& c : cases) {
        const auto result = check(c.make(), c.version, c.extra);
        // Has to be an ASSERT: the next line dereferences failure, which is empty if the archive
        // was accepted.
        ASSERT_TRUE(result.failure) << c.name << ": " << result.error;
        EXPECT_EQ(*result.failure, c.failure) << c.name << ": " << UpdateVerifier::describe(*result.failure);
    }
    EXPECT_FALSE(fs::exists(m_root / "escaped"));
}

// The installed version verifies the next one with its own code: the digest list keeps the form every
// earlier release reads ("<digest>  <path>" for every file but the list and its signature), and the
// modes travel in a file of their own, signed through its digest there.
// The update's staging folder in a cache on tmpfs, the install on disk: the checked tree is copied
// across, and what goes in is the whole tree its publisher signed. A staged file changed after the check
// (the copy is made from it) fails the same checks on the copy, and the installed tree stays.
TEST_F(SignedTreeVerifierTest, ACheckedTreeFromAnotherFileSystemGoesInWholeAndSigned) {
    const auto cache = test::folderOnAnotherFileSystem(m_root);
    if (!cache)
        GTEST_SKIP()
            << "no tmpfs here (/dev/shm, XDG_RUNTIME_DIR) to stand for a cache on another file system";
    const fs::path installed = tree("installed", "1.0");
    ASSERT_TRUE(sign(installed));
    // A snapshot of path and contents for every regular file, taken before and after a swap to
    // show whether the installed tree changed.
    const auto installedFiles = [&installed] {
        std::map<std::string, std::string> files;
        for (fs::recursive_directory_iterator it(installed), end; it != end; ++it)
            if (it->is_regular_file())
                files[it->path().lexically_relative(installed).string()] = readFile(it->path()).value_or("");
        return files;
    };
    const fs::path release = tree("release");
    // In a folder the installed version does not have, so the copy across file systems must also
    // create new directories.
    put(release / "share/pippet/marketplace/plugin/plugin.json", "{}");
    ASSERT_TRUE(sign(release));

    const auto before = installedFiles();
    auto tampered = check(release, "1.1", {}, false, *cache);
    ASSERT_TRUE(tampered.ok()) << (tampered.failure ? UpdateVerifier::describe(*tampered.failure)
                                                    : tampered.error);
    // Still valid JSON with the expected identifier and version, so a check of the content alone
    // would let it through; only the signed digest tells it apart.
    put(tampered.tree / "share/pippet/Info.json",
        R"({"identifier":"dev.hollin.pippet","shortVersion":"1.1","changed":"after the check"})");
    // Passes on what the verifier kept from its check, together with checkCopy, which the swap
    // needs to test the copy. It dereferences staged, so it is only for a result that passed.
    const auto fresh = [](const UpdateVerifier::Result& result) {
        return TreeSwap::Fresh{result.tree, result.staged->parent, result.staged->name, result.staged->root,
                               result.staged->checkCopy};
    };
    // replace returns nothing on success and a value on failure, so "not nullopt" means the swap
    // was refused.
    EXPECT_NE(TreeSwap::replace(installed, fresh(tampered)), std::nullopt);
    EXPECT_EQ(installedFiles(), before);
    // The refused copy is cleaned up too: nothing stays at the side path next to the installed
    // tree.
    EXPECT_FALSE(fs::exists(TreeSwap::sideOf(installed)));

    // The change above was made in the staged copy, so the release itself is still whole. Checking
    // it again unpacks it into a new staging folder.
    const auto result = check(release, "1.1", {}, false, *cache);
    ASSERT_TRUE(result.ok()) << (result.failure ? UpdateVerifier::describe(*result.failure) : result.error);
    EXPECT_EQ(TreeSwap::replace(installed, fresh(result)), std::nullopt);
    EXPECT_EQ(readFile(installed / "bin/pippet"), "program 1.1");
    EXPECT_EQ(readFile(installed / "share/pippet/marketplace/plugin/plugin.json"), "{}");
    EXPECT_EQ(mode(installed / "bin/pippet"), 0755u);
    // teamID gives nothing for a tree with a file too many, as the first test shows, so a match
    // says more than that the key is right.
    EXPECT_EQ(SignedTreeVerifier().teamID(installed), team()) << "exactly the signed tree, nothing missing";
    // This folder lies on the other file system, outside m_root, so TearDown would not remove it.
    fs::remove_all(*cache);
}

TEST_F(SignedTreeVerifierTest, TheDigestListKeepsTheFormEarlierReleasesRead) {
    const fs::path release = tree("release");
    ASSERT_TRUE(sign(release));
    const std::string list = readFile(release / TreeSignature::fileListFile).value_or("");
    // A line is 64 hex digits, two spaces, the path and a newline, which makes 67 characters
    // besides the path. For "bin/pippet" that is 77 in all, and substr(66, 10) below cuts out the
    // path.
    const std::regex line("[0-9a-f]{64}  [^\\n]+\n");
    std::vector<std::string> paths;
    for (std::sregex_iterator it(list.begin(), list.end(), line), end; it != end; ++it)
        paths.push_back(it->str().substr(66, it->length() - 67));
    // The iterator silently skips text that does not match. Adding up the lengths of the matched
    // lines and comparing the sum with the whole list exposes any line in another form.
    EXPECT_EQ(std::accumulate(paths.begin(), paths.end(), std::size_t(0),
                              [](std::size_t n, const std::string& p) { return n + p.size() + 67; }),
              list.size())
        << "every line has the old form";
    // The order counts as well. The mode list and the publisher's key are covered by digests,
    // while the list itself and its signature are absent.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"bin/pippet", "libexec/pippet/pipctl", "share/pippet/Info.json",
                                        "share/pippet/files.modes", "share/pippet/publisher.pem"}));
    EXPECT_EQ(readFile(release / TreeSignature::modeListFile),
              "0755  bin/pippet\n0755  libexec/pippet/pipctl\n0644  share/pippet/Info.json\n"
              "0644  share/pippet/files.modes\n0644  share/pippet/publisher.pem\n");
}

// A 4.4 KB archive in a cache with 512 KiB free that unpacks to 4 MiB: the failure says the disk is
// full, in the words of the system, after the text the failure always had.
TEST_F(SignedTreeVerifierTest, AnArchiveWhoseContentsDoNotFitTheCacheSaysSo) {
    // A small file system mounted as the cache, so the disk really does fill up; where it cannot
    // be mounted the test is skipped with the reason.
    const fs::path cache = m_root / "cache";
    const test::SmallFileSystem small(cache, "512k");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    // Compressed, as a packer writes it: 4 MiB of zeros in a few kilobytes.
    put(m_root / "bomb" / "Pippet" / "padding", std::string(4 << 20, '\0'));
    // Run from inside bomb so that the names in the archive start with Pippet/, as in a release.
    ASSERT_TRUE(run("cd " + (m_root / "bomb").string() + " && cmake -E tar cf " +
                    (cache / "Pippet.zip").string() + " --format=zip Pippet"));
    // The archive must fit the small cache easily, under 8192 bytes, so that running out of space
    // can only happen while unpacking.
    ASSERT_LT(fs::file_size(cache / "Pippet.zip"), 8u << 10);
    const std::string digest = TreeSignature::fileDigest(cache / "Pippet.zip").value_or("");
    // The digest is the right one, so the checksum passes. The key name "f00d" never comes into
    // play, because unpacking fails before any signature is looked at.
    const auto result = SignedTreeVerifier().unpackAndVerify(cache / "Pippet.zip", cache, digest, "1.1",
                                                             "dev.hollin.pippet", "f00d");
    ASSERT_EQ(result.failure, Failure::unpack) << result.text();
    EXPECT_EQ(result.text(), std::string("the download could not be unpacked (Pippet/padding: ") +
                                 std::strerror(ENOSPC) + ")");
    EXPECT_FALSE(fs::exists(cache / "unpacked")) << "nothing half unpacked stays in the cache";
}

TEST_F(SignedTreeVerifierTest, SizeBoundsAndChecksumComeFirst) {
    const fs::path archive = m_root / "Pippet.zip";
    const std::string none(64, '0');
    // Both ends of the allowed range are tried: 1 byte and exactly maxArchiveBytes pass the size
    // test and fail on the checksum, while 0 and one byte over the maximum fail on size.
    const std::pair<std::uint64_t, Failure> cases[] = {
        {0, Failure::size},
        {UpdateVerifier::maxArchiveBytes + 1, Failure::size},
        {UpdateVerifier::maxArchiveBytes, Failure::checksum},  // passes the size test
        {1, Failure::checksum},
    };
    for (const auto& [size, failure] : cases) {
        // Starts from an empty file each time, so resize_file only adds a hole and nothing remains
        // from the case before.
        ASSERT_TRUE(writeFileAtomically(archive, ""));
        fs::resize_file(archive, size);  // sparse: no disk is filled
        const auto result =
            SignedTreeVerifier().unpackAndVerify(archive, m_root, none, "1.1", "dev.hollin.pippet", team());
        ASSERT_TRUE(result.failure) << size;
        EXPECT_EQ(*result.failure, failure) << size;
    }
    fs::remove(archive);
    // An archive that is not there is reported as a size failure too. The "x" and "y" are fillers,
    // since the size is judged before identifier and key.
    EXPECT_EQ(SignedTreeVerifier().unpackAndVerify(archive, m_root, none, "1.1", "x", "y").failure,
              Failure::size);
}

}  // namespace
}  // namespace pippet
