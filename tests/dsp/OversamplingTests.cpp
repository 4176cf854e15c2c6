/*
 * Checks what latency the plug-in reports to its host and how the oversampled path behaves around
 * it. Expected latencies come from two places: a recorded table, and a separate oversampler built
 * here from the JUCE class. Most tests prepare a processor with the harness, run blocks through it
 * and compare the reported latency or the delayed output. The later tests turn on the oversampled
 * ceiling, whose look-ahead adds to the oversampler's own latency.
 */
#include "ProcessorHarness.h"
#include "RecordedLatency.h"
#include "dsp/ClippingChain.h"

#include <gtest/gtest.h>

using namespace ProcessorHarness;

namespace
{
    // JUCE's half-band equiripple cascades at maximum quality with integer
    // latency, built here on their own to know what latency a host must see.
    int independentLatency (int stages, int maximumBlockSize = 512)
    {
        // JUCE takes the factor as a power of two, so 1, 2 and 3 stages mean 2x, 4x and 8x.
        // Callers handle choice 0 themselves by expecting a latency of 0. The last two flags ask
        // for maximum quality and integer latency.
        juce::dsp::Oversampling<float> oversampler (
            2, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
        oversampler.initProcessing ((size_t) maximumBlockSize);
        // Rounds up before the cast, because a plain cast would turn a value a hair under a whole
        // number into one sample too few.
        return (int) std::ceil (oversampler.getLatencyInSamples());
    }
}

// Hosts that render offline read the latency once, before the first block.
TEST (Oversampling, HostSeesTheRecordedLatencyFromPrepareToPlayOn)
{
    for (int choice = 0; choice < 4; ++choice)
    {
        auto processor = makeProcessor ({ { "oversampling", (float) choice } }, 48000.0, 512);
        // Read before any block has run, so a latency that is only set while processing fails
        // here.
        EXPECT_EQ (processor->getLatencySamples(), recordedLatency[choice]) << "choice " << choice << ", prepared";

        process (*processor, noise (2, 512, 0.5f), 512);
        EXPECT_EQ (processor->getLatencySamples(), choice == 0 ? 0 : independentLatency (choice))
            << "choice " << choice;
        EXPECT_EQ (processor->getLatencySamples(), recordedLatency[choice]) << "choice " << choice;
    }
}

TEST (Oversampling, PowerOffGivesTheInputDelayedByTheLatency)
{
    for (int choice = 1; choice < 4; ++choice)
    {
        // The 12 dB of input gain would make the signal about four times larger, so any leak of
        // the processed path past the power switch breaks the exact comparison below.
        auto processor =
            makeProcessor ({ { "oversampling", (float) choice }, { "power", 0 }, { "input", 12 } }, 48000.0, 300);
        const auto in = noise (2, 3000, 0.9f);
        const auto out = process (*processor, in, 300);
        const auto latency = (size_t) processor->getLatencySamples();
        // With a latency of 0 the loop below would accept undelayed output and prove nothing about
        // the delay.
        ASSERT_GT (latency, 0u);

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < in[c].size(); ++i)
                ASSERT_EQ (out[c][i], i < latency ? 0.0f : in[c][i - latency])
                    << "choice " << choice << ", sample " << i;
    }
}

TEST (Oversampling, MixAtZeroGivesTheDelayedInputTimesMaster)
{
    const auto gain = (float) std::pow (10.0, 4.5 / 20.0);

    for (int choice = 1; choice < 4; ++choice)
    {
        // Input and output gain differ from 0 dB on purpose: at mix 0 only master, a factor of
        // about 1.679, may reach the output.
        auto processor = makeProcessor (
            { { "oversampling", (float) choice }, { "mix", 0 }, { "master", 4.5f }, { "input", 20 }, { "output", 10 } },
            44100.0, 128);
        const auto in = noise (2, 2000, 0.8f);
        const auto out = process (*processor, in, 128);
        const auto latency = (size_t) processor->getLatencySamples();

        for (size_t i = latency; i < in[0].size(); ++i)
            ASSERT_NEAR (out[1][i], in[1][i - latency] * gain, 1.0e-6f) << "choice " << choice << ", sample " << i;
    }
}

TEST (Oversampling, DelayLinesCoverTheBlockAndTheLongestLatency)
{
    ClippingChain chain;

    // A block of 16 still gets 512 samples. The same chain is then prepared again with a larger
    // block, so the second call has to grow the lines.
    chain.prepare (48000.0, 16, 2, {});
    EXPECT_EQ (chain.getDelayLength(), 512);

    // The longest latency is the 8x oversampler's with the overshoot
    // limiter's look-ahead, a millisecond.
    chain.prepare (48000.0, 512, 2, {});
    // The oversampling choice can change between blocks without a new prepare, so the lines must
    // already fit the largest of the three latencies.
    const auto longest = std::max ({ independentLatency (1), independentLatency (2), independentLatency (3) });
    EXPECT_EQ (chain.getDelayLength(), 520 + longest + 47);
}

TEST (Oversampling, ZeroLengthBlocksProduceNothingAndLetMetersFall)
{
    for (int choice = 0; choice < 4; ++choice)
    {
        auto processor = makeProcessor ({ { "oversampling", (float) choice } }, 48000.0, 64);
        auto signal = constant (2, 64, 1.0f);
        process (*processor, signal, 64);
        const auto level = processor->getInputLevel (0);
        ASSERT_GT (level, 0.9f);

        // The start and length are both 0, so no sample is read or written, yet the meter must
        // still take one step down, from 1.0 to 0.87 for example.
        processBlock (*processor, signal, 0, 0);
        EXPECT_FLOAT_EQ (processor->getInputLevel (0), level * 0.87f) << "choice " << choice;
        EXPECT_EQ (processor->getLatencySamples(), choice == 0 ? 0 : independentLatency (choice));
    }
}

