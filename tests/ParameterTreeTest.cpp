/*
 * Tests the functions that check, complete, edit, migrate and serialise parameter state held as a
 * ValueTree or its XML. The layout host's AudioProcessorValueTreeState supplies the known
 * parameters and their ranges. validateParamTree decides whether XML is acceptable.
 * completeParamTree turns an accepted tree into one PARAM per parameter, with clamped and snapped
 * values. The slot-blob functions store and restore a tree under a size limit. The helpers at the
 * top build trees from XML text and read single entries back; parseStrictNumber is tested on its
 * own.
 */
#include "state/ParameterTree.h"

#include "support/ParameterLayoutHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace kol::state;

namespace
{
// Returns an invalid ValueTree when the text is not well-formed XML.
juce::ValueTree treeOf (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The serialised form lets a test check that a failed completion left the tree unchanged.
juce::String xmlTextOf (const juce::ValueTree& tree)
{
    return tree.toXmlString();
}

// Counts direct children only, matching element type and id exactly, so duplicates and case
// variants can be told apart.
int countChildren (const juce::ValueTree& tree, const juce::String& type, const juce::String& id)
{
    int count = 0;

    for (const auto& child : tree)
        if (child.getType().toString() == type && child.getProperty ("id").toString() == id)
            ++count;

    return count;
}

// Looks only among direct children and takes the first child with that id, whatever its element
// type.
double valueOf (const juce::ValueTree& tree, const juce::String& id)
{
    return (double) tree.getChildWithProperty ("id", id).getProperty ("value");
}

class ParameterTreeTest : public ::testing::Test
{
protected:
    kol::test::ParameterLayoutHost host;
    juce::AudioProcessorValueTreeState& parameters = host.tree;
};
} // namespace

TEST (StrictNumber, AcceptsOnlyPlainDecimalNumbers)
{
    struct Case { const char* text; bool ok; double value; };
    // Accepted: surrounding spaces, one sign, digits with an optional point on either side, and an
    // exponent. Rejected: bare signs or points, incomplete exponents, hex, inf, nan, commas, inner
    // spaces, and results beyond the double range such as 1e999. An exponent that underflows gives
    // 0 and is accepted, and a zero mantissa stays 0 whatever its exponent.
    const Case cases[] = {
        { "5.", true, 5.0 },       { ".5", true, 0.5 },        { "-.5", true, -0.5 },
        { "+5.", true, 5.0 },      { "-0", true, 0.0 },        { "1e5", true, 1e5 },
        { " 42 ", true, 42.0 },    { "1.5E-3", true, 0.0015 }, { "007", true, 7.0 },
        { "", false, 0 },          { ".", false, 0 },          { "-", false, 0 },
        { "+", false, 0 },         { "1e", false, 0 },         { "1e+", false, 0 },
        { "0x10", false, 0 },      { "inf", false, 0 },        { "nan", false, 0 },
        { "1,5", false, 0 },       { "1e999", false, 0 },      { "1 2", false, 0 },
        { "--1", false, 0 },       { "1.2.3", false, 0 },      { "e5", false, 0 },
        // Exponents too long for the framework's int, and integer parts too long for its reader.
        { "1e4294967297", false, 0 },                   { "1e-4294967297", true, 0.0 },
        { "0e4294967297", true, 0.0 },                  { "1.5e+0000000000000000002", true, 150.0 },
        { "-2e99999999999999999999999999", false, 0 },  { "-2e-99999999999999999999999999", true, 0.0 },
    };

    // Builds a 1 followed by count - 1 zeros, that is 10^(count - 1). So 308 digits is 1e307,
    // which fits a double, while 310 digits is 1e309, which exceeds the largest double.
    const auto digits = [] (int count) { return "1" + std::string ((size_t) count - 1, '0'); };
    double read = 0.0;
    EXPECT_FALSE (parseStrictNumber (digits (310).c_str(), read));
    EXPECT_FALSE (parseStrictNumber (digits (1500).c_str(), read));
    EXPECT_TRUE (parseStrictNumber (digits (308).c_str(), read));
    EXPECT_DOUBLE_EQ (read, 1e307);

    for (const auto& c : cases)
    {
        // The value starts at -123 so that a rejected text can be shown to leave it unwritten.
        double value = -123.0;
        EXPECT_EQ (parseStrictNumber (c.text, value), c.ok) << '"' << c.text << '"';

        if (c.ok)
            EXPECT_DOUBLE_EQ (value, c.value) << c.text;
        else
            EXPECT_EQ (value, -123.0) << c.text;
    }
}

TEST_F (ParameterTreeTest, ValidationTable)
{
    struct Case { const char* xml; bool valid; };
    // Root and PARAM element names match in any letter case, and an empty root is valid. Each
    // entry needs a non-empty known id and a numeric value, and may hold no text or child
    // elements. A repeated id passes only when its values are numerically equal: 1 and 1.0 pass, 1
    // and 2 fail. Nesting such as STATE, and loose text, are rejected by default.
    const Case cases[] = {
        { R"(<KOLParamsV1><PARAM id="inputGain" value="1"/></KOLParamsV1>)", true },
        { R"(<kolparamsv1><PARAM id="inputGain" value="1"/></kolparamsv1>)", true },
        { R"(<Other><PARAM id="inputGain" value="1"/></Other>)", false },
        { R"(<KOLParamsV1/>)", true },
        { R"(<KOLParamsV1><PARAM id="nope" value="1"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="inputGain" value="abc"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="inputGain" value="1"/><PARAM id="inputGain" value="1.0"/></KOLParamsV1>)", true },
        { R"(<KOLParamsV1><PARAM id="inputGain" value="1"/><PARAM id="inputGain" value="2"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="inputGain" value="1">text</PARAM></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="inputGain" value="1"><X/></PARAM></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="inputGain"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM value="1"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><PARAM id="" value="1"/></KOLParamsV1>)", false },
        { R"(<KOLParamsV1><param id="inputGain" value="1"/></KOLParamsV1>)", true },
        { R"(<KOLParamsV1><STATE><PARAM id="inputGain" value="1"/></STATE></KOLParamsV1>)", false },
        { R"(<KOLParamsV1>loose text</KOLParamsV1>)", false },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr) << c.xml;
        EXPECT_EQ (validateParamTree (*xml, parameters), c.valid) << c.xml;
    }
}

