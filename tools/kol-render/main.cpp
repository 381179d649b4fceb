// kol-render: a headless host. Loads the KOL VST3 as a DAW would, applies parameter settings,
// processes a WAV file (or a built-in drum-and-bass signal) and writes the result.

#include "EditorPng.h"
#include "HostedPlugin.h"
#include "TestSignal.h"

#include "processor/KolAudioProcessor.h"
#include "state/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
// Command-line settings, holding the defaults used when an option is absent.
struct Options
{
    juce::File plugin = kol::host::defaultBundle();
    juce::File input;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("kol-render-out.wav");
    juce::String preset;
    // Maps each parameter id to the text typed for it.
    juce::StringPairArray settings;
    // Keeps the ids in the order they were first given, so settings are applied in that order.
    juce::StringArray settingOrder;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double seconds = 6.0;
    // A non-empty file here switches the run to writing an editor snapshot instead of audio.
    juce::File editorPng;
    int editorScale = 100;
};

void printUsage()
{
    std::cout << "usage: kol-render [--plugin KOL.vst3] [--in input.wav] [--out output.wav]\n"
                 "                  [--preset NAME] [--set id=value]... [--rate Hz] [--block N] [--seconds S]\n"
                 "       kol-render --editor-png FILE [--scale 75|100|150|200] [--preset NAME] [--set id=value]...\n"
                 "Without --in a built-in signal of drum hits and a bass line is processed.\n"
                 "Values are given as a host would type them, e.g. --set kolDriveDb=24 --set limiterButton=Aggro\n"
                 "A preset is named as in the preset browser, e.g. --preset \"Factory/Kick Click\"; --set values apply after it.\n"
                 "--editor-png writes what the editor shows, after the preset and settings, as a PNG instead of rendering audio.\n";
}

// A plain decimal number within minimum..maximum (whole when asked); anything else is refused with a note.
template <typename Number>
bool readNumber (const juce::String& option, const juce::String& text, double minimum, double maximum, bool whole, Number& result)
{
    // The sign may appear once, at the start; the rest must be digits, plus one dot when a
    // fraction is allowed. So "-.5" is read as −0.5, while "1e3", "+", "1.2.3" and, for whole
    // numbers, "12.0" are refused.
    const auto trimmed = text.trim();
    const auto value = trimmed.getDoubleValue();
    const auto digits = trimmed.startsWithChar ('+') || trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;
    const auto isNumber = digits.containsAnyOf ("0123456789")
                       && digits.containsOnly (whole ? "0123456789" : "0123456789.")
                       && digits.indexOfChar ('.') == digits.lastIndexOfChar ('.');

    if (! isNumber || value < minimum || value > maximum || (whole && value != std::floor (value)))
    {
        std::cerr << option << " takes " << (whole ? "a whole number" : "a number") << " from "
                  << juce::String (minimum) << " to " << juce::String (maximum) << ", not \"" << text << "\"\n";
        return false;
    }

    // The cast comes after the range check, so the value fits the target type.
    result = (Number) value;
    return true;
}

bool parseOptions (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();

        // Returning false makes main print the usage text, and main exits with status 0 for help.
        if (arg == "--help" || arg == "-h")
            return false;
        // Every remaining option takes a value, so an option given last is an error.
        if (! hasValue)
        {
            std::cerr << "missing value after " << arg << "\n";
            return false;
        }

        // The value is consumed here, so the loop resumes at the next option.
        const auto value = args[++i];

        if (arg == "--plugin") options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--in") options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--out") options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--preset") options.preset = value;
        else if (arg == "--editor-png") options.editorPng = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--scale")
        {
            // 120 passes the range check but is refused here, because only the four listed scales
            // are accepted.
            if (! readNumber (arg, value, 75.0, 200.0, true, options.editorScale) || ! kol::render::isEditorScale (options.editorScale))
            {
                std::cerr << "--scale takes 75, 100, 150 or 200\n";
                return false;
            }
        }
        else if (arg == "--rate") { if (! readNumber (arg, value, 8000.0, 384000.0, false, options.sampleRate)) return false; }
        else if (arg == "--block") { if (! readNumber (arg, value, 16.0, 8192.0, true, options.blockSize)) return false; }
        else if (arg == "--seconds") { if (! readNumber (arg, value, 0.1, 600.0, false, options.seconds)) return false; }
        else if (arg == "--set" && value.containsChar ('='))
        {
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            // A repeated id overwrites its value but keeps its first position; only the id is
            // trimmed, and the value stays as typed.
            options.settings.set (id, value.fromFirstOccurrenceOf ("=", false, false));
            options.settingOrder.addIfNotAlreadyThere (id);
        }
        else
        {
            std::cerr << "unknown option " << arg << " " << value << "\n";
            return false;
        }
    }

    return true;
}

