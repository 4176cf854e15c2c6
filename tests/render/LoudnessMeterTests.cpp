#include "measuring/LoudnessMeter.h"
#include "RenderTestSupport.h"

using namespace RenderTestSupport;

namespace
{
    double measure (const juce::AudioBuffer<float>& signal, double sampleRate, int blockSize = 512)
    {
        LoudnessMeter meter (sampleRate, signal.getNumChannels());

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            meter.process (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));

        return meter.getIntegratedLoudness();
    }
}

TEST (KWeighting, At48kHzMatchesTheTableOfTheRecommendation)
{
    const auto design = KWeightingFilter::designFor (48000.0);

    struct Expected { double b0, b1, b2, a1, a2; };
    const Expected table[] {
        { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 },
        { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 },
    };

    for (size_t stage = 0; stage < 2; ++stage)
    {
        EXPECT_NEAR (design[stage].b0, table[stage].b0, 1.0e-12) << stage;
        EXPECT_NEAR (design[stage].b1, table[stage].b1, 1.0e-12) << stage;
        EXPECT_NEAR (design[stage].b2, table[stage].b2, 1.0e-12) << stage;
        EXPECT_NEAR (design[stage].a1, table[stage].a1, 1.0e-12) << stage;
        EXPECT_NEAR (design[stage].a2, table[stage].a2, 1.0e-12) << stage;
    }
}

// EBU Tech 3341, tests 1 to 5: stereo 1 kHz sines, the level in dBFS being
// the peak of each channel.
struct EbuCase
{
    const char* name;
    std::vector<Segment> segments;
    double expectedLufs;
};

class EbuTech3341 : public ::testing::TestWithParam<EbuCase>
{
};

TEST_P (EbuTech3341, IntegratedLoudnessWithinATenthOfALoudnessUnit)
{
    const auto& test = GetParam();
    const auto signal = sineSegments (48000.0, 2, 1000.0, test.segments);
    EXPECT_NEAR (measure (signal, 48000.0), test.expectedLufs, 0.1);
}

INSTANTIATE_TEST_SUITE_P (
    Tests1To5, EbuTech3341,
    ::testing::Values (EbuCase { "Test1", { { -23.0, 20.0 } }, -23.0 },
                       EbuCase { "Test2", { { -33.0, 20.0 } }, -33.0 },
                       EbuCase { "Test3RelativeGate", { { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 } }, -23.0 },
                       EbuCase { "Test4BothGates", { { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } }, -23.0 },
                       EbuCase { "Test5", { { -26.0, 20.0 }, { -20.0, 20.1 }, { -26.0, 20.0 } }, -23.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (LoudnessMeter, SameReadingAtEveryCommonRateAndBlockSize)
{
    for (auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto signal = sineSegments (sampleRate, 2, 1000.0, { { -23.0, 5.0 } });

        for (int blockSize : { 1, 100, 4096 })
            EXPECT_NEAR (measure (signal, sampleRate, blockSize), -23.0, 0.1) << sampleRate << " Hz, blocks of " << blockSize;
    }
}

// One channel carries half the power of two equal ones: 10 log10 (2) less.
TEST (LoudnessMeter, MonoReadsThreeDecibelsBelowTheSameSignalInStereo)
{
    const auto signal = sineSegments (48000.0, 1, 1000.0, { { -23.0, 5.0 } });
    EXPECT_NEAR (measure (signal, 48000.0), -23.0 - 10.0 * std::log10 (2.0), 0.1);
}

TEST (LoudnessMeter, SilenceAndSignalsShorterThanOneBlockHaveNoLoudness)
{
    juce::AudioBuffer<float> silence (2, 48000 * 2);
    silence.clear();
    EXPECT_EQ (measure (silence, 48000.0), -std::numeric_limits<double>::infinity());

    const auto shortSine = sineSegments (48000.0, 2, 1000.0, { { -10.0, 0.39 } });
    EXPECT_EQ (measure (shortSine, 48000.0), -std::numeric_limits<double>::infinity());

    const auto belowAbsoluteGate = sineSegments (48000.0, 2, 1000.0, { { -75.0, 2.0 } });
    EXPECT_EQ (measure (belowAbsoluteGate, 48000.0), -std::numeric_limits<double>::infinity());
}
