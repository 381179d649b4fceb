// The shortcut preference file and the registry through which open editors tell each other.

#include "support/TestEnvironment.h"
#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/shortcuts/ShortcutSubscriptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using murUiShortcuts::PreferenceWord;
using Wrapper = juce::AudioProcessor::WrapperType;

juce::File preferenceFile()
{
    return kol::test::userAppDataFolder().getChildFile ("orlenk").getChildFile ("Rescale-KOL-Shortcuts.pref");
}

// Reads the whole file as raw bytes, so content checks see the exact bytes, newline included.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// The explicit size keeps the count exact: "1\n" is two bytes, without the string's terminating
// zero.
juce::MemoryBlock bytes (const char* text, size_t size)
{
    return { text, size };
}

// Deletes the file before and after each test so none sees another's leftover; TearDown clears the
// folder's read-only flag first, because the failed-save test can return or skip with it still
// set, and deletion inside a read-only folder would fail.
class ShortcutPreference : public ::testing::Test
{
protected:
    void SetUp() override { preferenceFile().deleteFile(); }
    void TearDown() override
    {
        preferenceFile().getParentDirectory().setReadOnly (false);
        preferenceFile().deleteFile();
    }
};

TEST_F (ShortcutPreference, OnlyExactlyADigitAndANewlineCountsAsAPreference)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool valid;
        // The word a load leaves behind when it starts from 1: 3 for "1\n", 2 for "0\n", and 1,
        // untouched, whenever the file is rejected.
        juce::uint32 word;
    };

    const Case cases[] = {
        { "enabled", bytes ("1\n", 2), true, 3u },
        { "disabled", bytes ("0\n", 2), true, 2u },
        { "CR LF", bytes ("1\r\n", 3), false, 1u },
        { "digit alone", bytes ("0", 1), false, 1u },
        { "other digit", bytes ("2\n", 2), false, 1u },
        { "byte after the newline", bytes ("0\n\n", 3), false, 1u },
        { "longer file", bytes ("1\nxxxxxxxx", 10), false, 1u },
        { "newline first", bytes ("\n1", 2), false, 1u },
        { "empty", juce::MemoryBlock(), false, 1u },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // SetUp removes only the file, so the folder is made sure of here before each case's exact
        // bytes replace the file.
        preferenceFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (preferenceFile().replaceWithData (c.content.getData(), c.content.getSize()));

        PreferenceWord word { 1u };
        EXPECT_EQ (murUiShortcuts::loadPreference (word, "KOL"), c.valid);
        EXPECT_EQ (word.load(), c.word);
    }

    // With no file at all, loading returns false and keeps the word's previous value, here 2.
    preferenceFile().deleteFile();
    PreferenceWord word { 2u };
    EXPECT_FALSE (murUiShortcuts::loadPreference (word, "KOL"));
    EXPECT_EQ (word.load(), 2u);
}