TEST_F (ParameterTreeTest, ValidationListsWidenWhatIsAccepted)
{
    const auto unknownId = juce::parseXML (R"(<KOLParamsV1><PARAM id="extra" value="1"/></KOLParamsV1>)");
    // The third argument lists ids accepted in addition to the host's parameters.
    EXPECT_TRUE (validateParamTree (*unknownId, parameters, { "extra" }));

    const auto ignored = juce::parseXML (R"(<KOLParamsV1><NOTE anything="x">text</NOTE></KOLParamsV1>)");
    EXPECT_FALSE (validateParamTree (*ignored, parameters));
    // The fifth argument names elements that are skipped along with their attributes and text.
    EXPECT_TRUE (validateParamTree (*ignored, parameters, {}, {}, { "NOTE" }));

    // With PRESET listed in the fourth argument, PARAM entries two wrapper levels deep pass, but
    // three levels fail. Duplicate ids are compared across levels, so kolFreq at 100 and at 200
    // fails even at different depths.
    const juce::StringArray accepted { "PRESET" };
    const auto twoLevels = juce::parseXML (R"(<PRESET><STATE><state><PARAM id="kolFreq" value="200"/></state></STATE></PRESET>)");
    const auto threeLevels = juce::parseXML (R"(<PRESET><STATE><STATE><STATE/></STATE></STATE></PRESET>)");
    const auto duplicateAcrossLevels = juce::parseXML (
        R"(<PRESET><PARAM id="kolFreq" value="100"/><STATE><PARAM id="kolFreq" value="200"/></STATE></PRESET>)");

    EXPECT_TRUE (validateParamTree (*twoLevels, parameters, {}, accepted));
    EXPECT_FALSE (validateParamTree (*twoLevels, parameters));
    EXPECT_FALSE (validateParamTree (*threeLevels, parameters, {}, accepted));
    EXPECT_FALSE (validateParamTree (*duplicateAcrossLevels, parameters, {}, accepted));
}

