#include "files/AudioFileInput.h"
#include "files/AudioFileOutput.h"
#include "RenderTestSupport.h"
#include "support/AudioComparison.h"

using namespace RenderTestSupport;
using AudioComparison::largestDifference;

namespace
{
    juce::AudioBuffer<float> readAll (AudioFileInput& input)
    {
        juce::AudioBuffer<float> buffer (input.getNumChannels(), (int) input.getLengthInSamples());
        input.read (buffer, buffer.getNumSamples());
        return buffer;
    }
}

TEST (AudioFileOutput, WritesWavAtTheRequestedResolution)
{
    struct Case { int bits; bool floatingPoint; float tolerance; };

    for (const auto& test : { Case { 24, false, 1.0f / (1 << 23) }, Case { 32, true, 0.0f } })
    {
        SCOPED_TRACE (std::to_string (test.bits) + " bits");
        ScratchFolder scratch;
        const auto original = noise (2, 3000, 0.9f, test.bits);
        juce::String error;

        AudioFileOutput output (scratch.file ("out.wav"));
        ASSERT_TRUE (output.open (44100.0, 2, test.bits, error)) << error;
        ASSERT_TRUE (output.write (original, 0, 1000));
        ASSERT_TRUE (output.write (original, 1000, 2000));
        ASSERT_TRUE (output.commit (error)) << error;

        EXPECT_EQ (scratch.fileNames(), juce::StringArray { "out.wav" });
        const auto written = readWav (scratch.file ("out.wav"));
        EXPECT_EQ (written.sampleRate, 44100.0);
        EXPECT_EQ (written.bitsPerSample, test.bits);
        EXPECT_EQ (written.floatingPoint, test.floatingPoint);
        ASSERT_EQ (written.samples.getNumSamples(), 3000);
        EXPECT_LE (largestDifference (written.samples, original), test.tolerance);
    }
}

TEST (AudioFileOutput, NothingAppearsUnderTheTargetNameUntilCommitAndNothingStaysWithout)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("out.wav");
    const auto samples = noise (1, 100, 0.5f, 1);
    juce::String error;

    {
        AudioFileOutput output (target);
        ASSERT_TRUE (output.open (48000.0, 1, 24, error)) << error;
        ASSERT_TRUE (output.write (samples, 0, 100));
        EXPECT_FALSE (target.exists());
        EXPECT_EQ (scratch.fileNames().size(), 1);
    }

    EXPECT_TRUE (scratch.fileNames().isEmpty());
}

TEST (AudioFileOutput, ReplacesAnExistingFileOnlyWhenComplete)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("out.wav");
    ASSERT_TRUE (target.replaceWithText ("earlier"));
    juce::String error;

    AudioFileOutput output (target);
    ASSERT_TRUE (output.open (48000.0, 1, 24, error)) << error;
    ASSERT_TRUE (output.write (noise (1, 100, 0.5f, 2), 0, 100));
    EXPECT_EQ (target.loadFileAsString(), "earlier");
    ASSERT_TRUE (output.commit (error)) << error;

    EXPECT_EQ (readWav (target).samples.getNumSamples(), 100);
    EXPECT_EQ (scratch.fileNames(), juce::StringArray { "out.wav" });
}

TEST (AudioFileOutput, FolderThatDoesNotExistIsReportedAndLeavesNothing)
{
    ScratchFolder scratch;
    AudioFileOutput output (scratch.file ("missing").getChildFile ("out.wav"));
    juce::String error;

    EXPECT_FALSE (output.open (48000.0, 2, 24, error));
    EXPECT_TRUE (error.contains ("cannot write")) << error;
    EXPECT_TRUE (scratch.fileNames().isEmpty());
}

TEST (AudioFileInput, ReadsWavAndAiffInMonoAndStereo)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff })
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (format->getFormatName().toStdString() + ", " + std::to_string (channels) + " channels");
            ScratchFolder scratch;
            const auto file = scratch.file ("in" + format->getFileExtensions()[0]);
            const auto original = noise (channels, 1000, 0.8f, channels);
            ASSERT_TRUE (writeAudioFile (*format, file, original, 96000.0, 24));

            AudioFileInput input;
            juce::String error;
            ASSERT_TRUE (input.open (file, error)) << error;
            EXPECT_EQ (input.getSampleRate(), 96000.0);
            EXPECT_EQ (input.getNumChannels(), channels);
            EXPECT_EQ (input.getLengthInSamples(), 1000);
            EXPECT_LE (largestDifference (readAll (input), original), 1.0f / (1 << 23));
        }
    }
}

TEST (AudioFileInput, ReadsOnInBlocksAndGivesSilencePastTheEnd)
{
    ScratchFolder scratch;
    const auto original = noise (2, 300, 0.8f, 5);
    ASSERT_TRUE (writeFloatWav (scratch.file ("in.wav"), original, 48000.0));

    AudioFileInput input;
    juce::String error;
    ASSERT_TRUE (input.open (scratch.file ("in.wav"), error)) << error;

    juce::AudioBuffer<float> block (2, 256);
    input.read (block, 256);
    EXPECT_EQ (block.getSample (1, 255), original.getSample (1, 255));

    input.read (block, 256);
    EXPECT_EQ (block.getSample (0, 43), original.getSample (0, 299));
    EXPECT_EQ (block.getMagnitude (44, 212), 0.0f);
}

TEST (AudioFileInput, RefusesWhatItCannotRender)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("notes.wav").replaceWithText ("not audio"));
    ASSERT_TRUE (scratch.file ("folder.wav").createDirectory());
    ASSERT_TRUE (writeFloatWav (scratch.file ("three.wav"), noise (3, 100, 0.5f, 3), 48000.0));

    struct Case { const char* name; const char* expected; };
    const Case cases[] {
        { "missing.wav", "no such file" },
        { "folder.wav", "not a file" },
        { "notes.wav", "not a WAV or AIFF file" },
        { "three.wav", "has 3 channels; only mono and stereo" },
    };

    for (const auto& test : cases)
    {
        AudioFileInput input;
        juce::String error;
        EXPECT_FALSE (input.open (scratch.file (test.name), error)) << test.name;
        EXPECT_TRUE (error.contains (test.expected)) << error;
        EXPECT_FALSE (error.containsChar ('\n')) << error;
    }
}