// Reads the first one or two channels of an audio file. Returns an error text, empty on success.
juce::String readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    if (! file.existsAsFile())
        return file.isDirectory() ? "it is a folder" : "no such file";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->numChannels == 0)
        return "not a readable audio file";

    // The negated comparison also refuses a sample rate that is NaN.
    if (! (reader->sampleRate >= 8000.0))
        return "its sample rate of " + juce::String (reader->sampleRate) + " Hz is below the plug-in's lowest, 8000 Hz";

    if (reader->lengthInSamples <= 0)
        return "the file holds no samples";

    // Capping the length at 2^28 samples (about 93 minutes at 48 kHz) keeps the cast to int in
    // range.
    if (reader->lengthInSamples > (1 << 28))
        return "the file is too long";

    // A mono file stays mono; a file with more channels gives only its first two.
    const auto channels = (int) juce::jmin (2u, reader->numChannels);

    if ((int) reader->numChannels > channels)
        std::cout << "Using the first " << channels << " of the file's " << (int) reader->numChannels << " channels\n";

    buffer.setSize (channels, (int) reader->lengthInSamples);
    // The right channel is read only when the buffer has two channels.
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, channels > 1);
    sampleRate = reader->sampleRate;
    return {};
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // Deleting the file first makes the WAV replace the old content instead of being appended to
    // it.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));

    if (writer == nullptr)
        return false;

    // On success the writer owns the stream and deletes it, so the pointer must let go. On failure
    // the pointer still owns the stream and frees it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// JUCE's VST3 hosting takes a state as a "VST3PluginState" document whose "IComponent" child holds
// the plug-in's own state data in base64.
juce::MemoryBlock asHostedVst3State (const juce::MemoryBlock& processorState)
{
    juce::XmlElement document ("VST3PluginState");
    document.createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());

    juce::MemoryBlock hostedState;
    juce::AudioProcessor::copyXmlToBinary (document, hostedState);
    return hostedState;
}

// Loads the preset into an instance of the plug-in's own processor through its preset manager, as
// the editor does, and restores that instance's state into the hosted plug-in.
bool applyPreset (juce::AudioPluginInstance& plugin, const juce::String& presetId)
{
    // A local processor is used only to load the preset; its serialised state is then handed to
    // the hosted plug-in.
    KolAudioProcessor processor;
    auto& presets = *processor.getPresetManager();
    const auto file = presets.resolvePresetId (presetId);

    if (! file.existsAsFile() || ! presets.loadPresetFile (file))
        return false;

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    kol::host::restoreState (plugin, asHostedVst3State (state));
    return true;
}

// Peak and RMS over the finite samples; non-finite ones are counted and named.
void printLevels (const char* label, const juce::AudioBuffer<float>& buffer)
{
    // Silence reports −120 dBFS through the floor given to gainToDecibels; a peak of 0.5 reports
    // −6.02 dBFS.
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 finiteSamples = 0, nonFiniteSamples = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = samples[i];

            if (! std::isfinite (sample))
            {
                ++nonFiniteSamples;
                continue;
            }

            peak = juce::jmax (peak, std::abs (sample));
            sumOfSquares += (double) sample * sample;
            ++finiteSamples;
        }
    }

    // Dividing by at least 1 keeps a buffer with no finite samples from dividing by zero.
    const auto rms = std::sqrt (sumOfSquares / (double) juce::jmax ((juce::int64) 1, finiteSamples));
    std::cout << label << ": peak " << juce::String (juce::Decibels::gainToDecibels (peak, -120.0f), 2)
              << " dBFS, RMS " << juce::String (juce::Decibels::gainToDecibels ((float) rms, -120.0f), 2) << " dBFS";

    if (nonFiniteSamples > 0)
        std::cout << " (" << nonFiniteSamples << " non-finite samples left out)";

    std::cout << "\n";
}

