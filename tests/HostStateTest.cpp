/*
 * Tests how the audio processor saves and restores its host state document: a root element with
 * global attributes, plus STATE_A and STATE_B elements that each hold a base64 binary-XML
 * parameter tree for one slot. A SavedSource builds a known two-slot state and its document. Each
 * case damages a copy, and a Target with distinct state of its own restores it, so expectOutcome
 * can tell an ignored document from one where both slots, or one slot rebuilt from the other, were
 * taken. StateTestSupport helpers do the saving, restoring and slot viewing. Damaged, oversized
 * and random input, legacy trees, baselines, defaults and the shortcut preference are each
 * checked.
 */
#include "processor/KolAudioProcessor.h"
#include "state/HostStateDocument.h"

#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kol::test;

namespace
{
// A source instance with two distinct, dirty slots, A active, bypass on and shortcuts off, and the
// document it saves.
struct SavedSource
{
    // The order of steps matters. globalMix is changed while B is active, then A is made active
    // again before hpfHz and bypass change, so the saved document has A active and each slot
    // holding its own edits.
    SavedSource()
    {
        makeTwoDistinctSlots (processor);
        processor.switchToSlotB();
        setPlainValue (processor, "globalMix", 50.0f);
        processor.switchToSlotA();
        setPlainValue (processor, "hpfHz", 300.0f);
        setPlainValue (processor, "bypassOn", 1.0f);
        // Shortcuts are stored as 0 so the document records a value that differs from the 1
        // restored when the attribute is missing.
        processor.getUiShortcutsWord().store (0u);
        document = savedDocument (processor);
        slotA = viewSlot (processor, 0);
        slotB = viewSlot (processor, 1);
    }

    // Kept alive so the tests can read its parameters and dirty mask after saving.
    KolAudioProcessor processor;
    std::unique_ptr<juce::XmlElement> document;
    SlotView slotA, slotB;
};

// A deep copy, so each case can damage its own document without touching the shared saved one.
std::unique_ptr<juce::XmlElement> copyOfDocument (const SavedSource& saved)
{
    return std::make_unique<juce::XmlElement> (*saved.document);
}

// Decodes a slot's tree, lets the caller change it, and writes it back.
void editSlotTree (juce::XmlElement& document, const juce::String& tag, const std::function<void (juce::XmlElement&)>& edit)
{
    // An ASSERT in a void helper returns only from this helper, so a missing tree fails the test
    // while the caller goes on.
    auto tree = slotTreeOfDocument (document, tag);
    ASSERT_NE (tree, nullptr);
    edit (*tree);
    // Re-encodes the edited tree as base64 of its binary form and stores that as the slot's text.
    setSlotText (document, tag, toBinary (*tree).toBase64Encoding());
}

// Returns the first child whose id matches, or nullptr when no entry has that id.
juce::XmlElement* paramOf (juce::XmlElement& tree, const juce::String& id)
{
    return tree.getChildByAttribute ("id", id);
}

// A fresh instance with a state of its own, so that "nothing changed" is visible.
struct Target
{
    // kolAmount at 0.9 and a User/Target preset name make the target's state unlike the saved one,
    // so a restore that changes nothing shows up as saveState equal to before.
    Target()
    {
        setPlainValue (processor, "kolAmount", 0.9f);
        processor.setSlotPresetName (0, "User/Target");
    }

