// The editor's 16 ms timer work with no audio and no interaction: what an open, idle window costs.

#include "editor/KolAudioProcessorEditor.h"
#include "processor/KolAudioProcessor.h"
#include "ui/controls/AnimationClock.h"

#include <benchmark/benchmark.h>

namespace
{
juce::uint32 virtualNow = 1000000;
juce::uint32 readVirtualNow() { return virtualNow; }

// Every call is a full tick: the clock moves 16 ms, so the meter step and the bus-layout check run too.
void EditorIdleTick (benchmark::State& state)
{
    KolAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    orlenk::ui::setClockSource (&readVirtualNow);

    {
        KolAudioProcessorEditor editor (processor);
        editor.setVisible (true);

        // Bypassed or not: a held dim must cost nothing per tick.
        processor.getParameterTree().getParameter ("bypassOn")->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);

        for (int i = 0; i < 40; ++i)
        {
            virtualNow += 16;
            editor.timerCallback();
        }

        for (auto _ : state)
        {
            virtualNow += 16;
            editor.timerCallback();
        }
    }

    orlenk::ui::setClockSource (nullptr);
    processor.releaseResources();
}
} // namespace

BENCHMARK (EditorIdleTick)->ArgName ("bypassed")->Arg (0)->Arg (1);
