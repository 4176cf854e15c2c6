#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace ProcessorHarness;

namespace
{
    // Peaks of exactly +-amplitude on every other sample.
    Signal quarterRateSine (int numChannels, int length, float amplitude)
    {
        Signal signal ((size_t) numChannels, std::vector<float> ((size_t) length));
        const float cycle[] { 0.0f, 1.0f, 0.0f, -1.0f };

        for (auto& channel : signal)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = amplitude * cycle[i % 4];

        return signal;
    }

    // Full-scale Nyquist square: through Hard at shape 0 the wet signal is +-1 on every sample.
    Signal nyquistSquare (int length, float amplitude)
    {
        Signal signal (2, std::vector<float> ((size_t) length));
        for (auto& channel : signal)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = (i % 2 == 0) ? amplitude : -amplitude;
        return signal;
    }
}

TEST (Metering, InputLevelIsLinearInDecibels)
{
    struct Case
    {
        float amplitude;
        float level;
    };
    const Case cases[] { { 1.0f, 1.0f }, { 0.031622777f, 0.5f }, { 0.001f, 0.0f }, { 0.0001f, 0.0f }, { 2.0f, 1.0f } };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor ({ { "oversampling", 0 } }, 48000.0, 512);
        process (*processor, quarterRateSine (2, 512, c.amplitude), 512);
        EXPECT_NEAR (processor->getInputLevel (0), c.level, 1.0e-5f) << "amplitude " << c.amplitude;
        EXPECT_NEAR (processor->getInputLevel (1), c.level, 1.0e-5f) << "amplitude " << c.amplitude;
    }
}

TEST (Metering, LevelsFallByAFixedFactorPerBlock)
{
    auto processor = makeProcessor ({ { "oversampling", 0 }, { "mix", 0 } }, 48000.0, 256);
    process (*processor, quarterRateSine (2, 256, 1.0f), 256);
    EXPECT_FLOAT_EQ (processor->getInputLevel (0), 1.0f);
    EXPECT_FLOAT_EQ (processor->getOutputLevel (0), 1.0f);

    const float expected[] { 0.87f, 0.7569f, 0.658503f };

    for (auto level : expected)
    {
        process (*processor, constant (2, 256, 0.0f), 256);
        EXPECT_NEAR (processor->getInputLevel (0), level, 1.0e-6f);
        EXPECT_NEAR (processor->getOutputLevel (1), level, 1.0e-6f);
    }
}

TEST (Metering, MonoNeverRaisesTheSecondChannel)
{
    auto processor = makeProcessor ({ { "oversampling", 2 } }, 48000.0, 256, 1);
    ASSERT_EQ (processor->getTotalNumInputChannels(), 1);

    process (*processor, quarterRateSine (1, 2048, 1.0f), 256);
    EXPECT_GT (processor->getInputLevel (0), 0.99f);
    EXPECT_GT (processor->getOutputLevel (0), 0.5f);
    EXPECT_EQ (processor->getInputLevel (1), 0.0f);
    EXPECT_EQ (processor->getOutputLevel (1), 0.0f);
}

