/*
 * Meter decay, deferred notification and preset bookkeeping for the processor, run off the audio
 * thread and sharing state with it only through atomics. The timer tick watches how long ago
 * lastAudioBlockTime was stamped: once blocks stop arriving it marks audio inactive and lets the
 * peak and meter levels fall towards zero. handleAsyncUpdate consumes two flags, so several
 * requests raised before it runs lead to one slot update and one change message. A loaded preset
 * names the active slot, captures its baseline, then marks slot state as changed.
 */
#include "processor/KolAudioProcessor.h"

#include "processor/dsp/MeterBallistics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double audioStoppedAfterSeconds = 0.2;
constexpr double metersIdleAfterSeconds = 0.05;
constexpr double idleDecayTimeConstant = 0.15;
constexpr double firstDecayStepSeconds = 1.0 / 60.0;
constexpr float silentLevel = 1.0e-5f;
} // namespace

void KolAudioProcessor::timerCallback()
{
    decayIdleMeters();
}

void KolAudioProcessor::decayIdleMeters()
{
    const auto now = kol::dsp::meterClockSeconds();
    const auto gap = now - lastAudioBlockTime.load (std::memory_order_relaxed);

    if (gap >= audioStoppedAfterSeconds)
        audioActive.store (false, std::memory_order_relaxed);

    // While blocks still arrive, the decay clock is kept at now, so the first idle step measures
    // from here and not from a stale time.
    if (gap < metersIdleAfterSeconds)
    {
        lastMeterDecayTime.store (now, std::memory_order_relaxed);
        return;
    }

    const auto lastDecay = lastMeterDecayTime.load (std::memory_order_relaxed);
    // A decay time of 0 means no step has run yet; the first step then assumes one 60 Hz tick.
    const auto dt = lastDecay > 0.0 ? now - lastDecay : firstDecayStepSeconds;
    lastMeterDecayTime.store (now, std::memory_order_relaxed);

    // At dt = 1/60 s, k = exp(-0.111) ≈ 0.895. The clamp keeps k at exp(-1) ≈ 0.37 or above after
    // a long stall, and at 1 for a negative dt.
    const auto k = (float) std::exp (-std::clamp (dt, 0.0, idleDecayTimeConstant) / idleDecayTimeConstant);
    const auto inputLevel = k * inputPeakLevel.load (std::memory_order_relaxed);
    const auto outputLevel = k * outputPeakLevel.load (std::memory_order_relaxed);

    // Below 1e-5 (-100 dB) on both sides, every level snaps to exactly zero instead of decaying
    // for ever.
    if (inputLevel < silentLevel && outputLevel < silentLevel)
    {
        for (auto* member : { &inputPeakLevel, &outputPeakLevel, &inputMeterLevel, &outputMeterLevel })
            member->store (0.0f, std::memory_order_relaxed);

        return;
    }

    inputPeakLevel.store (inputLevel, std::memory_order_relaxed);
    outputPeakLevel.store (outputLevel, std::memory_order_relaxed);
    inputMeterLevel.store (kol::dsp::levelToMeterPosition (inputLevel), std::memory_order_relaxed);
    outputMeterLevel.store (kol::dsp::levelToMeterPosition (outputLevel), std::memory_order_relaxed);
}

void KolAudioProcessor::handleAsyncUpdate()
{
    // exchange clears each flag before acting, so a flag set again during handling survives for
    // the next call.
    if (compareParametersChanged.exchange (false))
        updateSlotDirtyMask (getActiveSlot());

    if (slotStateChanged.exchange (false))
        sendChangeMessage();
}

void KolAudioProcessor::presetLoaded (const juce::String& presetId)
{
    const auto activeSlot = getActiveSlot();
    setSlotPresetName (activeSlot, presetId);
    captureSlotBaseline (activeSlot);
    markSlotStateChanged();
}
