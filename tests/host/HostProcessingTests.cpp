/*
 * Runs the built plug-ins through a host and checks samples, latency and level. The first suite
 * keeps one instance per format and sample rate, prepares it again for each block size and
 * switches the oversampling between runs of noise and silence. The second loads a new instance for
 * each channel layout and drives it hard against a -6 dB ceiling.
 */
#include "HostTestSupport.h"
#include "Noise.h"
#include "RecordedLatency.h"

using namespace HostTestSupport;

namespace
{
    // Hot enough to drive every clip curve into the ceiling.
    constexpr float noisePeak = 2.0f;

    // Noise, then silence long enough for every filter tail to decay.
    constexpr int noiseSamples = 4096;
    constexpr int silenceSamples = 4096;

    struct RunResult
    {
        int uncleanSamples = 0;
        int latency = -1;
    };

    // Only whole blocks are played, so the lengths round up: at 250 samples, 17 blocks of noise
    // (4250 samples) and 16 of silence (4000) are run; at 4096, one of each.
    RunResult runNoiseThenSilence (juce::AudioPluginInstance& plugin, int blockSize, juce::Random& random)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        RunResult result;

        for (int done = 0; done < noiseSamples + silenceSamples; done += blockSize)
        {
            if (done < noiseSamples)
                fillWithNoise (buffer, random, noisePeak);
            else
                buffer.clear();

            plugin.processBlock (buffer, midi);
            result.uncleanSamples += countUncleanSamples (buffer);
        }

        // Read after the last block, because JUCE's LV2 host updates its latency only once a block
        // has run.
        result.latency = plugin.getLatencySamples();
        return result;
    }
}

class HostProcessingAtRate : public ::testing::TestWithParam<std::tuple<Format, double>>
{};

TEST_P (HostProcessingAtRate, CleanOutputAndRecordedLatencyAtEveryBlockSizeAndOversampling)
{
    const auto [format, sampleRate] = GetParam();
    auto plugin = loadBuiltPlugin (format, sampleRate);
    ASSERT_NE (plugin, nullptr);
    // One generator serves all the runs: the noise differs from run to run, yet repeats each time
    // the test is started.
    juce::Random random (11);

    for (int blockSize : { 1, 32, 250, 512, 4096 })
    {
        plugin->prepareToPlay (sampleRate, blockSize);

        for (int choice = 0; choice < 4; ++choice)
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize) + ", oversampling choice "
                          + std::to_string (choice));
            setOversampling (*plugin, choice);

            const auto result = runNoiseThenSilence (*plugin, blockSize, random);
            EXPECT_EQ (result.uncleanSamples, 0);
            EXPECT_EQ (result.latency, recordedLatency[choice]);
        }

        plugin->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, HostProcessingAtRate,
                          ::testing::Combine (allFormats, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0)),
                          [] (const auto& testInfo) {
                              // The cast to int keeps the name valid: a double would print as
                              // 44100.000000, and GoogleTest allows no dot in a test name.
                              return PluginHost::formatName (std::get<0> (testInfo.param)).toStdString() + "_"
                                     + std::to_string ((int) std::get<1> (testInfo.param));
                          });

using HostProcessing = HostFormatTest;

TEST_P (HostProcessing, EveryLayoutProcessesUnderTheCeilingThroughTheHost)
{
    constexpr float ceilingDecibels = -6.0f;
    const auto ceiling = std::pow (10.0f, ceilingDecibels / 20.0f);

    for (const auto& channels : supportedLayouts (GetParam()))
    {
        SCOPED_TRACE (channels.getDescription().toStdString());
        auto plugin = loadBuiltPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        // The layout must be in place before prepareThenSet prepares the plug-in for it.
        ASSERT_TRUE (plugin->setBusesLayout (layout));

        // Ceiling range -12..0, input range -24..24.
        prepareThenSet (*plugin, 48000.0, 512,
                        { { "Ceiling", (ceilingDecibels + 12.0f) / 12.0f }, { "Input", (12.0f + 24.0f) / 48.0f } });

        juce::AudioBuffer<float> buffer (channels.size(), 512);
        juce::MidiBuffer midi;
        juce::Random random (3);
        float outputPeak = 0.0f;

        for (int block = 0; block < 40; ++block)
        {
            fillWithNoise (buffer, random, 0.5f);
            plugin->processBlock (buffer, midi);
            ASSERT_EQ (countUncleanSamples (buffer), 0);

            for (int c = 0; c < channels.size(); ++c)
                outputPeak = juce::jmax (outputPeak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
        }

        // The ceiling is about 0.501 as a gain, with a millionth allowed for rounding. The lower
        // bound, about 0.451, shows that the signal really reached the ceiling; a silent or quiet
        // output would pass the first check alone.
        EXPECT_LE (outputPeak, ceiling * 1.000001f);
        EXPECT_GT (outputPeak, ceiling * 0.9f);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostProcessing, allFormats, formatTestName);