TEST (Metering, ClipAmountIsSixTimesTheAverageRemoval)
{
    struct Case
    {
        float ceilingDb;
        float expected;
    };
    // Wet +-1 against a linear ceiling c removes 1 - c per sample and channel.
    const Case cases[] {
        { -6.02f, 1.0f },                                           // removes ~0.5: limited to full scale
        { -1.0f, (1.0f - 0.891251f) * 6.0f },                      // 0.652494
        { -0.5f, (1.0f - 0.944061f) * 6.0f },                      // 0.335634
        { 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor ({ { "mode", 1 },
                                          { "shape", 0 },
                                          { "edge", 0 },
                                          { "lowProtect", 0 },
                                          { "ceiling", c.ceilingDb },
                                          { "oversampling", 0 } },
                                        48000.0, 512);
        process (*processor, nyquistSquare (512, 4.0f), 512);
        EXPECT_NEAR (processor->getClipAmount(), c.expected, 1.0e-4f) << "ceiling " << c.ceilingDb;
    }
}

TEST (Metering, ClipAmountFallsWhenTheCeilingIsFarAbove)
{
    auto processor = makeProcessor ({ { "mode", 1 }, { "ceiling", -12 }, { "oversampling", 0 } }, 48000.0, 512);
    process (*processor, nyquistSquare (512, 4.0f), 512);
    const auto clipping = processor->getClipAmount();
    ASSERT_GT (clipping, 0.9f);

    processor->setParameterValue ("ceiling", 0.0f);
    process (*processor, nyquistSquare (512 * 4, 0.01f), 512);
    EXPECT_NEAR (processor->getClipAmount(), clipping * std::pow (0.86f, 4.0f), 1.0e-3f);
}

TEST (Metering, ChannelIndicesAreClamped)
{
    auto processor = makeProcessor ({ { "oversampling", 0 } }, 48000.0, 512);
    auto signal = quarterRateSine (2, 512, 1.0f);
    for (auto& sample : signal[1])
        sample *= 0.031622777f;

    process (*processor, signal, 512);

    EXPECT_NEAR (processor->getInputLevel (5), 0.5f, 1.0e-5f);
    EXPECT_NEAR (processor->getInputLevel (-1), 1.0f, 1.0e-5f);
    EXPECT_EQ (processor->getOutputLevel (-1), processor->getOutputLevel (0));
    EXPECT_EQ (processor->getOutputLevel (7), processor->getOutputLevel (1));
    EXPECT_NE (processor->getOutputLevel (0), processor->getOutputLevel (1));
}

// The host plays the dry input while it bypasses the plug-in, so the meters
// hold what they showed last rather than measure audio nobody hears.
TEST (Metering, MetersHoldWhileTheHostBypasses)
{
    for (int choice = 0; choice < 4; ++choice)
    {
        auto processor = makeProcessor ({ { "oversampling", (float) choice }, { "ceiling", -6.0f } }, 48000.0, 256);
        process (*processor, quarterRateSine (2, 256, 0.1f), 256);
        const auto levels =
            std::array { processor->getInputLevel (0), processor->getOutputLevel (1), processor->getClipAmount() };

        auto loud = quarterRateSine (2, 256, 2.0f);
        processBlock (*processor, loud, 0, 256, true);

        EXPECT_EQ (levels, (std::array { processor->getInputLevel (0), processor->getOutputLevel (1),
                                         processor->getClipAmount() }))
            << "choice " << choice;
    }
}

// A stopped host calls no block. Right after a block the levels are as it left
// them; once the host has been quiet for longer than its blocks explain, they
// fall as over silence. An LV2 host may still run the plug-in on no samples
// while stopped, to deliver events: that is no audio, so it changes nothing.
TEST (Metering, LevelsFallWhileTheHostCallsNoBlock)
{
    for (const auto thenAnEmptyBlock : { false, true })
    {
        auto processor = makeProcessor ({ { "mode", 1 }, { "ceiling", -12 }, { "oversampling", 0 } }, 48000.0, 512);
        process (*processor, nyquistSquare (512, 4.0f), 512);

        if (thenAnEmptyBlock)
        {
            Signal empty (2);
            processBlock (*processor, empty, 0, 0);
        }

        const auto levels = [&] {
            return std::array<float, 3> { processor->getInputLevel (0), processor->getOutputLevel (0),
                                          processor->getClipAmount() };
        };
        const auto lit = levels();
        EXPECT_GT (*std::min_element (lit.begin(), lit.end()), 0.6f) << "then an empty block: " << thenAnEmptyBlock;

        // 0.1 s, then 0.5 s of 512-sample blocks: 47 falls of 0.87 (0.86 for the clip meter).
        juce::Thread::sleep (600);

        for (const auto level : levels())
            EXPECT_LT (level, 0.01f) << "then an empty block: " << thenAnEmptyBlock;
    }
}
