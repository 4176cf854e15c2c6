/*
 * Runs the built plug-in in each format through a host's calls and checks the latency it reports
 * against recordedLatency, indexed by oversampling choice. The second test then proves that figure
 * on the audio itself: with power off, the output must be the input delayed by exactly that many
 * samples.
 */
#include "HostTestSupport.h"
#include "Noise.h"
#include "RecordedLatency.h"

#include <gtest/gtest.h>

using namespace HostTestSupport;

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format, double sampleRate, int blockSize)
    {
        auto plugin = loadBuiltPlugin (format, sampleRate, blockSize);

        // A failed load is passed on as null, for the caller's ASSERT_NE to report.
        if (plugin != nullptr)
            plugin->prepareToPlay (sampleRate, blockSize);

        return plugin;
    }

    using AudioHost = HostFormatTest;
}

TEST_P (AudioHost, ReportsTheOversamplingLatencyToTheHost)
{
    auto plugin = loadPrepared (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);

    // The choices jump up and down and return to 2, and one processed block must be enough for the
    // new latency to show.
    for (int choice : { 2, 0, 3, 1, 2 })
    {
        setOversampling (*plugin, choice);
        fillWithNoise (buffer, random, 1.0f);
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (plugin->getLatencySamples(), recordedLatency[choice]) << "choice " << choice;
    }
}

TEST_P (AudioHost, PowerOffDelaysTheInputByTheReportedLatency)
{
    auto plugin = loadPrepared (GetParam(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "Power", 0.0f);
    setOversampling (*plugin, 3);

    juce::Random random (5);
    juce::AudioBuffer<float> input (2, 256 * 8), buffer (2, 256);
    fillWithNoise (input, random, 1.0f);
    juce::MidiBuffer midi;
    std::vector<float> output;

    // Silence first, until the power fade has settled.
    for (int block = 0; block < 8; ++block)
    {
        // Cleared on every round because processBlock writes its output into the same buffer.
        buffer.clear();
        plugin->processBlock (buffer, midi);
    }

    for (int start = 0; start < input.getNumSamples(); start += 256)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, start, 256);

        plugin->processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }

    const auto latency = plugin->getLatencySamples();
    ASSERT_EQ (latency, recordedLatency[3]);

    // Equality is exact, with no tolerance. The first latency samples are zero because the silence
    // played before is still leaving the delay.
    for (int i = 0; i < (int) output.size(); ++i)
        ASSERT_EQ (output[(size_t) i], i < latency ? 0.0f : input.getSample (0, i - latency)) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, AudioHost, allFormats, formatTestName);
