#include "AudioComparison.h"
#include "Noise.h"
#include "RenderTestSupport.h"
#include "files/AudioFileInput.h"
#include "files/AudioFileOutput.h"

#include <sndfile.h>

#include <algorithm>
#include <string_view>

using namespace RenderTestSupport;
using AudioComparison::largestDifference;

// What AudioFileOutput writes is read back through libsndfile itself, and
// what AudioFileInput reads is written through libsndfile itself (or JUCE),
// so that a fault in one of the tool's classes cannot hide in the other.
namespace
{
    constexpr float lsb16 = 1.0f / 32768.0f;
    constexpr float lsb24 = 1.0f / 8388608.0f;

    struct SoundFile
    {
        SF_INFO info {};
        juce::AudioBuffer<float> samples;
    };

    SoundFile readWithSndfile (const juce::File& file)
    {
        SoundFile contents;
        auto* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &contents.info);

        if (sound == nullptr)
        {
            ADD_FAILURE() << "libsndfile cannot read " << file.getFullPathName() << ": " << sf_strerror (nullptr);
            return contents;
        }

        const auto channels = contents.info.channels;
        const auto frames = (int) contents.info.frames;
        std::vector<float> interleaved ((size_t) (frames * channels));
        EXPECT_EQ (sf_readf_float (sound, interleaved.data(), frames), frames);
        sf_close (sound);

        contents.samples.setSize (channels, frames);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                contents.samples.setSample (c, i, interleaved[(size_t) (i * channels + c)]);

        return contents;
    }

    bool writeWithSndfile (const juce::File& file, int format, const juce::AudioBuffer<float>& buffer,
                           double sampleRate)
    {
        SF_INFO info {};
        info.samplerate = (int) sampleRate;
        info.channels = buffer.getNumChannels();
        info.format = format;
        auto* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);

        if (sound == nullptr)
            return false;

        sf_command (sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        std::vector<float> interleaved ((size_t) (buffer.getNumSamples() * info.channels));

        for (int c = 0; c < info.channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                interleaved[(size_t) (i * info.channels + c)] = buffer.getSample (c, i);

        const auto written = sf_writef_float (sound, interleaved.data(), buffer.getNumSamples());
        return sf_close (sound) == 0 && written == buffer.getNumSamples();
    }

    // A sine of its own frequency in each channel, so that swapped channels show.
    juce::AudioBuffer<float> tones (int numChannels, int length, double sampleRate)
    {
        juce::AudioBuffer<float> buffer (numChannels, length);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (
                    c, i,
                    0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (c + 1) * i / sampleRate));

        return buffer;
    }

    juce::AudioBuffer<float> readAll (AudioFileInput& input)
    {
        juce::AudioBuffer<float> buffer (input.getNumChannels(), (int) input.getLengthInSamples());
        input.read (buffer, buffer.getNumSamples());
        return buffer;
    }

    // Whether the file starts with the pattern, '?' standing for any byte.
    bool startsWith (const juce::File& file, const juce::String& pattern)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);

        if (bytes.getSize() < (size_t) pattern.length())
            return false;

        for (int i = 0; i < pattern.length(); ++i)
            if (pattern[i] != '?' && (char) pattern[i] != static_cast<const char*> (bytes.getData())[i])
                return false;

        return true;
    }

    struct WritableFormat
    {
        const char* name;
        int bits;
        int major;      // as libsndfile reports it on reading
        int subtype;
        const char* header;
        float tolerance;
    };

    // A .wav file is written as RF64 that downgrades itself to a plain RIFF
    // WAV under 4 GB, which libsndfile writes in WAVE_FORMAT_EXTENSIBLE.
    // 16-bit samples differ by up to half an LSB of rounding plus the
    // dither's one LSB.
    const WritableFormat writableFormats[] {
        { "out.wav", 16, SF_FORMAT_WAVEX, SF_FORMAT_PCM_16, "RIFF????WAVE", 1.5f * lsb16 },
        { "out.wav", 24, SF_FORMAT_WAVEX, SF_FORMAT_PCM_24, "RIFF????WAVE", lsb24 },
        { "out.WAV", 32, SF_FORMAT_WAVEX, SF_FORMAT_FLOAT, "RIFF????WAVE", 0.0f },
        { "out.flac", 16, SF_FORMAT_FLAC, SF_FORMAT_PCM_16, "fLaC", 1.5f * lsb16 },
        { "out.Flac", 24, SF_FORMAT_FLAC, SF_FORMAT_PCM_24, "fLaC", lsb24 },
        { "out.aif", 16, SF_FORMAT_AIFF, SF_FORMAT_PCM_16, "FORM????AIFF", 1.5f * lsb16 },
        { "out.aiff", 24, SF_FORMAT_AIFF, SF_FORMAT_PCM_24, "FORM????AIFF", lsb24 },
        { "out.AIFF", 32, SF_FORMAT_AIFF, SF_FORMAT_FLOAT, "FORM????AIFC", 0.0f },
    };

    std::string describe (const WritableFormat& format, int channels)
    {
        return std::string (format.name) + ", " + std::to_string (format.bits) + " bits, " + std::to_string (channels)
               + " channels";
    }

    // Noise that starts with samples at and beyond full scale.
    juce::AudioBuffer<float> testSignal (int numChannels, int length)
    {
        constexpr float extremes[] { 1.5f, -1.5f, 1.0f, -1.0f };
        auto signal = noiseBuffer (numChannels, length, 0.9f, numChannels);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < (int) std::size (extremes); ++i)
                signal.setSample (c, i, extremes[i]);

        return signal;
    }

    // Writes the signal in blocks of the given size.
    void writeInBlocks (const juce::File& target, const juce::AudioBuffer<float>& signal, int bits, int blockSize,
                        double sampleRate = 44100.0)
    {
        AudioFileOutput output (target);
        juce::String error;
        ASSERT_TRUE (output.open (sampleRate, signal.getNumChannels(), bits, error)) << error;

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            ASSERT_TRUE (output.write (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start)));

        ASSERT_TRUE (output.commit (error)) << error;
    }
}

