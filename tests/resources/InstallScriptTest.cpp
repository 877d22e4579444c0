// SPDX-License-Identifier: MIT
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"

namespace pippet {
namespace {

namespace fs = std::filesystem;

// scripts/install builds this checkout in build-release, a folder a test build may have configured
// with the debug object: every switch that must not ship is set again on each run. Run in a copy of the
// script with cmake and the bootstrap stood in for, which record what they are asked.
TEST(InstallScript, ConfiguresTheReleaseFolderWithoutTheDebugObject) {
    std::string pattern = (fs::temp_directory_path() / "pippet-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path repo = root / "repo";
    fs::create_directories(repo / "scripts");
    fs::create_directories(root / "bin");
    fs::copy_file(fs::path(PIPPET_RESOURCES_DIR).parent_path() / "scripts" / "install",
                  repo / "scripts" / "install");
    std::ofstream(repo / "scripts" / "bootstrap") << "#!/bin/sh\nexit 0\n";
    std::ofstream(root / "bin" / "cmake")
        << "#!/bin/sh\necho \"$*\" >> '" << (root / "cmake.log").string() << "'\n"
        << "if [ \"$1\" = --build ]; then\n"
        << "  mkdir -p build-release/bin build-release/libexec/pippet build-release/share/pippet/icons\n"
        << "  touch build-release/bin/pippet build-release/libexec/pippet/pipctl\n"
        << "  touch build-release/libexec/pippet/pippet-speech-check\n"
        << "  touch build-release/share/pippet/icons/face.smiling.svg\nfi\n";
    for (const fs::path& program : {repo / "scripts" / "bootstrap", root / "bin" / "cmake"})
        fs::permissions(program, fs::perms::owner_all);
    const std::string run = "cd '" + root.string() + "' && env HOME='" + (root / "home").string() +
                            "' XDG_DATA_HOME= PIPPET_INSTALL_DIR= PATH='" + (root / "bin").string() +
                            ":/usr/bin:/bin' '" + (repo / "scripts" / "install").string() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(run.c_str())), 0);
    const std::string log = test::readFile(root / "cmake.log");
    const std::string configure = log.substr(0, log.find('\n'));
    EXPECT_EQ(configure.rfind("--preset release", 0), 0u) << log;
    EXPECT_NE(configure.find("-DPIPPET_TEST_PROBE=OFF"), std::string::npos) << configure;
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
}  // namespace pippet