    KolAudioProcessor processor;
};

enum class Outcome
{
    unchanged,   // the document is ignored
    bothSlots,   // both slots as saved
    aFromB,      // A rebuilt from B, B active
    bFromA       // B rebuilt from A, A active
};

// Restores the document into a fresh Target and compares the result. For unchanged, the whole
// saved state must equal what it was before. Otherwise the expected slot contents come from the
// source's views: aFromB expects B's values in both slots, bFromA expects A's values in both, and
// bothSlots keeps each slot as saved.
void expectOutcome (const SavedSource& saved, const juce::XmlElement& document, Outcome outcome, const std::string& label)
{
    Target target;
    auto& processor = target.processor;
    const auto before = saveState (processor);

    restoreDocument (processor, document);

    if (outcome == Outcome::unchanged)
    {
        EXPECT_EQ (saveState (processor), before) << label;
        return;
    }

    const auto expectedA = outcome == Outcome::aFromB ? saved.slotB : saved.slotA;
    const auto expectedB = outcome == Outcome::bFromA ? saved.slotA : saved.slotB;

    // Only aFromB leaves B active; bothSlots keeps A active as it was saved.
    EXPECT_EQ (processor.isSlotAActive(), outcome != Outcome::aFromB) << label;
    EXPECT_TRUE (viewSlot (processor, 0) == expectedA) << label;
    EXPECT_TRUE (viewSlot (processor, 1) == expectedB) << label;
}

// Appends 'A' characters until the text has exactly length characters. For example, a
// 100-character text padded to 0x200000 gains 0x200000 - 100 of them.
juce::String paddedSlotText (const juce::String& text, int length)
{
    return text + juce::String::repeatedString ("A", length - text.length());
}

// Text in the framework's binary XML wrapper, whether or not it is XML.
juce::MemoryBlock wrapText (const juce::String& text)
{
    // Writes a marker int, the text's UTF-8 byte count, the text and a terminating zero byte.
    // restoreState therefore receives arbitrary text in the wrapped form without it having to be
    // well-formed XML.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    out.flush();
    return block;
}
} // namespace

// A full restore into a different instance brings back A as the active slot, both slot views with
// their dirty flags, slot B's name, hpfHz, bypass, shortcut word 0, the dirty mask and every
// parameter's normalised value. Saving twice afterwards gives the same document.
TEST (HostState, RoundTripRestoresBothSlotsAndTheGlobalSettings)
{
    const SavedSource saved;
    Target target;
    auto& processor = target.processor;

    restoreDocument (processor, *saved.document);

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_TRUE (viewSlot (processor, 0) == saved.slotA);
    EXPECT_TRUE (viewSlot (processor, 1) == saved.slotB);
    EXPECT_TRUE (saved.slotA.dirty);
    EXPECT_TRUE (saved.slotB.dirty);
    EXPECT_EQ (slotName (processor, 1), "User/B");
    EXPECT_FLOAT_EQ (plainValue (processor, "hpfHz"), 300.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);
    EXPECT_EQ (processor.getUiShortcutsWord().load(), 0u);
    EXPECT_EQ (processor.getSlotDirtyMask (0), saved.processor.getSlotDirtyMask (0));

    for (auto* parameter : saved.processor.getParameters())
        EXPECT_EQ (parameter->getValue(), processor.getParameters()[parameter->getParameterIndex()]->getValue())
            << parameter->getName (100);

    // Saving twice without changes gives identical documents.
    EXPECT_EQ (saveState (processor), saveState (processor));
}

// A control character in a slot name is removed on restore ('User/Bell' + character 1 + 'Tone'
// becomes 'User/BellTone'), while both slots' values still come back intact.
TEST (HostState, ControlCharactersInASlotNameDoNotCostTheSavedSession)
{
    KolAudioProcessor source;
    makeTwoDistinctSlots (source);
    source.setSlotPresetName (1, juce::String ("User/Bell") + juce::String::charToString (1) + "Tone");
    const auto saved = saveState (source);

    Target target;
    restoreState (target.processor, saved);

    EXPECT_EQ (slotName (target.processor, 1), "User/BellTone");
    EXPECT_EQ (viewSlot (target.processor, 1).values, viewSlot (source, 1).values);
    EXPECT_EQ (viewSlot (target.processor, 0).values, viewSlot (source, 0).values);
}

