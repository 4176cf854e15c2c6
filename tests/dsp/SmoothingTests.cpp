#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace ProcessorHarness;

namespace
{
    // With mix at 0 and master gain g the output is x + x (g - 1) power, so the
    // power crossfade can be read sample by sample.
    const float masterDb = 6.0f;

    std::vector<double> observedPower (const Signal& in, const Signal& out)
    {
        const auto g = std::pow (10.0, masterDb / 20.0);
        std::vector<double> power;
        for (size_t i = 0; i < in[0].size(); ++i)
            power.push_back ((out[0][i] / (double) in[0][i] - 1.0) / (g - 1.0));
        return power;
    }
}

TEST (Smoothing, OutputGainFallsLinearlyOverThirtyMilliseconds)
{
    // Two processors see the same audio; only one moves "output" from 0 to -6 dB
    // after the first block. Below the ceiling the ratio of their outputs is the
    // smoothed output gain.
    const Settings settings { { "mode", 1.0f }, { "shape", 0.0f },      { "ceiling", 0.0f },
                              { "edge", 0.0f }, { "lowProtect", 0.0f }, { "oversampling", 0.0f } };
    auto moving = makeProcessor (settings, 48000.0, 256);
    auto fixed = makeProcessor (settings, 48000.0, 256);
    const auto in = sine (2, 2560, 997.0, 48000.0, 0.2f);

    const auto outMoving = process (*moving, in, 256, [&] (int block) {
        if (block == 1)
            moving->setParameterValue ("output", -6.0f);
    });
    const auto outFixed = process (*fixed, in, 256);

    const double target = std::pow (10.0, -6.0 / 20.0);   // 0.501187
    const double step = (target - 1.0) / 1440.0;

    for (int i = 256; i < 2560; ++i)
    {
        if (std::abs (outFixed[0][(size_t) i]) < 0.01f)
            continue;

        const auto n = i - 256 + 1;
        const auto expected = n >= 1440 ? target : 1.0 + step * n;
        EXPECT_NEAR (outMoving[0][(size_t) i] / outFixed[0][(size_t) i], expected, 1.0e-4) << "sample " << i;
    }
}

TEST (Smoothing, PowerFadeRestartsAFullRampFromWhereItWas)
{
    auto processor =
        makeProcessor ({ { "mix", 0.0f }, { "master", masterDb }, { "oversampling", 0.0f } }, 44100.0, 441);
    const auto in = constant (2, 441 * 5, 0.25f);

    // Power off at block 1; back on at block 2, halfway through the 882-sample fade.
    const auto out = process (*processor, in, 441, [&] (int block) {
        if (block == 1)
            processor->setParameterValue ("power", 0.0f);
        if (block == 2)
            processor->setParameterValue ("power", 1.0f);
    });
    const auto power = observedPower (in, out);

    for (int i = 0; i < 441; ++i)
        EXPECT_NEAR (power[(size_t) i], 1.0, 1.0e-5);

    for (int n = 1; n <= 441; ++n)
        EXPECT_NEAR (power[(size_t) (440 + n)], 1.0 - n / 882.0, 1.0e-4) << "fading out, step " << n;

    const double from = 0.5;
    for (int n = 1; n <= 882; ++n)
        EXPECT_NEAR (power[(size_t) (881 + n)], from + (1.0 - from) * n / 882.0, 1.0e-4) << "fading in, step " << n;

    EXPECT_NEAR (power.back(), 1.0, 1.0e-5);
}

TEST (Smoothing, SettingTheSameValueDoesNotDisturbARamp)
{
    auto processor = makeProcessor ({ { "mix", 0.0f }, { "oversampling", 0.0f } }, 48000.0, 64);
    const auto in = constant (2, 64 * 30, 0.5f);

    const auto out = process (*processor, in, 64, [&] (int block) {
        if (block >= 1)
            processor->setParameterValue ("master", -6.0f);
    });

    const double target = std::pow (10.0, -6.0 / 20.0);

    for (int n = 1; n <= 1440; ++n)
        EXPECT_NEAR (out[0][(size_t) (63 + n)] / 0.5, 1.0 + (target - 1.0) * n / 1440.0, 1.0e-4) << "step " << n;
}

TEST (Smoothing, FirstBlockAfterPrepareStartsAtTheSettings)
{
    auto processor = makeProcessor (
        { { "mix", 0.0f }, { "master", -6.0f }, { "power", 0.0f }, { "oversampling", 0.0f } }, 48000.0, 512);
    const auto in = noise (2, 512, 0.5f);
    const auto out = process (*processor, in, 512);

    for (size_t i = 0; i < 512; ++i)
        EXPECT_EQ (out[0][i], in[0][i]) << "power off must hold from the first sample";

    auto mixed = makeProcessor ({ { "mix", 0.0f }, { "master", -6.0f }, { "oversampling", 0.0f } }, 48000.0, 512);
    const auto mixedOut = process (*mixed, in, 512);
    const auto gain = (float) std::pow (10.0, -6.0 / 20.0);

    for (size_t i = 0; i < 512; ++i)
        EXPECT_NEAR (mixedOut[1][i], in[1][i] * gain, 1.0e-6f);
}

// A host may set its values between prepareToPlay and the first block (an
// offline render, a preset loaded before play): the first block plays them
// from its first sample; a change after that block ramps.
TEST (Smoothing, ValuesSetBeforeTheFirstBlockPlayFromItsFirstSample)
{
    auto processor = makeProcessor ({ { "oversampling", 0.0f } }, 48000.0, 512);
    processor->setParameterValue ("mix", 0.0f);
    processor->setParameterValue ("master", -6.0f);

    const auto in = noise (2, 1024, 0.5f);
    const auto out = process (*processor, in, 512, [&] (int block) {
        if (block == 1)
            processor->setParameterValue ("master", 0.0f);
    });
    const auto gain = std::pow (10.0, -6.0 / 20.0);

    for (size_t i = 0; i < 512; ++i)
        ASSERT_NEAR (out[0][i], in[0][i] * gain, 1.0e-6) << "sample " << i;

    EXPECT_NEAR (out[0][512] / (double) in[0][512], gain + (1.0 - gain) / 1440.0, 1.0e-4) << "ramps after it";
}
