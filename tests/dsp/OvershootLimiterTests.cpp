#include "Noise.h"
#include "dsp/OvershootLimiter.h"

#include <gtest/gtest.h>

namespace
{
    // Runs a stereo buffer through a limiter in blocks of blockSize, with a
    // ceiling for each sample; returns the output.
    juce::AudioBuffer<float> limit (OvershootLimiter& limiter, const juce::AudioBuffer<float>& input,
                                    const std::vector<float>& ceilings, int blockSize = 100)
    {
        auto output = input;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (output);
            limiter.process (block.getSubBlock ((size_t) start, (size_t) length),
                             [&] (int i) { return ceilings[(size_t) (start + i)]; });
        }

        return output;
    }

    // Loud noise bursts over a quiet bed, the first channel louder.
    juce::AudioBuffer<float> burstsOverQuiet (int length, juce::int64 seed)
    {
        auto signal = noiseBuffer (2, length, 0.2f, seed);
        juce::Random random (seed + 1);

        for (int start = 2000; start + 1500 < length; start += 9000)
            for (int i = start; i < start + 1500; ++i)
                for (int c = 0; c < 2; ++c)
                    signal.setSample (c, i, (c == 0 ? 3.0f : 1.5f) * (random.nextFloat() * 2.0f - 1.0f));

        return signal;
    }
}

// Every sample leaves the look-ahead at or under the ceiling it came in with,
// scaled by one gain for both channels, never raised; and long after the last
// loud passage the signal passes unchanged, only delayed.
TEST (OvershootLimiter, HoldsEverySampleUnderTheCeilingWithOneGainForBothChannels)
{
    for (const auto sampleRate : { 44100.0, 192000.0 })
    {
        OvershootLimiter limiter;
        limiter.prepare (sampleRate, 2);
        const auto latency = limiter.getLatency();
        ASSERT_EQ (latency, juce::roundToInt (0.001 * sampleRate) - 1);

        const auto loudLength = (int) (2.0 * sampleRate);
        auto input = burstsOverQuiet (loudLength, 7);
        const auto quietLength = (int) (9.0 * sampleRate);
        input.setSize (2, loudLength + quietLength, true, true);
        input.addFrom (0, loudLength, noiseBuffer (1, quietLength, 0.1f, 9), 0, 0, quietLength);
        std::vector<float> ceilings ((size_t) input.getNumSamples());

        for (size_t i = 0; i < ceilings.size(); ++i)
            ceilings[i] = 0.8f - 0.4f * (float) ((i / 997) % 2) * (float) (i % 997) / 997.0f;

        const auto output = limit (limiter, input, ceilings);

        for (int i = latency; i < input.getNumSamples(); ++i)
        {
            const auto source = i - latency;
            const auto left = input.getSample (0, source), right = input.getSample (1, source);
            const auto gain = output.getSample (0, i) / left;
            ASSERT_LE (std::abs (output.getSample (0, i)), ceilings[(size_t) source] * 1.000001f) << i;
            ASSERT_LE (std::abs (output.getSample (1, i)), ceilings[(size_t) source] * 1.000001f) << i;
            ASSERT_GT (gain, 0.0f) << i;
            ASSERT_LE (gain, 1.0f) << i;
            ASSERT_NEAR (output.getSample (1, i), right * gain, 1.0e-6f) << i;

            if (source >= loudLength + (int) (8.0 * sampleRate))
            {
                ASSERT_EQ (output.getSample (0, i), left) << i;
            }
        }
    }
}

// A tone held over the ceiling: the waveform's peaks, not where the samples
// fall on them, set the gain, so after the attack it stays put instead of
// wobbling with the tone, and it lowers the tone no more than its own peaks need.
TEST (OvershootLimiter, AToneOverTheCeilingGetsASteadyGain)
{
    constexpr double sampleRate = 48000.0;
    OvershootLimiter limiter;
    limiter.prepare (sampleRate, 1);

    const auto length = (int) (2.0 * sampleRate);
    juce::AudioBuffer<float> tone (1, length);

    for (int i = 0; i < length; ++i)
        tone.setSample (0, i, (float) (1.5 * std::sin (2.0 * M_PI * 6007.0 * i / sampleRate)));

    const auto output = limit (limiter, tone, std::vector<float> ((size_t) length, 1.0f));
    const auto latency = limiter.getLatency();
    float lowest = 1.0f, highest = 0.0f;

    for (int i = length / 2; i < length; ++i)
    {
        const auto source = tone.getSample (0, i - latency);

        if (std::abs (source) > 0.5f)
        {
            const auto gain = output.getSample (0, i) / source;
            lowest = juce::jmin (lowest, gain);
            highest = juce::jmax (highest, gain);
        }
    }

    EXPECT_LT (juce::Decibels::gainToDecibels (highest / lowest), 0.01f);
    EXPECT_NEAR (lowest, 1.0f / 1.5f, 0.01f);
}