TEST_F (ParameterTreeTest, CompletingAnEmptyTreeAddsEveryDefaultInParameterOrder)
{
    auto tree = treeOf ("<KOLParamsV1/>");
    // Completing an empty root inserts one PARAM per host parameter, 14 here, in host order, each
    // holding its default in plain units.
    ASSERT_TRUE (completeParamTree (tree, parameters));
    ASSERT_EQ (tree.getNumChildren(), 14);

    const auto& all = host.getParameters();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        const auto child = tree.getChild (i);
        EXPECT_EQ (child.getProperty ("id").toString(), parameter->paramID);
        EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), defaultPlainValue (*parameter));
    }

    EXPECT_DOUBLE_EQ (valueOf (tree, "lpfHz"), 20001.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "kolDriveDb"), 18.0);

    auto withoutBypass = treeOf ("<KOLParamsV1/>");
    // The third argument lists ids to leave out, so bypassOn is absent and 13 entries remain.
    ASSERT_TRUE (completeParamTree (withoutBypass, parameters, { "bypassOn" }));
    EXPECT_EQ (withoutBypass.getNumChildren(), 13);
    EXPECT_FALSE (withoutBypass.getChildWithProperty ("id", "bypassOn").isValid());
}

TEST_F (ParameterTreeTest, CompletionClampsSnapsAndDropsWhatDoesNotBelong)
{
    auto tree = treeOf (R"(<KOLParamsV1 presetName="x">
        <PARAM id="lpfHz" value="50000"/>
        <PARAM id="globalMix" value="-5"/>
        <PARAM id="kolFreq" value="1000.4"/>
        <PARAM id="inputGain" value="1"/>
        <PARAM id="inputGain" value="1.0"/>
        <PARAM id="unknownThing" value="3"/>
        <PARAM id="bypassOn" value="1"/>
        <OTHER keep="me"/>
    </KOLParamsV1>)");

    // Values are clamped to the range and snapped to the step: lpfHz 50000 becomes 20001,
    // globalMix -5 becomes 0, and kolFreq 1000.4 becomes 1000. The duplicate inputGain collapses
    // to one entry, and unknown and excluded ids are dropped. The foreign OTHER child and the
    // root's presetName stay.
    ASSERT_TRUE (completeParamTree (tree, parameters, { "bypassOn" }));

    EXPECT_DOUBLE_EQ (valueOf (tree, "lpfHz"), 20001.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "globalMix"), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "kolFreq"), 1000.0);
    EXPECT_EQ (countChildren (tree, "PARAM", "inputGain"), 1);
    EXPECT_EQ (countChildren (tree, "PARAM", "unknownThing"), 0);
    EXPECT_EQ (countChildren (tree, "PARAM", "bypassOn"), 0);
    EXPECT_EQ (tree.getChildWithName ("OTHER").getProperty ("keep").toString(), "me");
    EXPECT_EQ (tree.getProperty ("presetName").toString(), "x");
    EXPECT_EQ (tree.getNumChildren(), 14); // 13 parameters and the foreign child
}

TEST_F (ParameterTreeTest, CompletionIsAllOrNothing)
{
    const juce::String original = R"(<KOLParamsV1><PARAM id="inputGain" value="3"/><PARAM id="kolFreq" value="abc"/></KOLParamsV1>)";
    auto tree = treeOf (original);
    const auto before = xmlTextOf (tree);

    // One bad value anywhere makes completion return false and leaves the whole tree as it was,
    // including the valid inputGain entry before it.
    EXPECT_FALSE (completeParamTree (tree, parameters));
    EXPECT_EQ (xmlTextOf (tree), before);

    auto wrongCase = treeOf (R"(<kolparamsv1><PARAM id="inputGain" value="3"/></kolparamsv1>)");
    // Validation accepts a lower-case root but completion does not, and the tree keeps its single
    // child.
    EXPECT_FALSE (completeParamTree (wrongCase, parameters));
    EXPECT_EQ (wrongCase.getNumChildren(), 1);

    juce::ValueTree invalid;
    EXPECT_FALSE (completeParamTree (invalid, parameters));
}