// Pins the root's tag, its attribute names and their order, the version, and the baseline format:
// thirteen comma-separated values, each printed with nine decimals.
TEST (HostState, DocumentLayout)
{
    const SavedSource saved;
    const auto& document = *saved.document;
    const juce::StringArray expected { "isStateA", "globalBypassOn", "uiShortcutsEnabled", "slotPresetA", "slotPresetB",
                                       "slotDirtyA", "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB",
                                       "slotBaselineA01", "slotBaselineB01", "pluginVersion" };

    ASSERT_EQ (document.getNumAttributes(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (document.getAttributeName (i), expected[i]);

    EXPECT_EQ (document.getTagName(), "KOLStateV1");
    EXPECT_EQ (document.getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (document.getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (document.getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (document.getStringAttribute ("slotDirtyA"), "1");
    EXPECT_EQ (document.getStringAttribute ("pluginVersion"), "1.5.4");
    EXPECT_EQ (document.getNumChildElements(), 2);
    EXPECT_EQ (document.getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (document.getChildElement (1)->getTagName(), "STATE_B");

    const auto pieces = juce::StringArray::fromTokens (document.getStringAttribute ("slotBaselineA01"), ",", "");
    ASSERT_EQ (pieces.size(), 13);
    EXPECT_EQ (pieces[0], "0.550000012"); // inputGain +3 dB of -30..30, as a float with nine decimals

    // Every piece, not only the first, must carry exactly nine digits after the point.
    for (const auto& piece : pieces)
        EXPECT_EQ (piece.fromFirstOccurrenceOf (".", false, false).length(), 9) << piece;

    // Slot trees carry the marker and never the bypass.
    const auto treeA = slotTreeOfDocument (document, "STATE_A");
    ASSERT_NE (treeA, nullptr);
    EXPECT_EQ (treeA->getIntAttribute ("filterOffSentinelsVersion"), 1);
    EXPECT_EQ (treeA->getChildByAttribute ("id", "bypassOn"), nullptr);
    // Thirteen entries, matching the thirteen baseline values; bypass is kept out of the slot
    // trees.
    EXPECT_EQ (treeA->getNumChildElements(), 13);
}

// Each case damages a copy of the saved document in one way. Tag names match in any case. A slot
// is rebuilt from the other when its text fails to decode: a bad base64 size, a declared size out
// of range, empty text, or text over 0x200000 characters. The same happens when its tree holds an
// unknown id, a non-number, a conflicting duplicate, a foreign element or text inside an entry.
// Both slots bad, no slots, or a wrong root tag leave the target unchanged.
TEST (HostState, DamagedDocumentsRestoreExactlyWhatIsUsable)
{
    const SavedSource saved;
    // Slot A's encoded text as saved. It is used to build texts exactly at and one over the length
    // limit, and as the content of a second STATE_A element.
    const auto textA = saved.document->getChildByName ("STATE_A")->getAllSubText();

    struct Case
    {
        const char* label;
        std::function<void (juce::XmlElement&)> damage;
        Outcome outcome;
    };

    // When only A survives, A becomes active even though the missing slot B case marks B as active
    // with isStateA set to 0.
    const Case cases[] = {
        { "intact", [] (juce::XmlElement&) {}, Outcome::bothSlots },
        { "root tag in another case", [] (juce::XmlElement& d) { d.setTagName ("kolstatev1"); }, Outcome::bothSlots },
        { "slot tag in another case", [] (juce::XmlElement& d) { d.getChildByName ("STATE_A")->setTagName ("state_a"); }, Outcome::bothSlots },
        { "wrong root tag", [] (juce::XmlElement& d) { d.setTagName ("KOLStateV2"); }, Outcome::unchanged },
        { "base64 without size", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "AAAAAAAA"); }, Outcome::aFromB },
        { "base64 of no binary XML", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "40.AAAAAAAAAAAA"); }, Outcome::aFromB },
        { "declared size above a blob", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "1048577.AAAA"); }, Outcome::aFromB },
        { "negative declared size", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "-1.AAAA"); }, Outcome::aFromB },
        { "overflowing declared size", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "99999999999999999999.AAAA"); }, Outcome::aFromB },
        { "empty slot text", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "  "); }, Outcome::aFromB },
        { "slot text at the length limit", [=] (juce::XmlElement& d) { setSlotText (d, "STATE_A", paddedSlotText (textA, 0x200000)); }, Outcome::bothSlots },
        { "slot text over the length limit", [=] (juce::XmlElement& d) { setSlotText (d, "STATE_A", paddedSlotText (textA, 0x200001)); }, Outcome::aFromB },
        { "missing slot B", [] (juce::XmlElement& d) { d.removeChildElement (d.getChildByName ("STATE_B"), true); d.setAttribute ("isStateA", "0"); }, Outcome::bFromA },
        { "second element of a slot is ignored", [=] (juce::XmlElement& d) {
              // The first STATE_A gets garbage and a valid copy of A's text is appended as a
              // second STATE_A. Only the first is read, so A is rebuilt from B.
              setSlotText (d, "STATE_A", "garbage");
              d.createNewChildElement ("STATE_A")->addTextElement (textA); }, Outcome::aFromB },
        { "non-number value", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_A", [] (juce::XmlElement& t) { paramOf (t, "kolFreq")->setAttribute ("value", "12abc"); }); }, Outcome::aFromB },
        { "unknown id", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_A", [] (juce::XmlElement& t) { paramOf (t, "kolFreq")->setAttribute ("id", "kolFrequency"); }); }, Outcome::aFromB },
        { "conflicting duplicate", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_A", [] (juce::XmlElement& t) {
              // A second inputGain entry with a different value makes the tree ambiguous and the
              // slot is rejected, whereas an identical duplicate, in the next case, is accepted.
              auto* copy = new juce::XmlElement (*paramOf (t, "inputGain"));
              copy->setAttribute ("value", "4");
              t.addChildElement (copy); }); }, Outcome::aFromB },
        { "equal duplicate", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_A", [] (juce::XmlElement& t) {
              t.addChildElement (new juce::XmlElement (*paramOf (t, "inputGain"))); }); }, Outcome::bothSlots },
        { "foreign element in a slot tree", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_A", [] (juce::XmlElement& t) { t.createNewChildElement ("EXTRA"); }); }, Outcome::aFromB },
        { "slot tree of another type", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_B", [] (juce::XmlElement& t) { t.setTagName ("KOLParamsV2"); }); }, Outcome::bFromA },
        { "slot tree type in another case", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_B", [] (juce::XmlElement& t) { t.setTagName ("kolparamsv1"); }); }, Outcome::bFromA },
        { "value with text inside", [] (juce::XmlElement& d) { editSlotTree (d, "STATE_B", [] (juce::XmlElement& t) { paramOf (t, "kolAmount")->addTextElement ("x"); }); }, Outcome::bFromA },
        { "both slots bad", [] (juce::XmlElement& d) { setSlotText (d, "STATE_A", "1.A"); setSlotText (d, "STATE_B", "x"); }, Outcome::unchanged },
        { "no slots at all", [] (juce::XmlElement& d) { d.deleteAllChildElements(); }, Outcome::unchanged },
    };

    // Each case gets its own copy of the document and, inside expectOutcome, its own fresh Target,
    // so damage never carries over between cases.
    for (const auto& c : cases)
    {
        auto document = copyOfDocument (saved);
        c.damage (*document);
        expectOutcome (saved, *document, c.outcome, c.label);
    }
}

// Null data, zero and negative sizes, a valid document padded one byte past maxStateDocumentBytes,
// and 50 random blocks must all leave the target unchanged. The same document padded to exactly
// the limit is still restored.
TEST (HostState, DataOutsideTheSizeLimitsAndRandomBytesAreIgnored)
{
    const SavedSource saved;
    const auto valid = toBinary (*saved.document);
    Target target;
    auto& processor = target.processor;
    const auto before = saveState (processor);

    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (valid.getData(), 0);
    processor.setStateInformation (valid.getData(), -5);

    // The wrapped XML declares its own length, so the padding alone decides.
    auto oversized = valid;
    oversized.setSize (kol::state::maxStateDocumentBytes + 1, true);
    restoreState (processor, oversized);

    // A fixed seed keeps the random blocks the same on every run.
    juce::Random random (42);

    for (int i = 0; i < 50; ++i)
    {
        // Sizes run from 1 to 4999 bytes, since juce::Random's range excludes its end.
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 5000 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        restoreState (processor, noise);
    }

    EXPECT_EQ (saveState (processor), before);

    auto largest = valid;
    largest.setSize (kol::state::maxStateDocumentBytes, true);
    restoreState (processor, largest);
    // Slot B matching the source shows the restore at the limit took effect.
    EXPECT_TRUE (viewSlot (processor, 1) == saved.slotB);
}

// A document nested 300000 elements deep and one with a self-referencing entity must both be
// rejected without changing any state.
TEST (HostState, DocumentsThatWouldOverwhelmTheParserAreIgnored)
{
    Target target;
    auto& processor = target.processor;
    const auto before = saveState (processor);

    const auto restoreText = [&] (const juce::String& text) { restoreState (processor, wrapText (text)); };

    restoreText ("<KOLStateV1>" + juce::String::repeatedString ("<a>", 300000) + "</KOLStateV1>");
    restoreText (R"(<!DOCTYPE KOLStateV1 [<!ENTITY a "&a;">]><KOLStateV1 slotPresetA="&a;"/>)");

    EXPECT_EQ (saveState (processor), before);
}

// Removing the filterOffSentinelsVersion attribute makes the tree legacy. hpfHz 10 then reads back
// as 0, lpfHz 20000 as 20001, and the removed kolDriveDb entry is filled in with 18. A tree that
// keeps the attribute keeps hpfHz at 10.
TEST (HostState, LegacyAndIncompleteSlotTreesAreMigratedAndCompleted)
{
    const SavedSource saved;
    auto document = copyOfDocument (saved);
    editSlotTree (*document, "STATE_A", [] (juce::XmlElement& tree)
    {
        tree.removeAttribute ("filterOffSentinelsVersion");
        paramOf (tree, "hpfHz")->setAttribute ("value", "10");
        paramOf (tree, "lpfHz")->setAttribute ("value", "20000");
        tree.removeChildElement (paramOf (tree, "kolDriveDb"), true);
    });

    Target target;
    auto& processor = target.processor;
    restoreDocument (processor, *document);

    ASSERT_TRUE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "hpfHz"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "lpfHz"), 20001.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "kolDriveDb"), 18.0f);

    // A marked tree keeps a high-pass at 10 Hz.
    auto marked = copyOfDocument (saved);
    editSlotTree (*marked, "STATE_A", [] (juce::XmlElement& tree) { paramOf (tree, "hpfHz")->setAttribute ("value", "10"); });
    restoreDocument (processor, *marked);
    EXPECT_FLOAT_EQ (plainValue (processor, "hpfHz"), 10.0f);
}

