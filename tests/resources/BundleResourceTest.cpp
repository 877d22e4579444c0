// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "shared/Catalog.h"

namespace pippet {
namespace {

using test::readFile;
using test::resources;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::uint32_t le24(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16;
}

TEST(BundleResource, PromptsAreThereAndTheTemplateHasOnePlaceholder) {
    const std::string emotions = readFile(resources() / "emotions.md");
    const auto at = emotions.find("{{EMOTIONS}}");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(emotions.find("{{EMOTIONS}}", at + 1), std::string::npos);
    // The assistant is told the tool names it is allowed to call.
    EXPECT_NE(emotions.find("`emote`"), std::string::npos);
    EXPECT_NE(emotions.find("`show_icon`"), std::string::npos);
    EXPECT_FALSE(trimmed(readFile(resources() / "character.md")).empty());
}

// Every face of the catalogue is a 256 px animated WebP in emoji/ (the bundle folder the app looks in):
// what a 2x screen draws for the default 128 pt widget, decoded down for 1x.
TEST(BundleResource, EveryFaceHasAnAnimation) {
    const auto catalog = Catalog::load(resources() / "catalog.json");
    ASSERT_TRUE(catalog.has_value());
    for (const auto& entry : catalog->emojis) {
        SCOPED_TRACE(entry.id);
        const std::string bytes = readFile(resources() / "emoji" / (entry.id + ".webp"));
        ASSERT_GE(bytes.size(), 30u) << "missing or empty";
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WEBP");
        ASSERT_EQ(bytes.substr(12, 4), "VP8X") << "not an extended (animated) WebP";
        EXPECT_TRUE(std::uint8_t(bytes[20]) & 0x02) << "animation flag";
        EXPECT_EQ(le24(bytes, 24) + 1, 256u) << "width";
        EXPECT_EQ(le24(bytes, 27) + 1, 256u) << "height";
    }
}

// The still picture of every icon, under the file name the icon server and the cache use, shipped
// in the build tree so icons show without any network.
TEST(BundleResource, EveryIconHasAPicture) {
    const std::filesystem::path share = PIPPET_SHARE_DIR;
    const auto catalog = Catalog::load(resources() / "catalog.json");
    ASSERT_TRUE(catalog.has_value());
    ASSERT_TRUE(catalog->icons.has_value());
    for (const auto& icon : *catalog->icons) {
        SCOPED_TRACE(icon.id);
        const std::string bytes = readFile(resources() / "pictures" / icon.file);
        ASSERT_GE(bytes.size(), 30u) << "missing or empty";
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WEBP");
        EXPECT_EQ(readFile(share / "pictures" / icon.file), bytes) << "not copied into the build tree";
    }
}

// Every symbol the panels and the tray draw, as an SVG named by the symbol, in the source and
// in the build's copy; Phosphor's licence ships with them.
TEST(BundleResource, EverySymbolHasItsPicture) {
    const std::filesystem::path share = PIPPET_SHARE_DIR;
    std::istringstream symbols(
        "dollarsign clock arrow.up arrow.down sum terminal mic.fill mic waveform "
        "waveform.circle.fill speaker.wave.2.fill speaker.wave.2 speaker.slash pin.fill "
        "pin.slash gearshape.fill arrow.up.circle.fill xmark.circle.fill face.smiling "
        "checkmark.circle.fill macwindow sparkles theatermasks "
        "bubble.left.and.text.bubble.right chevron.up.chevron.down arrow.up.right.square "
        "arrow.counterclockwise");
    for (std::string symbol; symbols >> symbol;) {
        SCOPED_TRACE(symbol);
        const std::string file = symbol + ".svg";
        const std::string svg = readFile(resources() / "icons" / file);
        ASSERT_EQ(svg.rfind("<svg", 0), 0u) << "missing or not an SVG";
        EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
        EXPECT_NE(svg.find("<path"), std::string::npos);
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        EXPECT_EQ(readFile(share / "icons" / file), svg) << "not copied into the build tree";
    }
    EXPECT_NE(readFile(resources() / "NOTICE").find("Copyright (c) 2023 Phosphor Icons"), std::string::npos);
}

TEST(BundleResource, NoticeCarriesTheArtLicences) {
    const std::string notice = readFile(resources() / "NOTICE");
    EXPECT_NE(notice.find("Copyright (c) Microsoft Corporation"), std::string::npos);
    EXPECT_NE(notice.find("LobeHub"), std::string::npos);
    EXPECT_NE(notice.find("Permission is hereby granted, free of charge"), std::string::npos);
}

TEST(BundleResource, BuildTreeHoldsTheResourcesAndInfo) {
    const std::filesystem::path share = PIPPET_SHARE_DIR;
    EXPECT_EQ(readFile(share / "catalog.json"), readFile(resources() / "catalog.json"));
    EXPECT_EQ(readFile(share / "marketplace" / "plugin" / "hooks" / "hooks.json"),
              readFile(resources() / "marketplace" / "plugin" / "hooks" / "hooks.json"));
    EXPECT_TRUE(std::filesystem::exists(share / "emotions.md"));
    EXPECT_TRUE(std::filesystem::exists(share / "character.md"));

    const auto info = test::readJson(share / "Info.json");
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info.value("identifier", ""), "dev.hollin.pippet");
    EXPECT_EQ(info.value("shortVersion", ""), PIPPET_PROJECT_VERSION);
}

// One number everywhere: Claude Code compares the plugin's, the MCP server reports its own, and the
// updater compares the application's (Info.json) with a release's.
TEST(BundleResource, PluginManifestsMcpServerAndInfoShareOneVersion) {
    const std::filesystem::path share = PIPPET_SHARE_DIR;
    const std::string version = PIPPET_PROJECT_VERSION;
    const auto plugin = test::readJson(share / "marketplace" / "plugin" / ".claude-plugin" / "plugin.json");
    const auto marketplace = test::readJson(share / "marketplace" / ".claude-plugin" / "marketplace.json");
    const auto info = test::readJson(share / "Info.json");
    EXPECT_EQ(plugin.value("version", ""), version);
    ASSERT_TRUE(marketplace["plugins"].is_array());
    EXPECT_EQ(marketplace["plugins"][0].value("version", ""), version);
    EXPECT_EQ(info.value("shortVersion", ""), version);

    const std::string command = std::string("printf '%s\\n' '{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\","
                                            "\"params\":{}}' | ") + PIPCTL_PATH + " mcp";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string reply;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) reply.append(buffer, n);
    ::pclose(pipe);
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    ASSERT_TRUE(json.is_object()) << reply;
    EXPECT_EQ(json["result"]["serverInfo"].value("version", ""), version);
}

}  // namespace
}  // namespace pippet