TEST (Oversampling, SwitchingEveryBlockKeepsTheLatencyInStep)
{
    auto processor = makeProcessor ({}, 48000.0, 256);
    auto signal = noise (2, 256, 0.7f);

    for (int block = 0; block < 200; ++block)
    {
        // Integer division makes the choices run 0, 2, 0, 3, 1, 3, 2, 0, 2, 1, 3, 1 and repeat.
        // The quotient grows by 2 or 3 each time, so no two neighbouring blocks share a choice.
        const auto choice = (block * 7 / 3) % 4;
        processor->setParameterValue ("oversampling", (float) choice);
        processBlock (*processor, signal, 0, 256);
        ASSERT_EQ (processor->getLatencySamples(), choice == 0 ? 0 : independentLatency (choice, 256))
            << "block " << block;
    }
}

namespace
{
    // The look-ahead the overshoot limiter adds while the ceiling clamps in
    // the oversampled stage: a millisecond, less the sample it starts on.
    int overshootLatency (double sampleRate)
    {
        // At 48000 Hz this gives 48 - 1 = 47; at 44100 Hz, 44.1 rounds to 44 and gives 43.
        return juce::roundToInt (0.001 * sampleRate) - 1;
    }
}

TEST (OversampledCeiling, NoSampleAboveTheCeilingAtAnyChoiceOrMode)
{
    for (int choice = 1; choice < 4; ++choice)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            auto processor = makeProcessor ({ { "oversampling", (float) choice },
                                              { "mode", (float) mode },
                                              { "input", 12.0f },
                                              { "output", 6.0f },
                                              { "ceiling", -3.0f },
                                              { "lowProtect", 100.0f } },
                                            48000.0, 300);
            processor->setCeilingOversampled (true);

            // Half-way the ceiling moves down, so that it ramps.
            const auto out = process (*processor, noise (2, 48000, 0.9f), 300, [&] (int block) {
                // 48000 samples in blocks of 300 make 160 blocks, so block 80 is the middle.
                if (block == 80)
                    processor->setParameterValue ("ceiling", -9.0f);
            });

            for (size_t c = 0; c < 2; ++c)
            {
                // Compares by magnitude but yields the signed sample, hence the second abs below.
                const auto peak = *std::max_element (out[c].begin(), out[c].end(),
                                                     [] (float a, float b) { return std::abs (a) < std::abs (b); });
                // The bound is the starting ceiling, about 0.708, for the whole output; the tiny
                // factor leaves room for float rounding.
                EXPECT_LE (std::abs (peak), std::pow (10.0f, -3.0f / 20.0f) * 1.000001f)
                    << "choice " << choice << ", mode " << mode;
            }

            EXPECT_EQ (processor->getLatencySamples(), independentLatency (choice) + overshootLatency (48000.0));
        }
    }
}

// Where nothing reaches the ceiling, clamping it in the oversampled stage
// changes no sample: the output is the host-rate clamp's, later by the
// overshoot limiter's look-ahead.
TEST (OversampledCeiling, BelowTheCeilingItChangesNothingButTheLatency)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        for (int choice = 1; choice < 4; ++choice)
        {
            // A 0.5 sine at -12 dB peaks near 0.126, far below the 0 dB ceiling. Mix at 80 keeps
            // dry and processed signal both in the output, so both must be delayed by the same
            // amount.
            const Settings quiet { { "oversampling", (float) choice },
                                   { "input", -12.0f },
                                   { "mode", 1.0f },
                                   { "ceiling", 0.0f },
                                   { "mix", 80.0f },
                                   { "lowProtect", 100.0f } };
            const auto in = sine (2, 20000, 97.0, sampleRate, 0.5f);
            const auto compared = processWithAndWithout (
                quiet, sampleRate, in, 256, [] (auto& processor) { processor.setCeilingOversampled (true); });
            const auto delay = (size_t) overshootLatency (sampleRate);
            EXPECT_EQ (compared.latencyWith, compared.latencyWithout + (int) delay);

            // The tolerance of 0 asks for identical samples, not merely close ones.
            EXPECT_EQ (firstDifferenceFromDelayed (compared.with, compared.without, delay, 0.0f), "")
                << sampleRate << " Hz, choice " << choice;
        }
    }
}

TEST (OversampledCeiling, TurningItOnAndOffReportsTheLatencyFromTheNextBlock)
{
    auto processor = makeProcessor ({ { "oversampling", 3.0f } }, 48000.0, 256);
    auto signal = noise (2, 256, 0.7f);

    for (int block = 0; block < 40; ++block)
    {
        // Two blocks on, then three off, so each state is checked both right after a switch and
        // while it holds.
        const auto on = block % 5 < 2;
        processor->setCeilingOversampled (on);
        processBlock (*processor, signal, 0, 256);
        ASSERT_EQ (processor->getLatencySamples(), independentLatency (3, 256) + (on ? overshootLatency (48000.0) : 0))
            << "block " << block;
    }

    processor->setParameterValue ("oversampling", 0.0f);
    processBlock (*processor, signal, 0, 256);
    EXPECT_EQ (processor->getLatencySamples(), 0) << "at the host rate the option does nothing";
}