// A bypassOn entry inside a slot tree is never applied. globalBypassOn 0 turns bypass off. With
// the attribute missing, a bypass set to 1 beforehand stays 1. The text 'true' turns bypass on.
TEST (HostState, OnlyGlobalBypassOnSetsTheBypass)
{
    const SavedSource saved;
    auto document = copyOfDocument (saved);
    editSlotTree (*document, "STATE_A", [] (juce::XmlElement& tree)
    {
        auto* bypass = tree.createNewChildElement ("PARAM");
        bypass->setAttribute ("id", "bypassOn");
        bypass->setAttribute ("value", "1");
    });
    document->setAttribute ("globalBypassOn", "0");

    Target target;
    auto& processor = target.processor;
    setPlainValue (processor, "bypassOn", 1.0f);
    restoreDocument (processor, *document);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 0.0f);

    document->removeAttribute ("globalBypassOn");
    setPlainValue (processor, "bypassOn", 1.0f);
    restoreDocument (processor, *document);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);

    document->setAttribute ("globalBypassOn", "true");
    setPlainValue (processor, "bypassOn", 0.0f);
    restoreDocument (processor, *document);
    EXPECT_FLOAT_EQ (plainValue (processor, "bypassOn"), 1.0f);
}

// A baseline of twelve values, one containing a non-number, one with a trailing empty piece, and a
// has-baseline flag of 0 or of a non-number are all unusable. In every such case slot A takes its
// own values as its baseline, so it is restored clean with an empty dirty mask, and B is
// unaffected.
TEST (HostState, UnusableBaselinesFallBackToTheSlotsOwnValues)
{
    const SavedSource saved;
    // Drops the last of the thirteen values, leaving twelve.
    const auto twelveValues = saved.document->getStringAttribute ("slotBaselineA01").upToLastOccurrenceOf (",", false, false);

    struct Case { const char* attribute; juce::String text; };
    const Case cases[] = {
        { "slotBaselineA01", twelveValues },
        { "slotBaselineA01", twelveValues + ",x" },
        { "slotBaselineA01", twelveValues + ",0.5," },
        { "slotHasBaselineA", "0" },
        { "slotHasBaselineA", "yes" },
    };

    for (const auto& c : cases)
    {
        auto document = copyOfDocument (saved);
        document->setAttribute (c.attribute, c.text);

        Target target;
        auto& processor = target.processor;
        restoreDocument (processor, *document);

        const auto slotA = viewSlot (processor, 0);
        EXPECT_EQ (slotA.values, saved.slotA.values) << c.attribute << "=" << c.text;
        EXPECT_TRUE (slotA.hasBaseline);
        EXPECT_FALSE (slotA.dirty) << c.attribute << "=" << c.text;
        EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
        EXPECT_TRUE (viewSlot (processor, 1) == saved.slotB);
    }
}