// Reads or builds the audio, loads the plug-in with that audio's channel count, and applies the
// preset, then each setting. It then processes the audio in place, in blocks, and writes it as
// WAV. Any failure returns 1.
int run (const Options& options)
{
    juce::AudioBuffer<float> audio;
    // When a file is read, its own sample rate replaces --rate, so --rate and --seconds affect
    // only the built-in signal.
    auto sampleRate = options.sampleRate;

    if (options.input != juce::File())
    {
        if (const auto problem = readWav (options.input, audio, sampleRate); problem.isNotEmpty())
        {
            std::cerr << "cannot read " << options.input.getFullPathName() << ": " << problem << "\n";
            return 1;
        }
    }
    else
    {
        audio = kol::render::makeTestSignal (sampleRate, options.seconds);
    }

    juce::String error;
    auto plugin = kol::host::loadVst3 (options.plugin, sampleRate, options.blockSize, audio.getNumChannels(), error);

    if (plugin == nullptr)
    {
        std::cerr << "cannot load " << options.plugin.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    std::cout << "Loaded " << plugin->getName() << " (" << options.plugin.getFullPathName() << ")\n";

    if (options.preset.isNotEmpty())
    {
        if (! applyPreset (*plugin, options.preset))
        {
            std::cerr << "cannot load preset " << options.preset << "\n";
            return 1;
        }

        // Lists every parameter's value after the preset, so the effect of the preset can be
        // checked.
        std::cout << "  Preset " << options.preset << ":";

        for (auto* parameter : plugin->getParameters())
            std::cout << " " << parameter->getName (64) << " " << parameter->getCurrentValueAsText() << ";";

        std::cout << "\n";
    }

    // Settings come after the preset, so they override it.
    for (const auto& id : options.settingOrder)
    {
        if (! kol::host::setParameterFromText (*plugin, id, options.settings[id]))
        {
            std::cerr << "unknown parameter " << id << "\n";
            return 1;
        }

        auto* parameter = kol::host::findParameter (*plugin, id);
        std::cout << "  " << parameter->getName (64) << " = " << parameter->getCurrentValueAsText() << "\n";
    }

    printLevels ("Input ", audio);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Only the processing is timed; reading, loading and writing are left out of the real-time
    // ratio.
    kol::host::processInBlocks (*plugin, audio, options.blockSize);
    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) * 0.001;

    printLevels ("Output", audio);

    const auto audioSeconds = audio.getNumSamples() / sampleRate;
    std::cout << "Processed " << juce::String (audioSeconds, 2) << " s of audio in "
              << juce::String (elapsedSeconds * 1000.0, 1) << " ms: "
              << juce::String (audioSeconds / juce::jmax (elapsedSeconds, 1.0e-9), 0) << "x real time\n";

    plugin->releaseResources();

    if (! writeWav (options.output, audio, sampleRate))
    {
        std::cerr << "cannot write " << options.output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << options.output.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    // Arguments are read as UTF-8, so preset names with other characters survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    Options options;
    if (! parseOptions (args, options))
    {
        printUsage();
        // Help exits 0; any parse error exits 2.
        return args.contains ("--help") || args.contains ("-h") ? 0 : 2;
    }

    // In snapshot mode the plug-in bundle, input, output, rate, block and seconds options are
    // ignored.
    if (options.editorPng != juce::File())
        return kol::render::writeEditorPng ({ options.editorPng, options.editorScale, options.preset,
                                              options.settings, options.settingOrder });

    return run (options);
}
