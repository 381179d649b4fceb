/*
 * Tests of per-slot dirty tracking. Live values are compared with a slot's baseline at the
 * resolution the user sees, using slotValuesEqual and quantiseForCompare, and each differing
 * compare parameter sets one bit in the slot's dirty mask. Parameter callbacks update the mask
 * while no programmatic-change hold is raised, and every change still posts a recomputation
 * request to the poller. updateSlotDirtyMask settles the mask afterwards, and a slot without a
 * baseline never becomes dirty.
 */
#include "processor/KolAudioProcessor.h"
#include "state/CompareValues.h"
#include "state/ParameterTree.h"
#include "state/ProgrammaticChangeHold.h"

#include "support/ParameterLayoutHost.h"
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace kol::test;

namespace
{
// Mask bits follow the compare-parameter order: inputGain is at index 0 and kolDriveDb at index 2.
constexpr juce::uint32 inputGainBit = 1u << 0;
constexpr juce::uint32 kolDriveDbBit = 1u << 2;

// Converts two plain values to the normalised range before comparing, since slotValuesEqual takes
// normalised values.
bool plainValuesEqual (kol::test::ParameterLayoutHost& host, const juce::String& id, float a, float b)
{
    auto& parameter = host.parameter (id);
    return kol::state::slotValuesEqual (host.tree, id, parameter.convertTo0to1 (a), parameter.convertTo0to1 (b));
}

// A processor whose active slot A has a baseline of the defaults and no pending notice.
struct TrackedProcessor
{
    TrackedProcessor()
    {
        // Captures a baseline first so that changes can make slot A dirty, then cancels the
        // request left by the setup.
        processor.captureSlotBaseline (0);
        processor.getPoller().cancelRequest();
    }

    KolAudioProcessor processor;
};
} // namespace

TEST (DirtyTracking, ValuesCompareAtTheResolutionTheUserSees)
{
    kol::test::ParameterLayoutHost host;

    struct Case { const char* id; float a, b; bool equal; };
    // Each parameter has its own step: inputGain 0.001 and 0.004 both round to 0.00 dB, while
    // 0.006 rounds to 0.01; hpfHz below 9.5 Hz and lpfHz from 20000.5 Hz up count as off; kolFreq
    // at 1 Hz apart differs.
    const Case cases[] = {
        { "inputGain", 0.001f, 0.004f, true },
        { "inputGain", 0.001f, 0.006f, false },
        { "kolAmount", 0.5f, 0.504f, true },
        { "kolAmount", 0.5f, 0.51f, false },
        { "hpfHz", 0.0f, 9.49f, true },
        { "hpfHz", 0.0f, 9.5f, false },
        { "lpfHz", 20001.0f, 20000.6f, true },
        { "lpfHz", 20001.0f, 20000.4f, false },
        { "globalMix", 50.0f, 50.4f, true },
        { "globalMix", 50.0f, 50.6f, false },
        { "limiterButton", 1.0f, 1.0f, true },
        { "limiterButton", 1.0f, 2.0f, false },
        { "kolFreq", 1000.0f, 1001.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (plainValuesEqual (host, c.id, c.a, c.b), c.equal) << c.id << " " << c.a << " vs " << c.b;

    // An id with no compare rule falls back to the normalised values, which differing by 5e-7
    // still match but by 1e-5 do not.
    EXPECT_TRUE (kol::state::slotValuesEqual (host.tree, "noSuchParameter", 0.5f, 0.5000005f));
    EXPECT_FALSE (kol::state::slotValuesEqual (host.tree, "noSuchParameter", 0.5f, 0.50001f));
}

TEST (DirtyTracking, ComparisonKeys)
{
    using kol::state::quantiseForCompare;
    // Filter values in their off range all map to the key -1; other values map to a whole hertz,
    // so 10.5 gives 10 and 20000.4 gives 20000.
    EXPECT_EQ (quantiseForCompare ("hpfHz", 9.49), -1.0);
    EXPECT_EQ (quantiseForCompare ("hpfHz", 10.5), 10.0);
    EXPECT_EQ (quantiseForCompare ("lpfHz", 20000.5), -1.0);
    EXPECT_EQ (quantiseForCompare ("lpfHz", 20000.4), 20000.0);
    // A channelMode of 0.5 maps to 0, and inputGain and msDelayForPhase keep two decimals: 0.125
    // becomes 0.12 and 2.346 becomes 2.35.
    EXPECT_EQ (quantiseForCompare ("channelMode", 0.5), 0.0);
    EXPECT_DOUBLE_EQ (quantiseForCompare ("inputGain", 0.125), 0.12);
    EXPECT_DOUBLE_EQ (quantiseForCompare ("msDelayForPhase", 2.346), 2.35);
}

TEST (DirtyTracking, AParameterChangeSetsAndClearsItsBit)
{
    TrackedProcessor tracked;
    auto& processor = tracked.processor;

    setPlainValue (processor, "inputGain", 0.006f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), inputGainBit);
    EXPECT_TRUE (processor.isSlotDirty (0));
    // The change also posts a request, so the recomputation runs after the mask was set.
    EXPECT_TRUE (processor.getPoller().hasPendingRequest());

    setPlainValue (processor, "kolDriveDb", 20.0f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), inputGainBit | kolDriveDbBit);

    // Going back within the resolution clears each bit: 0.004 dB rounds to the default's 0.00, and
    // 18.001 dB matches 18 dB.
    setPlainValue (processor, "inputGain", 0.004f);
    setPlainValue (processor, "kolDriveDb", 18.001f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_FALSE (processor.isSlotDirty (1));
}

// Parameter callbacks pass each parameter's own identifier string; the slots hold those very
// strings, so a callback is matched without comparing text. Equal text from elsewhere still matches.
TEST (DirtyTracking, CompareIdsAreTheParametersOwnIdentifierStrings)
{
    TrackedProcessor tracked;
    auto& slots = tracked.processor.getCompareSlots();

    for (int i = 0; i < KolAudioProcessor::numCompareParameters; ++i)
    {
        auto* parameter = slots.getCompareParameter (i);
        ASSERT_NE (parameter, nullptr);
        // The stored id and the parameter's paramID must share one character buffer, not just
        // equal text.
        EXPECT_EQ (slots.getCompareParameterId (i).getCharPointer().getAddress(),
                   parameter->paramID.getCharPointer().getAddress()) << parameter->paramID;
    }

    // A value set without notifying, then reported under a separately built identifier.
    auto* drive = tracked.processor.getParameterTree().getParameter ("kolDriveDb");
    // setValue does not notify, so the mask stays untouched until trackParameterChange is called
    // below.
    drive->setValue (drive->convertTo0to1 (30.0f));
    const auto sameText = juce::String (juce::CharPointer_UTF8 ("kolDriveDb"));
    // Proves the test string is a separate buffer, so the match below can only come from comparing
    // the text.
    ASSERT_NE (sameText.getCharPointer().getAddress(), drive->paramID.getCharPointer().getAddress());

    slots.trackParameterChange (sameText);
    EXPECT_EQ (tracked.processor.getSlotDirtyMask (0), kolDriveDbBit);
}

TEST (DirtyTracking, ASlotWithoutBaselineNeverBecomesDirty)
{
    KolAudioProcessor processor;
    // Passing no baseline leaves slot 0 without one.
    processor.setSlotInfo (0, "Factory/Default", false, false, {});
    ASSERT_FALSE (processor.hasSlotBaseline (0));

    setPlainValue (processor, "kolFreq", 3000.0f);
    // Even a direct recomputation keeps the mask at 0 while there is no baseline.
    processor.updateSlotDirtyMask (0);

    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
    EXPECT_FALSE (processor.isSlotDirty (0));
}

TEST (DirtyTracking, TheHoldKeepsCallbacksAwayFromTheMask)
{
    TrackedProcessor tracked;
    auto& processor = tracked.processor;

    processor.raiseProgrammaticChangeHold();
    EXPECT_TRUE (processor.isProgrammaticChangeHoldActive());
    setPlainValue (processor, "inputGain", 5.0f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);
    // The hold keeps only the callback away from the mask; the request that leads to the
    // recomputation is still posted.
    EXPECT_TRUE (processor.getPoller().hasPendingRequest()); // the recomputation is still requested

    processor.clearProgrammaticChangeHold();
    EXPECT_FALSE (processor.isProgrammaticChangeHoldActive());
    setPlainValue (processor, "inputGain", 6.0f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), inputGainBit);
}

