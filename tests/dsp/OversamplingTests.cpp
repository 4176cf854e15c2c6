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
        juce::dsp::Oversampling<float> oversampler (
            2, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
        oversampler.initProcessing ((size_t) maximumBlockSize);
        return (int) std::ceil (oversampler.getLatencyInSamples());
    }
}

TEST (Oversampling, HostSeesTheRecordedLatencyAfterTheFirstBlock)
{
    for (int choice = 0; choice < 4; ++choice)
    {
        auto processor = makeProcessor ({ { "oversampling", (float) choice } }, 48000.0, 512);
        EXPECT_EQ (processor->getLatencySamples(), 0) << "prepareToPlay reports no latency";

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
        auto processor =
            makeProcessor ({ { "oversampling", (float) choice }, { "power", 0 }, { "input", 12 } }, 48000.0, 300);
        const auto in = noise (2, 3000, 0.9f);
        const auto out = process (*processor, in, 300);
        const auto latency = (size_t) processor->getLatencySamples();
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

    chain.prepare (48000.0, 16, 2, {});
    EXPECT_EQ (chain.getDelayLength(), 512);

    chain.prepare (48000.0, 512, 2, {});
    const auto longest = std::max ({ independentLatency (1), independentLatency (2), independentLatency (3) });
    EXPECT_EQ (chain.getDelayLength(), 520 + longest);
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
        const auto choice = (block * 7 / 3) % 4;
        processor->setParameterValue ("oversampling", (float) choice);
        processBlock (*processor, signal, 0, 256);
        ASSERT_EQ (processor->getLatencySamples(), choice == 0 ? 0 : independentLatency (choice, 256))
            << "block " << block;
    }
}