TEST (HostState, BaselinePiecesAreClampedAndTrimmed)
{
    const SavedSource saved;
    auto pieces = juce::StringArray::fromTokens (saved.document->getStringAttribute ("slotBaselineB01"), ",", "");
    pieces.set (0, "1.5");
    pieces.set (1, "-0.2");
    pieces.set (2, " 0.5 ");

    auto document = copyOfDocument (saved);
    document->setAttribute ("slotBaselineB01", pieces.joinIntoString (","));
    document->setAttribute ("slotDirtyB", "true"); // not a number: reads as 0

    Target target;
    auto& processor = target.processor;
    restoreDocument (processor, *document);

    const auto baseline = processor.getSlotBaseline (1);
    EXPECT_EQ (baseline[0], 1.0f);
    EXPECT_EQ (baseline[1], 0.0f);
    EXPECT_EQ (baseline[2], 0.5f);
    EXPECT_FALSE (processor.isSlotDirty (1));
}

// With isStateA 0, B is active and inputGain reads B's -6. Removing isStateA, uiShortcutsEnabled,
// slotPresetA and slotDirtyA then gives A active with inputGain 3, shortcut word 1, and slot A
// named Factory/Default.
TEST (HostState, MissingAttributesTakeTheirDefaults)
{
    const SavedSource saved;
    auto document = copyOfDocument (saved);
    document->setAttribute ("isStateA", "0");

    Target target;
    auto& processor = target.processor;
    restoreDocument (processor, *document);
    EXPECT_FALSE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), -6.0f);

    for (const auto* name : { "isStateA", "uiShortcutsEnabled", "slotPresetA", "slotDirtyA" })
        document->removeAttribute (name);

    // Stored as 0 so that reading 1 afterwards shows the missing attribute's default was applied.
    processor.getUiShortcutsWord().store (0u);
    restoreDocument (processor, *document);

    EXPECT_TRUE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (processor, "inputGain"), 3.0f);
    EXPECT_EQ (processor.getUiShortcutsWord().load(), 1u);
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");
}

