// SPDX-License-Identifier: MIT
#include <utime.h>

#include <chrono>

#include "BridgeTest.h"
#include "bridge/Injected.h"
#include "shared/Attachment.h"
#include "shared/Settings.h"

namespace pippet::test {
namespace {

// Checks what a session is told and what is remembered of it. reconcile takes the session, whether
// it is fresh and whether the widget is shown, compares the stored flags with that and with the
// saved settings, and returns the missing text or nothing. emitContext wraps such text as hook
// output, and pruneSessions removes leftovers. SetUp installs prompt files that tests then replace
// or remove; this text must equal the installed one.
const std::string emotions = "You may show emotions with the emote tool: happy, sad, party.";
const std::string personaBlock =
    std::string(characterOnOpening) + "You are a cheerful pirate." + std::string(characterOnClosing);

class InjectedTest : public BridgeTest {
protected:
    // Overriding replaces the base version, so it has to be called by hand, and before the
    // resources go in.
    void SetUp() override {
        BridgeTest::SetUp();
        installResources();
    }
    // Starts from default settings, so saving also resets any other setting.
    void useCharacter(bool on) {
        Settings settings;
        settings.useCharacter = on;
        settings.save();
    }
};

TEST_F(InjectedTest, FileNameKeepsLettersNumbersDashAndUnderscore) {
    // Other characters are dropped, not replaced, so no slash or dot is left to lead out of the
    // folder. Letters and digits of other scripts stay, stray bytes go, and a name with nothing
    // left becomes "unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"4701357e-9d08-443c-b6c6-513b3f32d91b", "4701357e-9d08-443c-b6c6-513b3f32d91b"},
        {"ab/c", "abc"},
        {"../../etc/passwd", "etcpasswd"},
        {"/./..//", "unknown"},
        {"", "unknown"},
        {"s\xff\xfe_1", "s_1"},
        {"Grüße٣", "Grüße٣"},
        {"a b\tc\u200Dd", "abcd"},
    };
    for (const auto& [session, name] : cases)
        EXPECT_EQ(Injected::url(session), Support::sessions() / name) << session;
}

TEST_F(InjectedTest, RecordRoundTrip) {
    const Injected cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& record : cases) {
        record.save("s");
        EXPECT_EQ(Injected::load("s"), record);
    }
    // Contents of the last case saved: one word per flag, without a final newline.
    EXPECT_EQ(contents(Injected::url("s")), "emotions\ncharacter");
    // Reading is looser than writing: order, blank lines and spaces around a word do not matter.
    put(Injected::url("t"), "  character \n\n emotions\n");
    EXPECT_EQ(Injected::load("t"), (Injected{true, true}));
    EXPECT_EQ(Injected::load("never-seen"), Injected{});
}

TEST_F(InjectedTest, FreshAndShownGivesEmotionsThenPersona) {
    useCharacter(true);
    // A blank line separates the two parts.
    EXPECT_EQ(reconcile("s", true, true), emotions + "\n\n" + personaBlock);
    EXPECT_EQ(contents(Injected::url("s")), "emotions\ncharacter");
    EXPECT_EQ(reconcile("s", false, true), std::nullopt);
}

TEST_F(InjectedTest, FreshAndHiddenWritesAnEmptyRecord) {
    // A fresh session has not seen what an older record claims, so the flags are dropped without
    // any note to take them back.
    Injected{true, true}.save("s");
    EXPECT_EQ(reconcile("s", true, false), std::nullopt);
    EXPECT_EQ(contents(Injected::url("s")), "");
}

TEST_F(InjectedTest, NothingToTakeBackLeavesTheFileAlone) {
    EXPECT_EQ(reconcile("s", false, false), std::nullopt);
    // Both flags were already false, so no file appears for a session that was told nothing.
    EXPECT_FALSE(std::filesystem::exists(Injected::url("s")));
}

TEST_F(InjectedTest, HidingTakesBothBack) {
    Injected{true, true}.save("s");
    // One note for each flag that was set, emotions first.
    EXPECT_EQ(reconcile("s", false, false),
              std::string(closingNote) + "\n\n" + std::string(characterOffNote));
    EXPECT_EQ(Injected::load("s"), Injected{});
}

TEST_F(InjectedTest, CharacterSwitchedOffDropsOnlyThePersona) {
    Injected{true, true}.save("s");
    useCharacter(true);
    // The record already matches the settings, so there is nothing to say.
    EXPECT_EQ(reconcile("s", false, true), std::nullopt);
    useCharacter(false);
    EXPECT_EQ(reconcile("s", false, true), std::string(characterOffNote));
    EXPECT_EQ(Injected::load("s"), (Injected{true, false}));
}

TEST_F(InjectedTest, EmptyEmotionsCountAsGiven) {
    put(Support::emotionsPrompt(), " \n\t\n");
    // An empty string is not the same as nothing: the file could be read, so its flag is set.
    EXPECT_EQ(reconcile("s", false, true), std::string());
    EXPECT_EQ(Injected::load("s"), (Injected{true, false}));
}

TEST_F(InjectedTest, MissingOrBlankPromptsAddNothingAndAreTriedAgain) {
    std::filesystem::remove(Support::emotionsPrompt());
    put(Support::characterPrompt(), "\n   \n");
    useCharacter(true);
    EXPECT_EQ(reconcile("s", false, true), std::nullopt);
    // Neither flag was set, so no record is written, and the prompt restored below is still
    // delivered.
    EXPECT_FALSE(std::filesystem::exists(Injected::url("s")));
    put(Support::emotionsPrompt(), emotions);
    EXPECT_EQ(reconcile("s", false, true), emotions);
}

TEST_F(InjectedTest, PromptThatIsNotARegularFileCannotBeRead) {
    std::filesystem::remove(Support::emotionsPrompt());
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo(Support::emotionsPrompt().c_str(), 0600), 0);  // must not block
    EXPECT_EQ(readText(Support::emotionsPrompt()), std::nullopt);
    EXPECT_EQ(reconcile("s", false, true), std::nullopt);
}

TEST_F(InjectedTest, EmitContextWritesTheHookOutput) {
    EXPECT_EQ(emitContext("SessionStart", std::nullopt), "");
    EXPECT_EQ(
        emitContext("SessionStart", std::string("say \"hi\"\n")),
        R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"say \"hi\"\n"}})");
    // An empty context still gives the object; only nullopt gives no output.
    EXPECT_EQ(emitContext("UserPromptSubmit", std::string()),
              R"({"hookSpecificOutput":{"hookEventName":"UserPromptSubmit","additionalContext":""}})");
}

TEST_F(InjectedTest, PruneDropsOldRecordsAndDeadAttachments) {
    Injected{true, false}.save("old");
    Injected{true, false}.save("recent");
    // Moves a file's modification time back by whole days.
    const auto age = [](const std::filesystem::path& path, int days) {
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days));
    };
    age(Injected::url("old"), 15);
    // One record on each side of the limit, which lies between 13 and 15 days.
    age(Injected::url("recent"), 13);
    Attachment{501, "a", "/", "/t"}.save();
    Attachment{502, "b", "/", "/t"}.save();
    // 502 is missing here, so its attachment counts as dead.
    m_host.living = {501};
    pruneSessions(m_host);
    EXPECT_FALSE(std::filesystem::exists(Injected::url("old")));
    EXPECT_TRUE(std::filesystem::exists(Injected::url("recent")));
    EXPECT_TRUE(Attachment::load(501).has_value());
    EXPECT_FALSE(Attachment::load(502).has_value());
}

}  // namespace
}  // namespace pippet::test
