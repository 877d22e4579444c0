// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "shared/Support.h"

namespace pippet::test {

// A fresh folder per test; the data directory "Pippet" inside it does not exist until a writer makes it.
class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pippet-shared-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_dir = m_root / "Pippet";
        Support::overrideDirForTesting(m_dir);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    std::filesystem::path m_root;
    std::filesystem::path m_dir;
};

}  // namespace pippet::test