TEST (AudioFileOutput, WritesEveryFormatAndSampleSizeInMonoAndStereo)
{
    for (const auto& format : writableFormats)
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (describe (format, channels));
            ScratchFolder scratch;
            const auto target = scratch.file (format.name);
            const auto original = testSignal (channels, 10000);
            juce::String error;
            EXPECT_TRUE (AudioFileOutput::canWrite (target, format.bits, error)) << error;

            // Blocks larger and smaller than the writer's own chunks.
            writeInBlocks (target, original, format.bits, 7000, 96000.0);

            EXPECT_EQ (scratch.fileNames(), juce::StringArray { format.name });
            EXPECT_TRUE (startsWith (target, format.header));

            const auto written = readWithSndfile (target);
            EXPECT_EQ (written.info.samplerate, 96000);
            EXPECT_EQ (written.info.format & SF_FORMAT_TYPEMASK, format.major);
            EXPECT_EQ (written.info.format & SF_FORMAT_SUBMASK, format.subtype);
            ASSERT_EQ (written.samples.getNumChannels(), channels);
            ASSERT_EQ (written.samples.getNumSamples(), 10000);

            // Integer samples are held at full scale, not wrapped around.
            auto expected = original;

            if (format.subtype != SF_FORMAT_FLOAT)
                for (int c = 0; c < channels; ++c)
                    juce::FloatVectorOperations::clip (expected.getWritePointer (c), expected.getReadPointer (c), -1.0f,
                                                       1.0f, 10000);

            EXPECT_LE (largestDifference (written.samples, expected), format.tolerance);
        }
    }
}

TEST (AudioFileOutput, SixteenBitSamplesAreDitheredNeitherTruncatedNorJustRounded)
{
    // A ramp over a few LSB, slow enough that each step of it lasts
    // thousands of samples.
    constexpr int length = 48000;
    juce::AudioBuffer<float> ramp (1, length);

    for (int i = 0; i < length; ++i)
        ramp.setSample (0, i, (-4.0f + 8.0f * (float) i / length) * lsb16);

    ScratchFolder scratch;
    writeInBlocks (scratch.file ("ramp.wav"), ramp, 16, 512);
    const auto written = readWithSndfile (scratch.file ("ramp.wav")).samples;
    ASSERT_EQ (written.getNumSamples(), length);

    double errorSum = 0.0;
    int differentFromRounding = 0;

    for (int i = 0; i < length; ++i)
    {
        const auto original = ramp.getSample (0, i) / lsb16;
        const auto value = juce::roundToInt (written.getSample (0, i) / lsb16);
        errorSum += value - original;
        differentFromRounding += value != juce::roundToInt (original) ? 1 : 0;
    }

    // Truncation would be half an LSB low on average.
    EXPECT_LT (std::abs (errorSum / length), 0.05);
    EXPECT_GT (differentFromRounding, length / 5);
    EXPECT_LE (largestDifference (written, ramp), 1.5f * lsb16);
}