// A stored word of 2 or 3, which the cases mark as set by the preference file, is kept whatever
// the document says. With 0 or 1 stored, the attribute is read as a number, so ' +7' enables
// shortcuts and 'true' disables them.
TEST (HostState, TheShortcutPreferenceFileOutranksTheDocument)
{
    const SavedSource saved;
    struct Case { juce::uint32 wordBefore; const char* attribute; juce::uint32 wordAfter; };
    const Case cases[] = {
        { 1u, "0", 0u },
        { 0u, "1", 1u },
        { 0u, " +7", 1u },
        { 1u, "true", 0u },
        { 2u, "1", 2u },  // disabled by the preference file
        { 3u, "0", 3u },  // enabled by the preference file
    };

    for (const auto& c : cases)
    {
        auto document = copyOfDocument (saved);
        document->setAttribute ("uiShortcutsEnabled", c.attribute);

        Target target;
        auto& processor = target.processor;
        processor.getUiShortcutsWord().store (c.wordBefore);
        restoreDocument (processor, *document);
        EXPECT_EQ (processor.getUiShortcutsWord().load(), c.wordAfter) << c.wordBefore << " " << c.attribute;
    }
}

// A file may write parameter entries as "param"; restoring must keep exactly one entry per
// identifier with the file's value, so that the next save and restore keeps the slot.
TEST (HostState, ParamEntriesInAnyCaseSurviveTheNextSaveAndRestore)
{
    const SavedSource saved;
    auto document = copyOfDocument (saved);
    // inputGain's entry is renamed to a lowercase param tag with value 5; it must still be taken
    // as inputGain's entry.
    editSlotTree (*document, "STATE_A", [] (juce::XmlElement& tree)
    {
        auto* entry = paramOf (tree, "inputGain");
        entry->setTagName ("param");
        entry->setAttribute ("value", "5");
    });

    Target first;
    restoreDocument (first.processor, *document);
    ASSERT_TRUE (first.processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (first.processor, "inputGain"), 5.0f);

    // Switching to B before saving means the resaved document holds A only as its stored slot,
    // which the second instance must read back as 5 while B's own inputGain of -6 is active.
    first.processor.switchToSlotB();
    const auto resaved = savedDocument (first.processor);

    Target second;
    restoreDocument (second.processor, *resaved);
    EXPECT_FALSE (second.processor.isSlotAActive());
    EXPECT_FLOAT_EQ (plainValue (second.processor, "inputGain"), -6.0f);
    EXPECT_EQ (viewSlot (second.processor, 0).values.at ("inputGain"), 5.0);
}

// These byte strings, wrapped as binary XML, must be rejected. As the whole document or in both
// slots they change nothing; in slot B alone, B is rebuilt from A.
TEST (HostState, BytesThatMadeTheFrameworkParserReadPastItsTextAreIgnored)
{
    const SavedSource saved;

    for (const juce::String bytes : { "<PROE:><OS<TE\"&#XEd", "<PROSET><TE\"&#X99999;999999999999OEROS<TE\"&#X" })
    {
        Target target;
        auto& processor = target.processor;
        const auto before = saveState (processor);

        restoreState (processor, wrapText (bytes));
        EXPECT_EQ (saveState (processor), before) << bytes << " as the document";

        auto document = copyOfDocument (saved);
        setSlotText (*document, "STATE_A", wrapText (bytes).toBase64Encoding());
        setSlotText (*document, "STATE_B", wrapText (bytes).toBase64Encoding());
        expectOutcome (saved, *document, Outcome::unchanged, bytes.toStdString() + " in both slots");

        auto oneSlot = copyOfDocument (saved);
        setSlotText (*oneSlot, "STATE_B", wrapText (bytes).toBase64Encoding());
        expectOutcome (saved, *oneSlot, Outcome::bFromA, bytes.toStdString() + " in slot B");
    }
}
