#include "AudioComparison.h"
#include "HostTestSupport.h"
#include "Noise.h"

#include <limits>
#include <vector>

using namespace HostTestSupport;

// An upstream plug-in's glitch or a damaged file hands the plug-in a sample no
// real signal holds. Through the built bundles, as a DAW plays them, such a
// sample plays as silence: the output is the one that silence in its place
// gives, so nothing non-finite comes out, the other channel does not notice,
// and the channel that took it is back on its clean course shortly after.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 60;
    constexpr int badBlock = 10;
    constexpr int badSample = badBlock * blockSize + 37;
    constexpr float noisePeak = 0.7f;

    // One sample of real audio taken away never leaves the channel bit for bit
    // where it was: the single-precision 18 Hz high-pass rounds its state
    // differently from then on, by up to about 2e-3 at the output. The clean
    // course is therefore judged by the difference's RMS.
    constexpr double recoveredRms = 1.0e-3;
    constexpr double recoverySeconds = 0.05;

    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    // How the bad input arrives.
    enum class Arrival
    {
        oneSample,
        wholeBlock,
        whileOversamplingSwitches,
        whileTheHostBypasses
    };

    struct BadInput
    {
        const char* name;
        float value;
        Arrival arrival;
    };

    // clang-format off
    const BadInput badInputs[] {
        { "NaN",                              notANumber, Arrival::oneSample },
        { "+Inf",                             infinity,   Arrival::oneSample },
        { "-Inf",                             -infinity,  Arrival::oneSample },
        { "+1e30",                            1.0e30f,    Arrival::oneSample },
        { "-1e30",                            -1.0e30f,   Arrival::oneSample },
        { "a block of NaN",                   notANumber, Arrival::wholeBlock },
        { "NaN as the oversampling switches", notANumber, Arrival::whileOversamplingSwitches },
        { "NaN while the host bypasses",      notANumber, Arrival::whileTheHostBypasses },
    };
    // clang-format on

    constexpr int bypassedBlocks = 4;

    juce::AudioBuffer<float> withInputAt (juce::AudioBuffer<float> input, Arrival arrival, float value)
    {
        if (arrival == Arrival::wholeBlock)
            juce::FloatVectorOperations::fill (input.getWritePointer (0, badBlock * blockSize), value, blockSize);
        else
            input.setSample (0, badSample, value);

        return input;
    }

    // The last input sample the bad value touched.
    int lastBadSample (Arrival arrival)
    {
        return arrival == Arrival::wholeBlock ? (badBlock + 1) * blockSize - 1 : badSample;
    }

    // Plays the input through the plug-in from a fresh start at an oversampling
    // choice; at the bad block the host switches to the next choice or starts
    // bypassing, when the bad input arrives that way.
    juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int choice,
                                   Arrival arrival)
    {
        plugin.prepareToPlay (sampleRate, blockSize);
        setOversampling (plugin, choice);
        PluginHost::settle (plugin, sampleRate, blockSize);

        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == badBlock && arrival == Arrival::whileOversamplingSwitches)
                setOversampling (plugin, (choice + 1) % 4);

            juce::AudioBuffer<float> slice (output.getArrayOfWritePointers(), output.getNumChannels(),
                                            block * blockSize, blockSize);
            const auto bypassed =
                arrival == Arrival::whileTheHostBypasses && block >= badBlock && block < badBlock + bypassedBlocks;

            if (bypassed)
                plugin.processBlockBypassed (slice, midi);
            else
                plugin.processBlock (slice, midi);
        }

        plugin.releaseResources();
        return output;
    }

    int countNonFinite (const juce::AudioBuffer<float>& buffer)
    {
        int count = 0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                count += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;

        return count;
    }

    int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! juce::exactlyEqual (a.getSample (channel, i), b.getSample (channel, i)))
                return i;

        return -1;
    }

    double rmsDifferenceFrom (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel,
                              int start)
    {
        double sum = 0.0;

        for (int i = start; i < a.getNumSamples(); ++i)
            sum += juce::square ((double) a.getSample (channel, i) - b.getSample (channel, i));

        return std::sqrt (sum / (a.getNumSamples() - start));
    }

    bool setLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& channels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        return plugin.setBusesLayout (layout);
    }
}

class BadSampleHostTest : public ::testing::TestWithParam<std::tuple<Format, int>>
{};

TEST_P (BadSampleHostTest, BadInputIsContainedAndTheChannelRecovers)
{
    const auto [format, choice] = GetParam();
    auto plugin = loadBuiltPlugin (format, sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    for (const auto& channels : supportedLayouts (format))
    {
        ASSERT_TRUE (setLayout (*plugin, channels));
        const auto numChannels = channels.size();
        const auto input = noiseBuffer (numChannels, numBlocks * blockSize, noisePeak, 29);

        for (const auto& bad : badInputs)
        {
            SCOPED_TRACE (channels.getDescription().toStdString() + ", " + bad.name);
            const auto clean = play (*plugin, input, choice, bad.arrival);
            const auto silenced = play (*plugin, withInputAt (input, bad.arrival, 0.0f), choice, bad.arrival);
            const auto dirty = play (*plugin, withInputAt (input, bad.arrival, bad.value), choice, bad.arrival);

            EXPECT_EQ (countNonFinite (dirty), 0);
            EXPECT_TRUE (AudioComparison::sameSamples (dirty, silenced)) << "not played as silence";

            if (numChannels == 2)
            {
                EXPECT_EQ (firstDifference (clean, dirty, 1), -1) << "the other channel changed";
            }

            const auto recovered =
                lastBadSample (bad.arrival) + plugin->getLatencySamples() + (int) (sampleRate * recoverySeconds);
            EXPECT_LT (rmsDifferenceFrom (clean, dirty, 0, recovered), recoveredRms);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BadSampleHostTest, ::testing::Combine (allFormats, ::testing::Range (0, 4)),
                          [] (const auto& testInfo) {
                              return PluginHost::formatName (std::get<0> (testInfo.param)).toStdString()
                                     + "_Oversampling" + std::to_string (std::get<1> (testInfo.param));
                          });
