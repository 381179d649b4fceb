// Loads the built KOL.vst3 through JUCE's VST3 hosting, as a DAW does.

#include "HostedPlugin.h"


#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Loads at 48 kHz with 512-sample blocks. The failure is an EXPECT rather than an ASSERT because
// gtest's ASSERT macros only work in functions that return void, so each caller must still ASSERT
// the pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadKol (int channels = 2)
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), 48000.0, 512, channels, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace

TEST (PluginLoad, DescribesItselfAsADistortionEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // Scanning the bundle must yield exactly one description, and its fields are compared
    // verbatim, so a change to the plug-in's name, vendor, version or category must be matched
    // here.
    format.findAllTypesForFile (descriptions, kol::host::defaultBundle().getFullPathName());

    ASSERT_EQ (descriptions.size(), 1);
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "KOL");
    EXPECT_EQ (description.manufacturerName, "orlenk");
    EXPECT_EQ (description.version, "1.5.4");
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_FALSE (description.isInstrument);
}

TEST (PluginLoad, ExposesExactlyTheFourteenParametersWithTheirTexts)
{
    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);

    struct Expected { const char* id; const char* name; const char* defaultText; };
    // The list is in the order the host sees. Each id must resolve to the parameter at the same
    // index, so reordering parameters fails the test, and adding one fails the count check. The
    // texts are those of a freshly loaded instance.
    const Expected expected[] = {
        { "bypassOn", "Bypass", "Off" },
        { "inputGain", "Input", "0.00 dB" },
        { "outputGain", "Output", "0.00 dB" },
        { "kolDriveDb", "Drive", "18.0 dB" },
        { "kolFreq", "Frequency", "1.00 kHz" },
        { "kolAmount", "Amount", "50 %" },
        { "limiterButton", "Limiter Mode", "Off" },
        { "channelMode", "Channel Mode (ignored in mono)", "Stereo" },
        { "hpfHz", "HPF", "Off" },
        { "lpfHz", "LPF", "Off" },
        { "filterButton", "Filters Placement", "Pre Pedal" },
        { "wetPolarity", "Phase Flip", "Off" },
        { "msDelayForPhase", "Delay (ms)", "0.00 ms" },
        { "globalMix", "Global Mix", "100%" },
    };

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expected));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[i];
        EXPECT_EQ (kol::host::findParameter (*plugin, e.id), parameters[i]) << e.id;
        // The 128-character limit leaves room for the longest expected name, so a mismatch here
        // does not come from truncation.
        EXPECT_EQ (parameters[i]->getName (128), e.name) << e.id;
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), e.defaultText) << e.id;
    }
}

TEST (PluginLoad, HostTextEntryReadsBackWhatThePluginShows)
{
    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);

    struct Case { const char* id; const char* typed; const char* shown; };
    // The cases run one after another on the same instance, so each sees the values the earlier
    // ones left. Typed text may differ from the shown text in case, spacing and wording: " TRUE "
    // must read back as "On", and "off" as "Off".
    const Case cases[] = {
        { "kolDriveDb", "24", "24.0 dB" },
        { "kolFreq", "2.50 kHz", "2.50 kHz" },
        { "hpfHz", "200 Hz", "200 Hz" },
        { "lpfHz", "off", "Off" },
        { "limiterButton", "Aggro", "Aggro" },
        { "globalMix", "50%", "50%" },
        { "bypassOn", " TRUE ", "On" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (kol::host::setParameterFromText (*plugin, c.id, c.typed)) << c.id;
        EXPECT_EQ (kol::host::findParameter (*plugin, c.id)->getCurrentValueAsText(), c.shown) << c.id;
    }
}

TEST (PluginLoad, AcceptsMonoAndStereoOnly)
{
    juce::String error;

    // The same error string is reused, so a failure message shows the reason from the latest load.
    for (int channels : { 1, 2 })
        EXPECT_NE (kol::host::loadVst3 (kol::host::defaultBundle(), 44100.0, 256, channels, error), nullptr)
            << channels << " channel(s): " << error;

    EXPECT_EQ (kol::host::loadVst3 (kol::host::defaultBundle(), 44100.0, 256, 3, error), nullptr);
}

TEST (PluginLoad, ProcessesAudioInPlaceWithFiniteOutput)
{
    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);

    // The input is one second at 48 kHz of a 0.5-amplitude sine that advances 0.05 radians per
    // sample, inverted on the right channel. It is processed in place in blocks of 512.
    juce::AudioBuffer<float> buffer (2, 48000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto sample = 0.5f * std::sin ((float) i * 0.05f);
        buffer.setSample (0, i, sample);
        buffer.setSample (1, i, -sample);
    }

    kol::host::processInBlocks (*plugin, buffer, 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    // Besides every sample being finite, the magnitude floor checks that the default settings do
    // not silence the signal.
    EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.01f);
}

// A host without a display cannot show an editor, and the plug-in offers none there (the framework
// has no X connection then). tests/headless/no_display.py runs this without DISPLAY.
TEST (PluginLoad, OffersItsEditorExactlyWhenThereIsADisplay)
{
    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);

   #if JUCE_LINUX
    const auto* display = std::getenv ("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    EXPECT_EQ (plugin->hasEditor(), display != nullptr && *display != 0);
   #else
    EXPECT_TRUE (plugin->hasEditor());
   #endif
}
