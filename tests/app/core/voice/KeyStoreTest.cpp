// SPDX-License-Identifier: MIT
#include "voice/KeyStore.h"

#include "shared/FileIO.h"
#include "shared/Support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace pippet {
namespace {

// Fake keys only; the assertions compare them without printing them.
const QString openAIKey = QStringLiteral("fk-openai-not-a-real-key-1");
const QString xaiKey = QStringLiteral("fk-xai-not-a-real-key-2");

class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.isValid());
        Support::overrideDirForTesting(std::filesystem::path(m_temp.path().toStdString()) / "Pippet");
    }

    static std::string fileText() { return readFile(Support::keys()).value_or("<missing>"); }
    static QJsonObject fileObject() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(fileText())).object();
    }
    static mode_t fileMode() {
        struct stat info {};
        if (::stat(Support::keys().c_str(), &info) != 0) return 0;
        return info.st_mode & 07777;
    }

    QTemporaryDir m_temp;
};

TEST_F(KeyStoreTest, SetStoresTrimmedKeysAndGetReadsThem) {
    EXPECT_TRUE(KeyStore::get(KeyProvider::openai).isEmpty());
    KeyStore::set(KeyProvider::openai, "  " + openAIKey + "\n");
    KeyStore::set(KeyProvider::xai, "\t" + xaiKey + " \r\n");
    EXPECT_TRUE(KeyStore::get(KeyProvider::openai) == openAIKey);
    EXPECT_TRUE(KeyStore::get(KeyProvider::xai) == xaiKey);
    EXPECT_TRUE(KeyStore::get(KeyProvider::gemini).isEmpty());
    EXPECT_TRUE(KeyStore::get(std::nullopt).isEmpty());
    EXPECT_TRUE(fileObject() == QJsonObject({{"openai", openAIKey}, {"xai", xaiKey}}));
    // Compact: one line, no indentation.
    EXPECT_EQ(fileText().find_first_of(" \n"), std::string::npos);
}

TEST_F(KeyStoreTest, BlankKeyRemovesOnlyThatProvider) {
    KeyStore::set(KeyProvider::openai, openAIKey);
    KeyStore::set(KeyProvider::xai, xaiKey);
    KeyStore::set(KeyProvider::openai, "   \n");
    EXPECT_TRUE(fileObject() == QJsonObject({{"xai", xaiKey}}));
    KeyStore::set(KeyProvider::xai, "");
    EXPECT_EQ(fileText(), "{}");
    KeyStore::set(KeyProvider::gemini, "");  // removing what is not there changes nothing
    EXPECT_EQ(fileText(), "{}");
}

TEST_F(KeyStoreTest, BrokenFilesReadAsEmptyAndAreReplaced) {
    for (const char* broken : {R"(["fk-1"])", "{not json", "", "\"fk\""}) {
        Support::ensureDir();
        ASSERT_TRUE(writeFileAtomically(Support::keys(), broken, 0600));
        EXPECT_TRUE(KeyStore::get(KeyProvider::openai).isEmpty()) << "file #" << std::string(broken).size();
        KeyStore::set(KeyProvider::gemini, openAIKey);
        EXPECT_TRUE(fileObject() == QJsonObject({{"gemini", openAIKey}}));
    }
    // One damaged member is dropped alone: the other keys stay.
    ASSERT_TRUE(writeFileAtomically(Support::keys(), R"({"openai":"fk-1","xai":7,"groq":"gk-2"})", 0600));
    EXPECT_EQ(KeyStore::get(KeyProvider::openai), "fk-1");
    KeyStore::set(KeyProvider::gemini, openAIKey);
    EXPECT_TRUE(fileObject() == QJsonObject({{"openai", "fk-1"}, {"groq", "gk-2"}, {"gemini", openAIKey}}));
    // A file that cannot be read at all (a folder in its place) also reads as empty.
    std::filesystem::remove(Support::keys());
    std::filesystem::create_directory(Support::keys());
    EXPECT_TRUE(KeyStore::get(KeyProvider::gemini).isEmpty());
}

TEST_F(KeyStoreTest, FileIsPrivateFromTheFirstByte) {
    // Even with a umask that would leave the file open to everyone, it is owner-only.
    const mode_t previous = ::umask(0);
    KeyStore::set(KeyProvider::openai, openAIKey);
    ::umask(previous);
    EXPECT_EQ(fileMode(), 0600u);

    // An older file with wider permissions is replaced by a private one.
    ASSERT_TRUE(writeFileAtomically(Support::keys(), R"({"xai":"fk-old"})", 0644));
    ASSERT_EQ(fileMode(), 0644u);
    KeyStore::set(KeyProvider::openai, openAIKey);
    EXPECT_EQ(fileMode(), 0600u);
    EXPECT_TRUE(fileObject() == QJsonObject({{"xai", "fk-old"}, {"openai", openAIKey}}));
}

TEST_F(KeyStoreTest, CreatesTheDataDirectory) {
    ASSERT_FALSE(std::filesystem::exists(Support::dir()));
    KeyStore::set(KeyProvider::elevenlabs, openAIKey);
    EXPECT_TRUE(KeyStore::get(KeyProvider::elevenlabs) == openAIKey);
}

}  // namespace
}  // namespace pippet