TEST (DirtyTracking, ChangesDuringAnApplyAreSettledByTheRecomputation)
{
    TrackedProcessor tracked;
    auto& processor = tracked.processor;

    const auto tree = juce::ValueTree::fromXml (*juce::parseXML (
        R"(<KOLParamsV1 filterOffSentinelsVersion="1"><PARAM id="kolDriveDb" value="30"/></KOLParamsV1>)"));
    juce::MemoryBlock blob;
    ASSERT_TRUE (kol::state::treeToSlotBlob (tree, blob));

    // The apply holds callbacks, so right after it the mask is still 0 although kolDriveDb moved
    // to 30 dB.
    ASSERT_TRUE (processor.applySlotState (blob));
    EXPECT_FLOAT_EQ (plainValue (processor, "kolDriveDb"), 30.0f);
    EXPECT_EQ (processor.getSlotDirtyMask (0), 0u);

    // The recomputation compares the 30 dB with the baseline's default of 18 dB and sets the
    // kolDriveDb bit.
    processor.updateSlotDirtyMask (0);
    EXPECT_EQ (processor.getSlotDirtyMask (0), kolDriveDbBit);
    EXPECT_TRUE (processor.isSlotDirty (0));
}

TEST (DirtyTracking, HoldDeadlinesAcrossTheCounterWrap)
{
    using kol::state::programmaticChangeHoldIsAhead;

    EXPECT_TRUE (programmaticChangeHoldIsAhead (1200, 1000));
    EXPECT_FALSE (programmaticChangeHoldIsAhead (1000, 1000));
    EXPECT_FALSE (programmaticChangeHoldIsAhead (900, 1000));
    // Ahead is judged across the wrap: 50 comes after 0xfffffff0 in unsigned counter arithmetic,
    // and 0xfffffff0 does not come after 50.
    EXPECT_TRUE (programmaticChangeHoldIsAhead (50, 0xfffffff0u));
    EXPECT_FALSE (programmaticChangeHoldIsAhead (0xfffffff0u, 50));

    // No hold, also once the counter has run past half its range (after about 25 days).
    EXPECT_FALSE (programmaticChangeHoldIsAhead (0, 5));
    // 0 minus 3000000000 wraps to 1294967296, which a plain wrapped difference would read as
    // ahead; 0 still means no hold.
    EXPECT_FALSE (programmaticChangeHoldIsAhead (0, 3000000000u));
}
