// Saves and restores KOL's state through the built KOL.vst3, as a DAW does with a project.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The same rate and block size are used for every load and every prepare, so two instances process
// identical blocks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<juce::AudioPluginInstance> loadKol()
{
    juce::String error;
    auto plugin = kol::host::loadVst3 (kol::host::defaultBundle(), sampleRate, blockSize, 2, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::AudioBuffer<float> testSignal()
{
    // 24000 samples is half a second at 48 kHz. The two channels carry sines of different
    // frequency and phase, so a swapped or shared channel would show in the output.
    juce::AudioBuffer<float> buffer (2, 24000);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, 0.4f * std::sin ((float) i * 0.031f));
        buffer.setSample (1, i, 0.3f * std::sin ((float) i * 0.007f + 1.0f));
    }

    return buffer;
}

// Processes the test signal from a freshly prepared state, so that no smoothing is left over.
juce::AudioBuffer<float> processed (juce::AudioPluginInstance& plugin)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
    auto buffer = testSignal();
    kol::host::processInBlocks (plugin, buffer, blockSize);
    return buffer;
}

// Values are collected in getParameters order, so comparing two vectors compares each parameter
// with its counterpart in the other instance.
std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

} // namespace

TEST (HostStateRoundTrip, ParametersAndAudioSurviveSaveAndRestore)
{
    auto original = loadKol();
    ASSERT_NE (original, nullptr);

    // Settings are given as display text, so each parameter parses its own text, covering units,
    // choices and percentages.
    const std::pair<const char*, const char*> settings[] = {
        { "inputGain", "4.5 dB" }, { "outputGain", "-3 dB" }, { "kolDriveDb", "27" }, { "kolFreq", "2.50 kHz" },
        { "kolAmount", "70" },     { "limiterButton", "Safe" }, { "hpfHz", "120 Hz" },  { "lpfHz", "9000 Hz" },
        { "filterButton", "Post Pedal" }, { "wetPolarity", "On" }, { "msDelayForPhase", "1.5 ms" }, { "globalMix", "80%" },
    };

    for (const auto& [id, text] : settings)
        ASSERT_TRUE (kol::host::setParameterFromText (*original, id, text)) << id;

    const auto expectedOutput = processed (*original);
    const auto saved = kol::host::saveState (*original);
    ASSERT_GT (kol::host::componentState (saved).getSize(), 0u);

    auto restored = loadKol();
    ASSERT_NE (restored, nullptr);
    kol::host::restoreState (*restored, saved);

    // Compares exact float equality, not closeness: a restore must reproduce every normalized
    // value bit for bit.
    EXPECT_EQ (parameterValues (*restored), parameterValues (*original));
    EXPECT_EQ (kol::host::findParameter (*restored, "kolFreq")->getCurrentValueAsText(), "2.50 kHz");

    const auto restoredOutput = processed (*restored);
    ASSERT_TRUE (allFinite (restoredOutput));

    // Both outputs come from a fresh prepare with the same signal, so any difference comes from
    // the restored state alone.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < restoredOutput.getNumSamples(); ++i)
            ASSERT_EQ (restoredOutput.getSample (channel, i), expectedOutput.getSample (channel, i))
                << "channel " << channel << ", sample " << i;

    // The restored instance saves what it was given.
    auto again = loadKol();
    ASSERT_NE (again, nullptr);
    // Restoring from the restored instance's own save checks that nothing is lost on a second
    // trip.
    kol::host::restoreState (*again, kol::host::saveState (*restored));
    EXPECT_EQ (parameterValues (*again), parameterValues (*original));
}

TEST (HostStateRoundTrip, DamagedOrRandomStateLeavesAWorkingInstance)
{
    auto source = loadKol();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (kol::host::setParameterFromText (*source, "kolDriveDb", "30"));
    processed (*source);
    const auto goodState = kol::host::saveState (*source);
    const auto goodComponent = kol::host::componentState (goodState);
    // More than 8 bytes are required because the damaged rounds keep bytes 0 to 7 and flip only
    // from index 8 onwards.
    ASSERT_GT (goodComponent.getSize(), 8u);

    auto plugin = loadKol();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (kol::host::setParameterFromText (*plugin, "globalMix", "60%"));
    processed (*plugin);

    // A fixed seed makes every round reproducible when a failure names its round.
    juce::Random random (20240611);

    for (int round = 0; round < 40; ++round)
    {
        juce::MemoryBlock component;

        if (round % 2 == 0)
        {
            // JUCE's nextInt range excludes its end, so the size is 1 to 4095 bytes.
            component.setSize ((size_t) random.nextInt ({ 1, 4096 }));
            random.fillBitsRandomly (component.getData(), component.getSize());
        }
        else
        {
            // The header of a real state followed by damaged bytes.
            component = goodComponent;
            auto* bytes = static_cast<juce::uint8*> (component.getData());

            for (int flips = 0; flips < 8; ++flips)
                bytes[random.nextInt ({ 8, (int) component.getSize() })] ^= (juce::uint8) random.nextInt ({ 1, 256 });
        }

        const auto before = parameterValues (*plugin);
        // Only the component part of the good state is replaced; the rest of goodState is kept.
        kol::host::restoreState (*plugin, kol::host::withComponentState (goodState, component));
        ASSERT_TRUE (allFinite (processed (*plugin))) << "round " << round;

        // Only rounds of random bytes must leave the parameters as they were; a damaged real state
        // may still load partly.
        if (round % 2 == 0)
        {
            EXPECT_EQ (parameterValues (*plugin), before) << "random bytes changed the state in round " << round;
        }
    }

    // Whatever the damaged states did, a good state still restores exactly.
    kol::host::restoreState (*plugin, goodState);
    EXPECT_EQ (parameterValues (*plugin), parameterValues (*source));
}
