/*
 * Tests what a KolAudioProcessor reports to the host, which bus layouts it accepts, how the two
 * slot preset names are stored and read back, and that destroying it while a poller request is
 * pending leaves nothing posted that refers to it.
 */
#include "processor/KolAudioProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// Both names are read at once; slot 0 picks the first, and any other slot number picks the second.
juce::String slotName (const KolAudioProcessor& processor, int slot)
{
    juce::String a, b;
    processor.getSlotPresetNames (a, b);
    return slot == 0 ? a : b;
}
} // namespace

TEST (ProcessorBasics, FixedAnswersToTheHost)
{
    KolAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "KOL");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // The host's bypass parameter is the very bypassOn object from the tree, compared by pointer.
    EXPECT_EQ (processor.getBypassParameter(), processor.getParameterTree().getParameter ("bypassOn"));
    EXPECT_EQ (processor.getParameters().size(), 14);
    EXPECT_EQ ((int) processor.getParameterTree().state.getProperty ("filterOffSentinelsVersion"), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// Input and output must be the same set and either mono or stereo. A disabled input, LCR, and two
// discrete channels are all refused, even though discrete(2) has as many channels as stereo.
TEST (ProcessorBasics, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    KolAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case { juce::AudioChannelSet input, output; bool accepted; };
    const Case cases[] = {
        { mono, mono, true },
        { stereo, stereo, true },
        { mono, stereo, false },
        { stereo, mono, false },
        { juce::AudioChannelSet::disabled(), stereo, false },
        { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false },
        { juce::AudioChannelSet::discreteChannels (2), stereo, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorBasics, SlotNamesAreTrimmedClampedAndNeverEmpty)
{
    KolAudioProcessor processor;
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");
    EXPECT_EQ (slotName (processor, 1), "Factory/Default");

    // An index above 1 is clamped to slot 1, and the name is trimmed.
    processor.setSlotPresetName (5, "  User/Big Bass ");
    EXPECT_EQ (slotName (processor, 1), "User/Big Bass");

    // An index below 0 is clamped to slot 0. A name that is blank after trimming is stored as
    // Factory/Default.
    processor.setSlotPresetName (-1, "   ");
    EXPECT_EQ (slotName (processor, 0), "Factory/Default");

    // The empty second name falls back to Factory/Default, as a blank name does.
    processor.setSlotPresetNames ("Factory/Kick Click", "");
    EXPECT_EQ (slotName (processor, 0), "Factory/Kick Click");
    EXPECT_EQ (slotName (processor, 1), "Factory/Default");
}

TEST (ProcessorBasics, DestroyingWithARaisedPollerRequestRunsNoCallback)
{
    auto processor = std::make_unique<KolAudioProcessor>();
    // Raising a slot-state change leaves a request pending on the poller. reset then destroys the
    // processor while that request is still pending.
    processor->markSlotStateChanged();
    EXPECT_TRUE (processor->getPoller().hasPendingRequest());
    processor.reset();

    // Nothing may be left posted that refers to the destroyed instance.
    EXPECT_TRUE (kol::test::pumpPostedMessages());
}
