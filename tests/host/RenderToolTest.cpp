// Runs the kol-render command-line host the way a user does, with odd files and option values.

#if defined (KOL_RENDER_EXECUTABLE)

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct RenderResult
{
    int exitCode = -1;
    juce::String output;
};

// Runs kol-render with the given arguments and gathers its stdout and stderr into one string. If
// the process cannot start, exitCode stays -1, which no case expects, so the test fails with empty
// output. The output is read before the wait, and the wait is capped at 60 seconds before the exit
// code is taken.
RenderResult runRender (const juce::StringArray& arguments)
{
    juce::StringArray command { KOL_RENDER_EXECUTABLE };
    command.addArray (arguments);

    juce::ChildProcess process;
    RenderResult result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

// Writes a 16-bit WAV holding a 0.25-amplitude sine that is the same on every channel. Zero
// samples give a file with a header and no audio.
void writeWav (const juce::File& file, int channels, double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) i));

    // JUCE's file output stream appends to an existing file, so the old file is removed first to
    // start from empty.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Once the writer exists it owns the stream and deletes it, so the unique_ptr must let go. If
    // the writer could not be made, the ASSERT returns first and the unique_ptr deletes the
    // stream. The writer's destructor at the end of the function completes the file.
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
}

// A mono 32-bit float WAV whose samples repeat NaN, +inf, -inf, 0.5.
void writeNonFiniteWav (const juce::File& file)
{
    juce::MemoryOutputStream data;
    // 100 rounds of four samples make 400 samples, 300 of them non-finite. That is the count the
    // tool must report for this file.
    for (int i = 0; i < 100; ++i)
        for (auto sample : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 0.5f })
            data.writeFloat (sample);

    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    // The RIFF size counts everything after this field: the 4-byte WAVE tag, the 8-byte fmt chunk
    // header, its 16-byte body, the 8-byte data chunk header and 1600 bytes of samples, giving
    // 1636.
    wav.writeInt (4 + 8 + 16 + 8 + (int) data.getDataSize());
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    // In the WAV standard, format tag 3 is IEEE float. The file has one channel at 48000 Hz, 48000
    // × 4 bytes per second, and 4-byte frames of 32 bits.
    wav.writeShort (3);
    wav.writeShort (1);
    wav.writeInt (48000);
    wav.writeInt (48000 * 4);
    wav.writeShort (4);
    wav.writeShort (32);
    wav.write ("data", 4);
    wav.writeInt ((int) data.getDataSize());
    wav << data.getMemoryBlock();
    ASSERT_TRUE (file.replaceWithData (wav.getData(), wav.getDataSize()));
}

class RenderTool : public ::testing::Test
{
protected:
    // The temporary file only supplies a unique path. folder is declared after it so that it is
    // initialised from it, and SetUp makes that path a directory that TearDown removes along with
    // every render.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
};

