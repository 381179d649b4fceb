// kol_hosted_run: loads the built KOL.vst3 through JUCE's VST3 hosting and processes a stereo signal
// in host-sized blocks, for an instruction count under callgrind (benchmarks/count-instructions.sh).
//
//   kol_hosted_run [--automate] [--seconds S] [--rate Hz] [--block N] [--plugin KOL.vst3]
//
// With --automate the drive moves a little before every block, as host automation does, so the
// plug-in never leaves its per-sample path.

#include "HostedPlugin.h"

#include <cmath>
#include <iostream>

namespace
{
struct Options
{
    juce::File plugin = kol::host::defaultBundle();
    double sampleRate = 48000.0;
    double seconds = 5.0;
    int blockSize = 128;
    bool automate = false;
};

bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--automate")
        {
            options.automate = true;
            continue;
        }

        if (i + 1 >= args.size())
            return false;

        const auto value = args[++i];

        if (arg == "--seconds") options.seconds = value.getDoubleValue();
        else if (arg == "--rate") options.sampleRate = value.getDoubleValue();
        else if (arg == "--block") options.blockSize = value.getIntValue();
        else if (arg == "--plugin") options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else return false;
    }

    return options.seconds > 0.0 && options.sampleRate >= 8000.0 && options.blockSize > 0;
}

// Two sines and a little noise per channel, at about -6 dBFS.
juce::AudioBuffer<float> makeMusic (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (float) i;
            buffer.setSample (c, i, 0.5f * (0.5f * std::sin (0.013f * t * (float) (c + 1)) + 0.3f * std::sin (0.17f * t)
                                            + 0.2f * (random.nextFloat() * 2.0f - 1.0f)));
        }

    return buffer;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    Options options;
    if (! parse (args, options))
    {
        std::cerr << "usage: kol_hosted_run [--automate] [--seconds S] [--rate Hz] [--block N] [--plugin KOL.vst3]\n";
        return 2;
    }

    juce::String error;
    auto plugin = kol::host::loadVst3 (options.plugin, options.sampleRate, options.blockSize, 2, error);

    if (plugin == nullptr)
    {
        std::cerr << "cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    auto* drive = kol::host::findParameter (*plugin, "kolDriveDb");
    const auto numSamples = (int) std::lround (options.sampleRate * options.seconds);
    auto audio = makeMusic (numSamples);
    juce::MidiBuffer midi;
    int block = 0;

    for (int start = 0; start < numSamples; start += options.blockSize, ++block)
    {
        if (options.automate && drive != nullptr)
        {
            // A slow triangle over the whole range, a new value every block.
            const auto phase = std::fmod ((float) block / 400.0f, 2.0f);
            drive->setValueNotifyingHost (phase < 1.0f ? phase : 2.0f - phase);
        }

        const auto length = juce::jmin (options.blockSize, numSamples - start);
        juce::AudioBuffer<float> slice (audio.getArrayOfWritePointers(), 2, start, length);
        plugin->processBlock (slice, midi);
        midi.clear();
    }

    plugin->releaseResources();
    std::cout << "Processed " << numSamples << " stereo frames in blocks of " << options.blockSize
              << (options.automate ? ", drive automated\n" : ", steady\n");
    return 0;
}
