/*
 * Checks the meter maths and how the processor drives it: the decibel-to-position curve, the
 * per-block release coefficient, instant attack with exponential release, the idle timer that lets
 * meters fall when no blocks arrive, and the audio-active flag. The processor tests run real
 * blocks through a prepared KolAudioProcessor and read its private peak levels and clock times
 * through Access.
 */
#include "processor/dsp/MeterBallistics.h"
#include "support/AudioEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace kol::test;

TEST (Meter, DecibelCurveReferencePoints)
{
    // Reference points of the position curve: -80 dB and below read 0, -24 dB sits at the middle,
    // 0 dB at the top, and anything louder is clamped to 1.
    const std::pair<float, float> points[] { { -140.0f, 0.0f },     { -80.0f, 0.0f },  { -60.0f, 0.178571f },
                                             { -30.0f, 0.446429f }, { -24.0f, 0.5f },  { -18.0f, 0.625f },
                                             { -6.0f, 0.875f },     { 0.0f, 1.0f },    { 12.0f, 1.0f } };

    for (const auto& [decibels, position] : points)
        EXPECT_NEAR (kol::dsp::dbToMeterPosition (decibels), position, 1.0e-6f) << decibels;

    // NaN reads as the bottom of the scale; 1e-7 is -140 dB, so it reads 0 as well.
    EXPECT_EQ (kol::dsp::dbToMeterPosition (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (kol::dsp::levelToMeterPosition (1.0e-7f), 0.0f);
    EXPECT_EQ (kol::dsp::levelToMeterPosition (0.0f), 0.0f);
    EXPECT_EQ (kol::dsp::levelToMeterPosition (1.0f), 1.0f);
}

TEST (Meter, ReleaseCoefficientAndBallistics)
{
    // Coefficient for one 512-sample block at 44100 Hz.
    const auto coefficient = kol::dsp::computeMeterReleaseCoefficient (44100.0, 512);
    EXPECT_NEAR (coefficient, 0.89039f, 1.0e-5f);
    // A one-hertz rate or a zero block size gives 1, so the level then does not fall at all.
    EXPECT_EQ (kol::dsp::computeMeterReleaseCoefficient (1.0, 512), 1.0f);
    EXPECT_EQ (kol::dsp::computeMeterReleaseCoefficient (44100.0, 0), 1.0f);

    float level = 0.0f, position = 0.0f;
    // Attack is instant: a peak above the held level replaces it, and the position follows at
    // once.
    kol::dsp::updateMeterLevel (level, position, 1.0f, coefficient);
    EXPECT_EQ (level, 1.0f);
    EXPECT_EQ (position, 1.0f);

    // With no new peak the level is multiplied by the coefficient; 0.89039 is about -1.01 dB,
    // which on the line from -6 dB at 0.875 to 0 dB at 1 gives 0.97899.
    kol::dsp::updateMeterLevel (level, position, 0.0f, coefficient);
    EXPECT_NEAR (level, 0.89039f, 1.0e-5f);
    EXPECT_NEAR (position, 0.97899f, 1.0e-5f);

    // NaN, negative and infinite peaks are all ignored: the level only decays, from 0.5 to 0.5
    // times the coefficient.
    for (const auto peak : { std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity() })
    {
        auto l = 0.5f, p = 0.0f;
        kol::dsp::updateMeterLevel (l, p, peak, coefficient);
        EXPECT_NEAR (l, 0.5f * coefficient, 1.0e-7f) << peak;
    }
}

TEST (Meter, ProcessorMetersAttackAtOnceAndReleaseWithTheBlock)
{
    KolAudioProcessor processor;
    // With globalMix at 0 the full-scale click makes the output meter read exactly 1 along with
    // the input.
    setPlainValue (processor, "globalMix", 0);
    prepareProcessor (processor, 2, 44100.0, 512);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> fullScale (2, 512);
    fullScale.clear();
    // One full-scale sample in an otherwise silent block is enough for both meters to reach 1.
    fullScale.setSample (0, 10, 1.0f);
    processor.processBlock (fullScale, midi);
    EXPECT_EQ (processor.getInputMeterLevel(), 1.0f);
    EXPECT_EQ (processor.getOutputMeterLevel(), 1.0f);
    EXPECT_TRUE (processor.isAudioActive());

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    // A silent block applies one release step, giving the same numbers as the direct
    // updateMeterLevel call above.
    processor.processBlock (silence, midi);
    EXPECT_NEAR (Access::inputPeakLevel (processor), 0.89039f, 1.0e-5f);
    EXPECT_NEAR (processor.getInputMeterLevel(), 0.97899f, 1.0e-5f);
}

TEST (Meter, IdleTimerLetsTheMetersFallAndClearsTheAudioFlag)
{
    KolAudioProcessor processor;
    setPlainValue (processor, "globalMix", 0);
    prepareProcessor (processor, 2, 44100.0, 512);
    juce::MidiBuffer midi;

    auto loud = makeSignal (2, 512, 1.0f);
    processor.processBlock (loud, midi);
    const auto level = Access::inputPeakLevel (processor);
    const auto position = processor.getInputMeterLevel();

    // Blocks still arriving: nothing moves.
    processor.decayIdleMeters();
    EXPECT_EQ (Access::inputPeakLevel (processor), level);
    EXPECT_TRUE (processor.isAudioActive());

    // 60 ms since the last block, 16 ms since the last tick: one step of exp(-16/150).
    const auto now = kol::dsp::meterClockSeconds();
    Access::setLastAudioBlockTime (processor, now - 0.06);
    Access::setLastMeterDecayTime (processor, now - 0.016);
    processor.decayIdleMeters();
    // The tolerance covers the small gap between reading the clock here and inside
    // decayIdleMeters.
    EXPECT_NEAR (Access::inputPeakLevel (processor) / level, std::exp (-0.016 / 0.15), 2.0e-3);
    EXPECT_LT (processor.getInputMeterLevel(), position);
    EXPECT_TRUE (processor.isAudioActive());

    // After 200 ms the audio flag drops; the levels snap to 0 once below 1e-5.
    Access::setLastAudioBlockTime (processor, now - 0.3);
    // Each tick pretends 150 ms have passed since the last one, about a factor of exp(-1), so the
    // level falls under 1e-5 within a dozen ticks; the clock is read anew per tick so the elapsed
    // time stays 150 ms, and the 200-tick cap stops the loop if the level never reaches 0.
    for (int tick = 0; tick < 200 && Access::inputPeakLevel (processor) > 0.0f; ++tick)
    {
        Access::setLastMeterDecayTime (processor, kol::dsp::meterClockSeconds() - 0.15);
        processor.decayIdleMeters();
    }

    EXPECT_FALSE (processor.isAudioActive());
    EXPECT_EQ (Access::inputPeakLevel (processor), 0.0f);
    EXPECT_EQ (Access::outputPeakLevel (processor), 0.0f);
    EXPECT_EQ (processor.getInputMeterLevel(), 0.0f);
    EXPECT_EQ (processor.getOutputMeterLevel(), 0.0f);
}

namespace
{
// Play head that reports only whether the transport is playing; every other position field is left
// unset.
class FixedPlayHead final : public juce::AudioPlayHead
{
public:
    explicit FixedPlayHead (bool isPlaying) : playing (isPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

private:
    bool playing;
};
} // namespace

TEST (Meter, AudioFlagFollowsTheTransport)
{
    KolAudioProcessor processor;
    prepareProcessor (processor, 2, 44100.0, 256);
    juce::MidiBuffer midi;

    FixedPlayHead stopped (false), playing (true);
    auto buffer = makeSignal (2, 256);

    // A stopped transport keeps the audio flag down while the input meter still moves.
    processor.setPlayHead (&stopped);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.isAudioActive());
    EXPECT_GT (processor.getInputMeterLevel(), 0.0f);

    processor.setPlayHead (&playing);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.isAudioActive());

    // Without a play head the flag is raised, as when playing.
    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.isAudioActive());
}