// Validation accepts "param" in any letter case; completion must then use that entry, so that the
// completed tree carries exactly one PARAM per identifier with the file's value and still validates.
TEST_F (ParameterTreeTest, CompletionTurnsParamEntriesInAnyCaseIntoOnePARAM)
{
    auto tree = treeOf (R"(<KOLParamsV1><param id="inputGain" value="5"/><Param id="kolDriveDb" value="7"/>
                           <PARAM id="kolDriveDb" value="7"/></KOLParamsV1>)");

    ASSERT_TRUE (completeParamTree (tree, parameters));

    EXPECT_EQ (countChildren (tree, "PARAM", "inputGain"), 1);
    EXPECT_EQ (countChildren (tree, "param", "inputGain"), 0);
    EXPECT_EQ (countChildren (tree, "PARAM", "kolDriveDb"), 1);
    EXPECT_EQ (countChildren (tree, "Param", "kolDriveDb"), 0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "inputGain"), 5.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "kolDriveDb"), 7.0);
    // 14 because each parameter has exactly one entry and no lower- or mixed-case variant
    // survives.
    EXPECT_EQ (tree.getNumChildren(), 14);

    // The completed tree passes validation again once written and read back.
    const auto xml = tree.createXml();
    EXPECT_TRUE (validateParamTree (*xml, parameters));
}

// XML that repeats an attribute: validation reads the first one, and so must the written-back tree.
TEST_F (ParameterTreeTest, CompletionKeepsTheFirstOfRepeatedAttributes)
{
    const auto xml = juce::parseXML (R"(<KOLParamsV1><PARAM id="inputGain" id="bogus" value="1" value="2"/></KOLParamsV1>)");
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (validateParamTree (*xml, parameters));

    auto tree = juce::ValueTree::fromXml (*xml);
    ASSERT_TRUE (completeParamTree (tree, parameters));

    const auto written = juce::parseXML (tree.toXmlString());
    ASSERT_NE (written, nullptr);
    EXPECT_TRUE (validateParamTree (*written, parameters));
    auto* entry = written->getChildByAttribute ("id", "inputGain");
    ASSERT_NE (entry, nullptr);
    // The written entry holds value 1, the first of the repeats, and exactly two attributes, so
    // the repeated id and value are gone.
    EXPECT_EQ (entry->getDoubleAttribute ("value"), 1.0);
    EXPECT_EQ (entry->getNumAttributes(), 2);
}

TEST_F (ParameterTreeTest, SetRemoveAndCopyEntries)
{
    auto tree = treeOf (R"(<KOLParamsV1><PARAM id="inputGain" value="1"/><PARAM id="inputGain" value="2"/>
                           <OTHER id="kolFreq" value="3"/></KOLParamsV1>)");

    // A missing id is appended as a new PARAM after all existing children.
    setParamValue (tree, "kolAmount", 0.25);
    EXPECT_DOUBLE_EQ (valueOf (tree, "kolAmount"), 0.25);
    EXPECT_EQ (tree.getChild (tree.getNumChildren() - 1).getType().toString(), "PARAM");

    // With duplicates, only the first matching PARAM is changed; the second keeps 2.
    setParamValue (tree, "inputGain", 4.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (0).getProperty ("value"), 4.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (1).getProperty ("value"), 2.0);

    // Removes every PARAM with that id, duplicates included; elements of other types with the same
    // id are left alone.
    removeParamById (tree, "inputGain");
    EXPECT_EQ (countChildren (tree, "PARAM", "inputGain"), 0);

    removeParamById (tree, "kolFreq"); // not a PARAM: kept
    EXPECT_EQ (countChildren (tree, "OTHER", "kolFreq"), 1);

    auto source = treeOf (R"(<KOLParamsV1><PARAM id="bypassOn" value="1"/></KOLParamsV1>)");
    auto destination = treeOf (R"(<KOLParamsV1><PARAM id="bypassOn" value="0"/><PARAM id="bypassOn" value="0"/></KOLParamsV1>)");
    // Copying replaces all destination entries for the id, here two zeros, with the source's
    // single value of 1.
    EXPECT_TRUE (copyParamById (source, destination, "bypassOn"));
    EXPECT_EQ (countChildren (destination, "PARAM", "bypassOn"), 1);
    EXPECT_DOUBLE_EQ (valueOf (destination, "bypassOn"), 1.0);

    const auto emptySource = treeOf ("<KOLParamsV1/>");
    // A source without the id makes the copy return false, and the destination's entry is still
    // removed rather than kept.
    EXPECT_FALSE (copyParamById (emptySource, destination, "bypassOn"));
    EXPECT_EQ (countChildren (destination, "PARAM", "bypassOn"), 0);
}

