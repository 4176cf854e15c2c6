#include "RenderTestSupport.h"
#include "measuring/TruePeakMeter.h"

namespace
{
    float measure (const juce::AudioBuffer<float>& signal, int blockSize)
    {
        TruePeakMeter meter (signal.getNumChannels());

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            meter.process (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));

        return meter.getTruePeak();
    }

    juce::AudioBuffer<float> sine (double cyclesPerSample, double phase, int length)
    {
        juce::AudioBuffer<float> buffer (1, length);

        for (int i = 0; i < length; ++i)
            buffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * cyclesPerSample * i + phase));

        return buffer;
    }
}

// A unit sine at a quarter of the sample rate, 45 degrees off: every sample is
// +-0.7071 (-3.01 dBFS) while the wave peaks at 1 (0 dBTP) between them. A 4x
// estimate can miss the crest by an eighth of a sample (-0.17 dB at this
// frequency), and the Annex's filter gains up to 0.22 dB here, so it reads
// within a quarter of a decibel of the true peak.
TEST (TruePeakMeter, FindsTheInterSamplePeakOfAQuarterRateSine)
{
    const auto signal = sine (0.25, juce::MathConstants<double>::pi / 4.0, 4800);
    ASSERT_NEAR (juce::Decibels::gainToDecibels (signal.getMagnitude (0, 0, 4800)), -3.01f, 0.01f);

    for (int blockSize : { 1, 5, 4800 })
        EXPECT_NEAR (juce::Decibels::gainToDecibels (measure (signal, blockSize)), 0.0f, 0.25f)
            << "blocks of " << blockSize;
}

// Well below the Nyquist frequency the samples already trace the wave.
TEST (TruePeakMeter, ReadsTheSamplePeakOfALowFrequencySine)
{
    const auto signal = sine (100.0 / 48000.0, 0.0, 48000);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (measure (signal, 512)), 0.0f, 0.05f);
}

TEST (TruePeakMeter, TakesTheLargestPeakOfAllChannels)
{
    juce::AudioBuffer<float> signal (2, 1000);
    signal.clear();
    signal.setSample (1, 500, -0.5f);

    // An isolated sample rings through the interpolator; its largest tap is 0.97.
    EXPECT_NEAR (measure (signal, 64), 0.5f * 0.9721679687500f, 1.0e-6f);
}