TEST_F (RenderTool, OddFilesAreProcessedOrRefusedWithAReason)
{
    writeWav (folder.getChildFile ("mono.wav"), 1, 48000.0, 4800);
    writeWav (folder.getChildFile ("96k.wav"), 2, 96000.0, 9600);
    writeWav (folder.getChildFile ("one.wav"), 2, 48000.0, 1);
    writeWav (folder.getChildFile ("six.wav"), 6, 48000.0, 4800);
    writeWav (folder.getChildFile ("4k.wav"), 2, 4000.0, 400);
    writeWav (folder.getChildFile ("silent-length.wav"), 2, 48000.0, 0);
    writeNonFiniteWav (folder.getChildFile ("nonfinite.wav"));
    // empty.wav has zero bytes and garbage.wav holds a RIFF tag followed by text. missing.wav is
    // never written, which gives the no-such-file case.
    folder.getChildFile ("empty.wav").create();
    folder.getChildFile ("garbage.wav").replaceWithText ("RIFF....WAVEnot audio at all");

    struct Case
    {
        const char* input;
        int exitCode;
        const char* message;
    };
    // Exit code 0 means a file was written and 1 means an input was refused with a reason. Each
    // message is matched as a substring of the combined output.
    const Case cases[] {
        { "mono.wav", 0, "Wrote" },
        { "96k.wav", 0, "Wrote" },
        { "one.wav", 0, "Wrote" },
        { "six.wav", 0, "Using the first 2 of the file's 6 channels" },
        { "nonfinite.wav", 0, "(300 non-finite samples left out)" },
        { "silent-length.wav", 1, "the file holds no samples" },
        { "4k.wav", 1, "its sample rate of 4000 Hz is below the plug-in's lowest, 8000 Hz" },
        { "empty.wav", 1, "not a readable audio file" },
        { "garbage.wav", 1, "not a readable audio file" },
        { "missing.wav", 1, "no such file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        const auto output = folder.getChildFile (juce::String ("out-") + c.input);
        const auto result = runRender ({ "--in", path (c.input), "--out", output.getFullPathName() });
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // A refused input must leave no output file behind, and every accepted one must produce
        // one.
        EXPECT_EQ (output.existsAsFile(), c.exitCode == 0);
    }

    // The plug-in replaced the non-finite samples: only the input line names them.
    const auto result = runRender ({ "--in", path ("nonfinite.wav"), "--out", path ("again.wav") });
    // indexOf and lastIndexOf agree only when the phrase occurs at most once, so a second report
    // of non-finite samples in the output fails here.
    EXPECT_EQ (result.output.indexOf ("non-finite"), result.output.lastIndexOf ("non-finite")) << result.output;
}

TEST_F (RenderTool, BadOptionValuesAreRefusedInsteadOfBentIntoRange)
{
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 2 marks an option value refused before rendering. 16 and 8192 pass while 0 and
    // 8193 fail, so both ends of the block range are inclusive. The short --seconds keeps the
    // successful renders quick.
    const Case cases[] {
        { { "--block", "0" }, 2, "--block takes a whole number from 16 to 8192, not \"0\"" },
        { { "--block", "abc" }, 2, "--block takes a whole number" },
        { { "--block", "16.5" }, 2, "--block takes a whole number" },
        { { "--block", "8193" }, 2, "--block takes a whole number" },
        { { "--rate", "0" }, 2, "--rate takes a number from 8000 to 384000" },
        { { "--seconds", "-5" }, 2, "--seconds takes a number from 0.1 to 600" },
        { { "--seconds", "1-2" }, 2, "--seconds takes a number" },
        { { "--seconds", "1.2.3" }, 2, "--seconds takes a number" },
        { { "--block", "16", "--seconds", "0.2" }, 0, "Wrote" },
        { { "--block", "8192", "--seconds", "0.2" }, 0, "Wrote" },
        { { "--preset", "No Such Preset", "--seconds", "0.2" }, 1, "cannot load preset No Such Preset" },
        { { "--set", "noSuchParameter=1", "--seconds", "0.2" }, 1, "unknown parameter noSuchParameter" },
        { { "--plugin", "/no/such/KOL.vst3", "--seconds", "0.2" }, 1, "No VST3 plug-in found" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        auto arguments = c.arguments;
        arguments.addArray ({ "--out", path ("out.wav") });
        const auto result = runRender (arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    }
}
TEST_F (RenderTool, EditorPngShowsTheEditorAtEachScaleAfterPresetAndSettings)
{
    struct Case
    {
        const char* scale;
        int width, height;
    };

    // At a scale of 100 the editor is 512 by 528, and the other scales multiply both sides: 75
    // gives 384 by 396 and 200 gives 1024 by 1056.
    const Case cases[] { { "75", 384, 396 }, { "100", 512, 528 }, { "150", 768, 792 }, { "200", 1024, 1056 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto result = runRender ({ "--editor-png", path ("editor.png"), "--scale", c.scale,
                                         "--preset", "Factory/Kick Click" });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto image = juce::ImageFileFormat::loadFrom (juce::File (path ("editor.png")));
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    // Bypass set on the command line dims the pedal area below the top bar.
    const auto plain = runRender ({ "--editor-png", path ("plain.png") });
    const auto bypassed = runRender ({ "--editor-png", path ("bypassed.png"), "--set", "bypassOn=On" });
    ASSERT_EQ (plain.exitCode, 0) << plain.output;
    ASSERT_EQ (bypassed.exitCode, 0) << bypassed.output;
    const auto before = juce::ImageFileFormat::loadFrom (juce::File (path ("plain.png")));
    const auto after = juce::ImageFileFormat::loadFrom (juce::File (path ("bypassed.png")));
    // Pixel (256, 440) in the pedal area must fall below half its plain brightness when bypassed,
    // while (256, 30) in the top bar must stay identical.
    EXPECT_LT (after.getPixelAt (256, 440).getBrightness(), before.getPixelAt (256, 440).getBrightness() * 0.5f);
    EXPECT_EQ (after.getPixelAt (256, 30), before.getPixelAt (256, 30));

    // 120 is refused just like 0 and text, so only the four listed values are accepted.
    for (const auto& wrong : { "120", "0", "abc" })
    {
        const auto refused = runRender ({ "--editor-png", path ("x.png"), "--scale", wrong });
        EXPECT_EQ (refused.exitCode, 2) << refused.output;
        EXPECT_TRUE (refused.output.contains ("--scale takes 75, 100, 150 or 200")) << refused.output;
    }
}
} // namespace

#endif