TEST_F (ParameterTreeTest, StripRemovesSlotIndependentState)
{
    auto tree = treeOf (R"(<KOLParamsV1 isStateA="1" presetName="User/x" filterOffSentinelsVersion="1" isStateA="0" presetName="y">
                           <PARAM id="bypassOn" value="1"/><PARAM id="inputGain" value="1"/></KOLParamsV1>)");
    // The root repeats isStateA and presetName, giving five properties. Stripping must remove
    // every copy, keep filterOffSentinelsVersion, and drop the bypassOn entry while other PARAMs
    // stay.
    ASSERT_EQ (tree.getNumProperties(), 5);
    stripSlotIndependentState (tree);

    EXPECT_FALSE (tree.hasProperty ("isStateA"));
    EXPECT_FALSE (tree.hasProperty ("presetName"));
    EXPECT_TRUE (tree.hasProperty ("filterOffSentinelsVersion"));
    EXPECT_EQ (countChildren (tree, "PARAM", "bypassOn"), 0);
    EXPECT_EQ (countChildren (tree, "PARAM", "inputGain"), 1);
}

TEST_F (ParameterTreeTest, ResetSetsKnownEntriesToDefaultsAtAnyDepth)
{
    auto tree = treeOf (R"(<KOLParamsV1><PARAM id="kolDriveDb" value="3"/><PARAM id="unknown" value="3"/>
                           <STATE><PARAM id="lpfHz" value="500"/></STATE></KOLParamsV1>)");
    // Resets known ids at every depth, including inside STATE; entries with unknown ids keep their
    // values.
    resetParamValuesToDefaults (tree, parameters);

    EXPECT_DOUBLE_EQ (valueOf (tree, "kolDriveDb"), 18.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, "unknown"), 3.0);
    EXPECT_DOUBLE_EQ (valueOf (tree.getChildWithName ("STATE"), "lpfHz"), 20001.0);
}

TEST (ParameterTreeMigration, LegacyFilterOffValuesBecomeTheCurrentOnes)
{
    struct Case { const char* id; const char* value; double expected; };
    // Legacy off values are rewritten: hpfHz at 10, and also at 10.00005, becomes 0, and lpfHz at
    // 20000 becomes 20001. Nearby real cutoffs such as 11 Hz and 19999.99 Hz are left as they are,
    // and so are other parameters at 10. Every run marks the tree with filterOffSentinelsVersion
    // 1.
    const Case cases[] = {
        { "hpfHz", "10.00005", 0.0 },
        { "hpfHz", "10", 0.0 },
        { "hpfHz", "11", 11.0 },
        { "lpfHz", "20000", 20001.0 },
        { "lpfHz", "19999.99", 19999.99 },
        { "kolFreq", "10", 10.0 },
    };

    for (const auto& c : cases)
    {
        auto tree = treeOf (juce::String ("<KOLParamsV1><PARAM id=\"") + c.id + "\" value=\"" + c.value + "\"/></KOLParamsV1>");
        migrateFilterOffSentinels (tree);
        EXPECT_NEAR (valueOf (tree, c.id), c.expected, 1e-9) << c.id << " " << c.value;
        EXPECT_EQ ((int) tree.getProperty ("filterOffSentinelsVersion"), 1);
    }
}

