// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "setup/Release.h"

namespace pippet {
namespace {

// Checks which version and checksum texts a release may carry, how its archive address is built,
// which C library it may ask for and how two versions are ordered. The tests walk tables of inputs
// and expected answers, and release() builds a Release with just the fields a case sets.
Release release(const char* version, std::optional<QString> zip = {}, std::optional<QString> sha256 = {}) {
    Release result;
    result.version = QString::fromLatin1(version);
    result.zip = std::move(zip);
    result.sha256 = std::move(sha256);
    return result;
}

TEST(ReleaseTest, FormsOfVersionAndChecksum) {
    const std::pair<const char*, bool> versions[] = {{"1.2", true}, {"1.2.3", true}, {"10.20.30", true},
                                                      {"1", false}, {"1.2.3.4", false}, {"1.2a", false},
                                                      {"", false}, {" 1.2", false}};
    for (const auto& [version, ok] : versions) EXPECT_EQ(release(version).isWellFormed(), ok) << version;
    // A checksum may be absent or empty. Otherwise it is exactly 64 hex digits in either case, so
    // 63, 65 or a g among them is refused.
    const std::pair<std::optional<QString>, bool> sums[] = {
        {std::nullopt, true}, {QString(), true}, {QString(64, 'a'), true}, {QString(64, 'F'), true},
        {QString(63, 'a'), false}, {QString(63, 'a') + 'g', false}, {QString(65, 'a'), false}};
    for (const auto& [sum, ok] : sums) EXPECT_EQ(release("1.2", {}, sum).isWellFormed(), ok) << sum.value_or("none").toStdString();
}

TEST(ReleaseTest, ArchiveAddressAndSupport) {
    EXPECT_EQ(release("1.2", "Pippet-1.2.zip").url("up.example:8443"),
              QUrl("https://up.example:8443/download/Pippet-1.2.zip"));
    // No archive, an empty name or a name with a slash gives no address.
    for (const std::optional<QString>& zip : {std::optional<QString>(), std::optional<QString>(""),
                                              std::optional<QString>("a/b.zip")})
        EXPECT_EQ(release("1.2", zip).url("up.example"), std::nullopt);

    // A need that does not start with a number, like x.y, holds nothing back, but 2.x.40 is
    // refused on 2.36.
    const std::pair<std::optional<QString>, bool> needs[] = {
        {std::nullopt, true}, {"2.36", true}, {"2.35.9", true}, {"2", true}, {"2.37", false},
        {"3.0", false},       {"x.y", true},  {"2.x.40", false}};
    for (const auto& [need, ok] : needs) {
        Release candidate = release("1.2");
        candidate.minGlibc = need;
        EXPECT_EQ(candidate.isSupportedHere("2.36"), ok) << need.value_or("none").toStdString();
    }
}

TEST(ReleaseTest, NewerComparesNumbersAsNumbers) {
    // 1.10 beats 1.9 because 10 is more than 9, and 1.09 equals 1.9, so neither is newer.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"2.0", "1.9.3", true}, {"1.10", "1.9", true},  {"1.9.3", "1.9.3", false}, {"1.9", "1.9.3", false},
        {"1.9.3", "1.9", true}, {"1.09", "1.9", false}, {"0.2", "0", true},        {"1.2", "1.2b", false}};
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(isNewerVersion(candidate, current), newer) << candidate << " vs " << current;
}

}  // namespace
}  // namespace pippet