TEST_F (ShortcutPreference, SavingWritesTheTwoBytesAndReadsBack)
{
    // The file was deleted in SetUp, so the first save must create it.
    ASSERT_FALSE (preferenceFile().getParentDirectory().exists() && preferenceFile().exists());
    ASSERT_EQ (murUiShortcuts::getPreferenceFile ("KOL"), preferenceFile());

    PreferenceWord word { 1u };
    // A save returns whether the write succeeded and sets the word to 2 for off or 3 for on, the
    // same values a load produces; the file then holds "0\n" or "1\n".
    ASSERT_TRUE (murUiShortcuts::savePreference (word, murUiShortcuts::getPreferenceFile ("KOL"), false));
    EXPECT_EQ (word.load(), 2u);
    EXPECT_EQ (bytesOf (preferenceFile()), bytes ("0\n", 2));

    ASSERT_TRUE (murUiShortcuts::savePreference (word, preferenceFile(), true));
    EXPECT_EQ (word.load(), 3u);
    EXPECT_EQ (bytesOf (preferenceFile()), bytes ("1\n", 2));

    // Nothing is left beside the file.
    EXPECT_EQ (preferenceFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*Shortcuts*").size(), 1);

    // A word loaded fresh from disk reaches 3, matching the saved word, so save and load agree on
    // both the bytes and the word.
    PreferenceWord fresh { 1u };
    ASSERT_TRUE (murUiShortcuts::loadPreference (fresh, "KOL"));
    EXPECT_EQ (fresh.load(), 3u);
}

// Even when the write fails, the word takes the new choice (2, then 3), so the editor follows the
// user's click though nothing is stored; an empty juce::File also fails.
TEST_F (ShortcutPreference, AFailedSaveStillFollowsTheUsersChoice)
{
    // A target whose folder cannot be made: a plain file stands where the folder should be.
    const auto blocker = preferenceFile().getSiblingFile ("blocker");
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    PreferenceWord word { 1u };
    // The target cannot be made, because "blocker" is a plain file and so cannot hold "sub".
    EXPECT_FALSE (murUiShortcuts::savePreference (word, blocker.getChildFile ("sub").getChildFile ("x.pref"), false));
    EXPECT_EQ (word.load(), 2u);
    EXPECT_FALSE (murUiShortcuts::savePreference (word, juce::File(), true));
    EXPECT_EQ (word.load(), 3u);
    blocker.deleteFile();

    // A read-only folder keeps the old file.
    ASSERT_TRUE (murUiShortcuts::savePreference (word, preferenceFile(), true));
    const auto folder = preferenceFile().getParentDirectory();
    // The probe checks whether the system enforces the read-only flag; a user such as root can
    // still create files, and then the rest of the test is skipped.
    ASSERT_TRUE (folder.setReadOnly (true));
    const auto probe = folder.getChildFile ("probe");

    if (probe.create().wasOk())
    {
        probe.deleteFile();
        GTEST_SKIP() << "read-only folders stay writable for this user (root)";
    }

    EXPECT_FALSE (murUiShortcuts::savePreference (word, preferenceFile(), false));
    EXPECT_EQ (word.load(), 2u);
    // The word now says off, yet the file still holds the earlier "1\n": the failed save left the
    // old bytes in place.
    EXPECT_EQ (bytesOf (preferenceFile()), bytes ("1\n", 2));
}

// An open editor as the registry sees it: its processor's word and its subscription.
struct OpenEditor
{
    // Subscribes on construction, by default as a VST3 "KOL" editor; the callback pushes its id
    // into calls, so tests can read the order of notifications.
    OpenEditor (std::vector<int>& calls, int id, Wrapper type = juce::AudioProcessor::wrapperType_VST3,
                const juce::String& product = "KOL")
    {
        subscription.subscribe (word, product, type, [&calls, id] { calls.push_back (id); });
    }

    PreferenceWord word { 1u };
    murUiShortcuts::Subscription subscription;
};

TEST (ShortcutRegistry, TellsTheOtherEditorsOfTheSameFormatInTheOrderTheyOpened)
{
    std::vector<int> calls;
    auto first = std::make_unique<OpenEditor> (calls, 1);
    auto second = std::make_unique<OpenEditor> (calls, 2);
    auto third = std::make_unique<OpenEditor> (calls, 3);
    OpenEditor aax (calls, 4, juce::AudioProcessor::wrapperType_AAX);
    OpenEditor otherProduct (calls, 5, juce::AudioProcessor::wrapperType_VST3, "KOLX");
    OpenEditor standalone (calls, 6, juce::AudioProcessor::wrapperType_Standalone);
    // A Standalone editor ends up unsubscribed, so it is never notified and its word stays 1.
    EXPECT_FALSE (standalone.subscription.isSubscribed());

    // The second editor's button turns shortcuts off.
    ASSERT_TRUE (murUiShortcuts::savePreference (second->word, preferenceFile(), false));
    // The editor whose word is passed in is skipped; only editors with the same product and
    // wrapper are called, in the order they subscribed (1, then 3), and each has its word set to
    // match; AAX, "KOLX" and Standalone stay at 1.
    murUiShortcuts::getRegistry().notifyOthers (second->word, "KOL", juce::AudioProcessor::wrapperType_VST3, false);

    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));
    EXPECT_EQ (first->word.load(), 2u);
    EXPECT_EQ (second->word.load(), 2u);
    EXPECT_EQ (third->word.load(), 2u);
    EXPECT_EQ (aax.word.load(), 1u);
    EXPECT_EQ (otherProduct.word.load(), 1u);
    EXPECT_EQ (standalone.word.load(), 1u);

    calls.clear();
    murUiShortcuts::getRegistry().notifyOthers (third->word, "KOL", juce::AudioProcessor::wrapperType_VST3, true);
    EXPECT_EQ (calls, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (first->word.load(), 3u);

    // A closed editor is told nothing.
    calls.clear();
    second.reset();
    // aax's word belongs to no VST3 subscriber, so nobody is skipped; with editor 2 destroyed,
    // only 1 and 3 remain.
    murUiShortcuts::getRegistry().notifyOthers (aax.word, "KOL", juce::AudioProcessor::wrapperType_VST3, false);
    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));

    preferenceFile().deleteFile();
}

TEST (ShortcutRegistry, AnEditorClosedDuringANotificationIsSkippedAndTheRestAreTold)
{
    std::vector<int> calls;
    // Never subscribed, so every VST3 "KOL" subscriber hears the change.
    PreferenceWord changing { 1u };
    std::unique_ptr<OpenEditor> second, third, fourth;

    // The first editor's callback closes the second and the third; the fourth must still hear.
    murUiShortcuts::Subscription first;
    PreferenceWord firstWord { 1u };
    // Subscribed before the others, so its callback runs first and can destroy editor 2 and
    // unsubscribe editor 3 in the middle of the notification.
    first.subscribe (firstWord, "KOL", juce::AudioProcessor::wrapperType_VST3, [&]
    {
        calls.push_back (1);
        second.reset();
        third->subscription.unsubscribe();
    });

    second = std::make_unique<OpenEditor> (calls, 2);
    third = std::make_unique<OpenEditor> (calls, 3);
    fourth = std::make_unique<OpenEditor> (calls, 4);

    murUiShortcuts::getRegistry().notifyOthers (changing, "KOL", juce::AudioProcessor::wrapperType_VST3, true);
    EXPECT_EQ (calls, (std::vector<int> { 1, 4 }));
    // Unsubscribed before its turn, editor 3 gets neither the callback nor the word update, while
    // editor 4 still reaches 3.
    EXPECT_EQ (third->word.load(), 1u);
    EXPECT_EQ (fourth->word.load(), 3u);

    // An editor that closes itself in its own callback.
    calls.clear();
    // Resubscribing moves an entry to the end: after this, first's removal and third's return, the
    // order is 4 then 3, and 4 destroys itself in its own callback without stopping 3 from being
    // told.
    fourth->subscription.subscribe (fourth->word, "KOL", juce::AudioProcessor::wrapperType_VST3, [&] { calls.push_back (4); fourth.reset(); });
    first.unsubscribe();
    third->subscription.subscribe (third->word, "KOL", juce::AudioProcessor::wrapperType_VST3, [&] { calls.push_back (3); });
    murUiShortcuts::getRegistry().notifyOthers (changing, "KOL", juce::AudioProcessor::wrapperType_VST3, false);
    EXPECT_EQ (calls, (std::vector<int> { 4, 3 }));
    EXPECT_EQ (fourth, nullptr);
}
} // namespace