TEST (ParameterTreeMigration, MarkedTreesAreLeftAloneAndNestedEntriesAreMigrated)
{
    auto marked = treeOf (R"(<KOLParamsV1 filterOffSentinelsVersion="0"><PARAM id="hpfHz" value="10"/></KOLParamsV1>)");
    // Any version mark, even 0, leaves the tree alone: the value 10 is kept and the mark is not
    // raised.
    migrateFilterOffSentinels (marked);
    EXPECT_DOUBLE_EQ (valueOf (marked, "hpfHz"), 10.0);
    EXPECT_EQ ((int) marked.getProperty ("filterOffSentinelsVersion"), 0);

    auto nested = treeOf (R"(<KOLParamsV1><STATE><PARAM id="lpfHz" value="20000"/></STATE><param id="hpfHz" value="10"/></KOLParamsV1>)");
    // Migration also reaches entries nested in STATE and lower-case param elements.
    migrateFilterOffSentinels (nested);
    EXPECT_DOUBLE_EQ (valueOf (nested.getChildWithName ("STATE"), "lpfHz"), 20001.0);
    EXPECT_DOUBLE_EQ ((double) nested.getChildWithName ("param").getProperty ("value"), 0.0);
}

TEST_F (ParameterTreeTest, SlotBlobsRoundTripAndRespectTheSizeLimit)
{
    // The blob starts with junk so the test can see that a failed encode empties it.
    juce::MemoryBlock blob ("junk", 4);
    EXPECT_FALSE (treeToSlotBlob (juce::ValueTree(), blob));
    EXPECT_EQ (blob.getSize(), 0u);

    auto tree = treeOf (R"(<KOLParamsV1 filterOffSentinelsVersion="1"><PARAM id="kolAmount" value="0.25"/></KOLParamsV1>)");
    ASSERT_TRUE (treeToSlotBlob (tree, blob));
    EXPECT_TRUE (slotBlobToTree (blob).isEquivalentTo (tree));

    EXPECT_FALSE (slotBlobToTree (juce::MemoryBlock()).isValid());
    // Empty bytes, and bytes that are not an encoded tree, both decode to an invalid tree.
    EXPECT_FALSE (slotBlobToTree (juce::MemoryBlock ("abc", 3)).isValid());

    juce::MemoryBlock otherType;
    // A lower-case root type still encodes, but decoding requires the exact root type, so the blob
    // reads back as invalid.
    ASSERT_TRUE (treeToSlotBlob (treeOf ("<kolparamsv1/>"), otherType));
    EXPECT_FALSE (slotBlobToTree (otherType).isValid());

    // Pad the tree so that its blob is exactly the largest usable size, then one byte more.
    const auto sizeWithPad = [&] (int padLength)
    {
        // Each call pads a copy, so the shared tree stays unchanged. The pad is meant to grow the
        // blob by one byte per character, which the size asserts below confirm.
        auto padded = tree.createCopy();
        padded.setProperty ("pad", juce::String::repeatedString ("x", padLength), nullptr);
        juce::MemoryBlock paddedBlob;
        treeToSlotBlob (padded, paddedBlob);
        return paddedBlob;
    };

    const auto base = (int) sizeWithPad (0).getSize();
    // base is the unpadded size, so padding by maxSlotBlobBytes - base should land exactly on the
    // limit.
    const auto largest = sizeWithPad ((int) maxSlotBlobBytes - base);
    ASSERT_EQ (largest.getSize(), maxSlotBlobBytes);
    EXPECT_TRUE (slotBlobToTree (largest).isValid());

    const auto tooLarge = sizeWithPad ((int) maxSlotBlobBytes - base + 1);
    ASSERT_EQ (tooLarge.getSize(), maxSlotBlobBytes + 1);
    // A blob one byte over the limit decodes as invalid, while one exactly at the limit decodes,
    // so the limit is inclusive.
    EXPECT_FALSE (slotBlobToTree (tooLarge).isValid());
}