TEST (AudioFileOutput, TheSameAudioGivesTheSameFileHoweverItIsSplitIntoBlocks)
{
    const auto signal = testSignal (2, 20000);

    for (const auto& format : writableFormats)
    {
        SCOPED_TRACE (describe (format, 2));
        ScratchFolder scratch;
        const auto first = scratch.file (juce::String ("first-") + format.name);
        const auto second = scratch.file (juce::String ("second-") + format.name);
        writeInBlocks (first, signal, format.bits, 20000);
        writeInBlocks (second, signal, format.bits, 333);

        juce::MemoryBlock firstBytes, secondBytes;
        ASSERT_TRUE (first.loadFileAsData (firstBytes));
        ASSERT_TRUE (second.loadFileAsData (secondBytes));
        EXPECT_TRUE (firstBytes == secondBytes);

        // libsndfile stamps a PEAK chunk with the time of writing, which two
        // files written within the same second would not show.
        const auto* begin = static_cast<const char*> (firstBytes.getData());
        const auto* end = begin + firstBytes.getSize();
        const std::string_view peak ("PEAK");
        EXPECT_EQ (std::search (begin, end, peak.begin(), peak.end()), end);
    }
}

TEST (AudioFileOutput, RefusesFormatsAndSampleSizesItCannotWrite)
{
    struct Case
    {
        const char* name;
        int bits;
        const char* expected;
    };
    const Case cases[] {
        { "out.ogg", 24, "cannot write .ogg files: give the output a .wav, .flac, .aif or .aiff name" },
        { "out", 24, "cannot write files without an extension: give the output a .wav, .flac, .aif or .aiff name" },
        { "out.flac", 32, "FLAC holds 16 or 24 bits, not 32-bit floating point" },
        { "out.wav", 8, "cannot write 8-bit samples: 16, 24 or 32 bits only" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        ScratchFolder scratch;
        juce::String error;
        EXPECT_FALSE (AudioFileOutput::canWrite (scratch.file (test.name), test.bits, error));
        EXPECT_EQ (error, test.expected);

        AudioFileOutput output (scratch.file (test.name));
        juce::String openError;
        EXPECT_FALSE (output.open (48000.0, 2, test.bits, openError));
        EXPECT_EQ (openError, error);
        EXPECT_TRUE (scratch.fileNames().isEmpty());
    }
}

TEST (AudioFileOutput, NothingAppearsUnderTheTargetNameUntilCommitAndNothingStaysWithout)
{
    for (const char* name : { "out.wav", "out.flac", "out.aiff" })
    {
        SCOPED_TRACE (name);
        ScratchFolder scratch;
        const auto target = scratch.file (name);
        const auto samples = noiseBuffer (1, 100, 0.5f, 1);
        juce::String error;

        {
            AudioFileOutput output (target);
            ASSERT_TRUE (output.open (48000.0, 1, 16, error)) << error;
            ASSERT_TRUE (output.write (samples, 0, 100));
            EXPECT_FALSE (target.exists());
            EXPECT_EQ (scratch.fileNames().size(), 1);
        }

        EXPECT_TRUE (scratch.fileNames().isEmpty());
    }
}

TEST (AudioFileOutput, ReplacesAnExistingFileOnlyWhenComplete)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("out.wav");
    ASSERT_TRUE (target.replaceWithText ("earlier"));
    juce::String error;

    AudioFileOutput output (target);
    ASSERT_TRUE (output.open (48000.0, 1, 24, error)) << error;
    ASSERT_TRUE (output.write (noiseBuffer (1, 100, 0.5f, 2), 0, 100));
    EXPECT_EQ (target.loadFileAsString(), "earlier");
    ASSERT_TRUE (output.commit (error)) << error;

    // JUCE's reader too takes the file for the WAV it is.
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

TEST (AudioFileInput, ReadsEveryFormatInMonoAndStereo)
{
    struct Case
    {
        const char* name;
        int format;
        const char* formatName;
        double sampleRate;
        float tolerance;
    };
    const Case cases[] {
        { "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV", 96000.0, lsb24 },
        { "in.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, "RF64", 48000.0, lsb24 },
        { "in.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "Wave64", 44100.0, 0.0f },
        { "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "AIFF", 44100.0, lsb16 },
        { "in.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "CAF", 48000.0, 0.0f },
        { "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC", 88200.0, lsb24 },
        // Lossy (these tones come back within about 0.04), its length
        // within a block of the original's.
        { "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis", 44100.0, 0.1f },
    };

    for (const auto& test : cases)
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::string (test.name) + ", " + std::to_string (channels) + " channels");
            ScratchFolder scratch;
            const auto file = scratch.file (test.name);
            const auto original = tones (channels, 10000, test.sampleRate);
            ASSERT_TRUE (writeWithSndfile (file, test.format, original, test.sampleRate));

            AudioFileInput input;
            juce::String error;
            ASSERT_TRUE (input.open (file, error)) << error;
            EXPECT_EQ (input.getFormatName(), test.formatName);
            EXPECT_EQ (input.getSampleRate(), test.sampleRate);
            EXPECT_EQ (input.getNumChannels(), channels);

            const auto lossy = (test.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
            EXPECT_NEAR ((double) input.getLengthInSamples(), 10000.0, lossy ? 1024.0 : 0.0);

            auto samples = readAll (input);
            samples.setSize (channels, 10000, true, true);
            EXPECT_LE (largestDifference (samples, original), test.tolerance);
        }
    }
}

TEST (AudioFileInput, ReadsOnInBlocksGivesSilencePastTheEndAndRewinds)
{
    ScratchFolder scratch;
    const auto original = noiseBuffer (2, 300, 0.8f, 5);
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

    input.read (block, 256);
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);

    ASSERT_TRUE (input.rewind (error)) << error;
    input.read (block, 256);
    EXPECT_EQ (block.getSample (0, 0), original.getSample (0, 0));
    EXPECT_EQ (block.getSample (1, 255), original.getSample (1, 255));
}

TEST (AudioFileInput, RefusesWhatItCannotRender)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("notes.wav").replaceWithText ("not audio"));
    ASSERT_TRUE (scratch.file ("empty.wav").create());
    ASSERT_TRUE (scratch.file ("folder.wav").createDirectory());
    ASSERT_TRUE (writeWithSndfile (scratch.file ("sun.au"), SF_FORMAT_AU | SF_FORMAT_PCM_16,
                                   noiseBuffer (1, 100, 0.5f, 4), 48000.0));
    ASSERT_TRUE (writeFloatWav (scratch.file ("three.wav"), noiseBuffer (3, 100, 0.5f, 3), 48000.0));

    const auto notReadable = "not an audio file this tool reads (WAV, RF64, Wave64, AIFF, CAF, FLAC, Ogg Vorbis): ";

    struct Case
    {
        const char* name;
        juce::String expected;
    };
    const Case cases[] {
        { "missing.wav", "no such file: " + scratch.file ("missing.wav").getFullPathName() },
        { "folder.wav", "not a file: " + scratch.file ("folder.wav").getFullPathName() },
        { "notes.wav", notReadable + scratch.file ("notes.wav").getFullPathName() },
        { "empty.wav", notReadable + scratch.file ("empty.wav").getFullPathName() },
        { "sun.au", notReadable + scratch.file ("sun.au").getFullPathName() },
        { "three.wav",
          scratch.file ("three.wav").getFullPathName() + " has 3 channels; only mono and stereo can be rendered" },
    };

    for (const auto& test : cases)
    {
        AudioFileInput input;
        juce::String error;
        EXPECT_FALSE (input.open (scratch.file (test.name), error)) << test.name;
        EXPECT_EQ (error, test.expected);
    }
}
