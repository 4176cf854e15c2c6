/*
 * Plays one noise stream through a VST3 and an LV2 instance side by side and measures how far
 * their outputs part. For each of the four oversampling choices a new pair is loaded at equal
 * settings and fed block by block. The largest gap is carried across all the choices and judged
 * once at the end, while the latencies are compared per choice.
 */
#include "AudioComparison.h"
#include "HostTestSupport.h"
#include "Noise.h"

#include <iostream>

using namespace HostTestSupport;
using AudioComparison::largestDifference;

namespace
{
    // Hot noise at 48 kHz, so that every clip curve and the ceiling work.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 40;

    using Settings = std::vector<std::pair<juce::String, float>>;

    std::unique_ptr<juce::AudioPluginInstance> loadAt (Format format, const Settings& settings)
    {
        auto plugin = loadBuiltPlugin (format, sampleRate, blockSize);

        // A failed load goes back as null, for the caller's assertion to report.
        if (plugin != nullptr)
            prepareThenSet (*plugin, sampleRate, blockSize, settings);

        return plugin;
    }
}

// Both bundles run the same shared code: for the same input and settings a
// host hears the same output from either, to within float rounding.
TEST (FormatEquivalenceHost, Lv2OutputEqualsVst3OutputAtEveryOversampling)
{
    float largest = 0.0f;

    for (int choice = 0; choice < 4; ++choice)
    {
        SCOPED_TRACE ("oversampling choice " + std::to_string (choice));
        // Normalised values: input +12 dB is 36 / 48 = 0.75, ceiling -3 dB is 9 / 12 = 0.75, and
        // oversampling choice 2 is 2 / 3.
        const Settings settings { { "Oversampling", (float) choice / 3.0f },
                                  { "Input", (12.0f + 24.0f) / 48.0f },
                                  { "Ceiling", (12.0f - 3.0f) / 12.0f },
                                  { "Mix", 0.8f } };
        auto vst3 = loadAt (Format::vst3, settings);
        auto lv2 = loadAt (Format::lv2, settings);
        ASSERT_NE (vst3, nullptr);
        ASSERT_NE (lv2, nullptr);

        juce::Random random (43);
        juce::AudioBuffer<float> vst3Buffer (2, blockSize), lv2Buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            fillWithNoise (vst3Buffer, random, 0.7f);
            // Processing overwrites the buffer in place, so the copy must come first.
            lv2Buffer.makeCopyOf (vst3Buffer);
            vst3->processBlock (vst3Buffer, midi);
            lv2->processBlock (lv2Buffer, midi);
            largest = juce::jmax (largest, largestDifference (vst3Buffer, lv2Buffer));
        }

        EXPECT_EQ (lv2->getLatencySamples(), vst3->getLatencySamples());
    }

    std::cout << "largest VST3-LV2 output difference: " << largest << std::endl;
    EXPECT_LE (largest, 1.0e-6f);
}
