#include "HostTestSupport.h"
#include "Noise.h"
#include "RecordedLatency.h"

#include <vector>

using namespace HostTestSupport;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerSecond = (int) sampleRate / blockSize;

    constexpr float loudNoisePeak = 1.0f;

    // -120 dBFS: what is left of filter tails that decayed over a second.
    constexpr float silenceLimit = 1.0e-6f;

    // A stretch of a stream: how many blocks, what goes in, which oversampling
    // choice and whether the host bypasses the plug-in.
    struct Stretch
    {
        int blocks;
        float noisePeak;
        int oversampling;
        bool bypassed;
    };

    struct Stream
    {
        juce::AudioBuffer<float> input, output;
    };

    // Runs the stretches as one stream. The input depends on the seed and the
    // stretches' lengths and peaks only, so two runs that differ in bypass get
    // the same input.
    Stream runStream (juce::AudioPluginInstance& plugin, const std::vector<Stretch>& stretches, int seed)
    {
        int totalBlocks = 0;
        for (const auto& stretch : stretches)
            totalBlocks += stretch.blocks;

        Stream stream { juce::AudioBuffer<float> (2, totalBlocks * blockSize),
                        juce::AudioBuffer<float> (2, totalBlocks * blockSize) };
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (seed);
        int written = 0;

        for (const auto& stretch : stretches)
        {
            setOversampling (plugin, stretch.oversampling);

            for (int i = 0; i < stretch.blocks; ++i, written += blockSize)
            {
                fillWithNoise (block, random, stretch.noisePeak);

                for (int c = 0; c < 2; ++c)
                    stream.input.copyFrom (c, written, block, c, 0, blockSize);

                if (stretch.bypassed)
                    plugin.processBlockBypassed (block, midi);
                else
                    plugin.processBlock (block, midi);

                for (int c = 0; c < 2; ++c)
                    stream.output.copyFrom (c, written, block, c, 0, blockSize);
            }
        }

        return stream;
    }

    int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            for (int c = 0; c < a.getNumChannels(); ++c)
                if (! juce::exactlyEqual (a.getSample (c, i), b.getSample (c, i)))
                    return i;

        return -1;
    }

    float peakFrom (const juce::AudioBuffer<float>& buffer, int start)
    {
        return juce::jmax (buffer.getMagnitude (0, start, buffer.getNumSamples() - start),
                           buffer.getMagnitude (1, start, buffer.getNumSamples() - start));
    }

    // Starts the plug-in again from silence, already at the values set so far.
    void restartAtCurrentSettings (juce::AudioPluginInstance& plugin)
    {
        PluginHost::settle (plugin, sampleRate, blockSize);
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
    }

    std::unique_ptr<juce::AudioPluginInstance> loadAtCurrentSettings (float power)
    {
        auto plugin = loadBuiltPlugin (PluginHost::Format::vst3, sampleRate, blockSize);

        if (plugin != nullptr)
        {
            setParameter (*plugin, "Power", power);
            restartAtCurrentSettings (*plugin);
        }

        return plugin;
    }
}

class HostBypassAtOversampling : public ::testing::TestWithParam<int>
{};

// With the power off the plug-in gives the input delayed by its latency, which
// is exactly what the host's delay compensation expects of a bypassed plug-in
// too: bypassing must not move a single sample.
TEST_P (HostBypassAtOversampling, TogglingBypassChangesNoSampleWithThePowerOff)
{
    const auto choice = GetParam();
    auto plugin = loadAtCurrentSettings (0.0f);
    ASSERT_NE (plugin, nullptr);

    std::vector<Stretch> bypassToggled, neverBypassed;

    const std::pair<int, bool> pattern[] { { 1, true }, { 3, false }, { 2, true }, { 1, false },
                                           { 1, true }, { 4, false }, { 5, true }, { 2, false } };

    for (const auto& [blocks, bypassed] : pattern)
    {
        bypassToggled.push_back ({ blocks, loudNoisePeak, choice, bypassed });
        neverBypassed.push_back ({ blocks, loudNoisePeak, choice, false });
    }

    const auto expected = runStream (*plugin, neverBypassed, 17).output;
    restartAtCurrentSettings (*plugin);
    const auto toggled = runStream (*plugin, bypassToggled, 17).output;

    EXPECT_EQ (plugin->getLatencySamples(), recordedLatency[choice]);
    EXPECT_EQ (firstDifference (toggled, expected), -1);
}

// Whatever went in before the bypass has long passed through once the host
// has played a second of silence through the bypassed plug-in.
TEST_P (HostBypassAtOversampling, LeavingBypassReplaysNothingFromBeforeIt)
{
    const auto choice = GetParam();
    auto plugin = loadAtCurrentSettings (1.0f);
    ASSERT_NE (plugin, nullptr);

    const auto output = runStream (*plugin,
                                   { { blocksPerSecond, loudNoisePeak, choice, false },
                                     { blocksPerSecond, 0.0f, choice, true },
                                     { blocksPerSecond, 0.0f, choice, false } },
                                   23)
                            .output;

    EXPECT_LT (peakFrom (output, 2 * blocksPerSecond * blockSize), silenceLimit);
}

TEST_P (HostBypassAtOversampling, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    const auto choice = GetParam();
    auto plugin = loadAtCurrentSettings (1.0f);
    ASSERT_NE (plugin, nullptr);

    const auto stream = runStream (*plugin, { { 8, loudNoisePeak, choice, true } }, 31);
    const auto latency = plugin->getLatencySamples();
    ASSERT_EQ (latency, recordedLatency[choice]);

    juce::AudioBuffer<float> delayedInput (2, stream.input.getNumSamples());
    delayedInput.clear();

    for (int c = 0; c < 2; ++c)
        delayedInput.copyFrom (c, latency, stream.input, c, 0, stream.input.getNumSamples() - latency);

    EXPECT_EQ (firstDifference (stream.output, delayedInput), -1);
}

INSTANTIATE_TEST_SUITE_P (EveryChoice, HostBypassAtOversampling, ::testing::Values (0, 1, 2, 3));

TEST (HostBypass, OversamplingChangedWhileBypassedReportsItsLatency)
{
    auto plugin = loadAtCurrentSettings (1.0f);
    ASSERT_NE (plugin, nullptr);

    for (int choice : { 2, 0, 3, 1, 2 })
    {
        runStream (*plugin, { { 1, loudNoisePeak, choice, true } }, choice);
        EXPECT_EQ (plugin->getLatencySamples(), recordedLatency[choice]) << "choice " << choice;
    }
}

// An oversampler chosen again starts from silence rather than from the audio
// that passed through it when it was last chosen.
TEST (HostOversampling, ChoosingAnOversamplerAgainReplaysNothing)
{
    auto plugin = loadAtCurrentSettings (1.0f);
    ASSERT_NE (plugin, nullptr);

    const auto output = runStream (*plugin,
                                   { { blocksPerSecond, loudNoisePeak, 2, false },
                                     { blocksPerSecond, loudNoisePeak, 1, false },
                                     { 2 * blocksPerSecond, 0.0f, 1, false },
                                     { 4, 0.0f, 2, false } },
                                   29)
                            .output;

    EXPECT_LT (peakFrom (output, 4 * blocksPerSecond * blockSize), silenceLimit);
}
