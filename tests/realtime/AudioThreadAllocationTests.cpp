#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace ProcessorHarness;

TEST (AudioThread, CounterSeesAllocations)
{
    AllocationCounter::ScopedCount allocations;
    auto* p = new std::vector<float> (100);
    delete p;
    EXPECT_GE (allocations.count(), 2);
}

// A VST3 host's automation reaches the parameters inside the block, on the
// audio thread, and may be the first change they ever see.
TEST (AudioThread, FirstChangeOfEachParameterAllocatesNothing)
{
    auto processor = makeProcessor ({}, 48000.0, 512);

    for (auto* parameter : processor->getParameters())
    {
        AllocationCounter::ScopedCount allocations;
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
        EXPECT_EQ (allocations.count(), 0) << parameter->getName (64);
    }
}

// Every switch of the oversampling choice resets the newly chosen oversampler,
// so does each time the ceiling comes to clamp in the oversampled stage or
// the true peaks come to be held, and every fifth block runs as the host's
// bypass, so this counts them all.
TEST (AudioThread, ProcessingNeverAllocates)
{
    auto processor = makeProcessor ({}, 48000.0, 512);
    auto signal = noise (2, 2048, 1.0f);
    float* channels[] { signal[0].data(), signal[1].data() };
    juce::MidiBuffer midi;
    long allocationsWhileProcessing = 0;

    for (int block = 0; block < 400; ++block)
    {
        processor->setParameterValue ("oversampling", (float) ((block / 3) % 4));
        processor->setParameterValue ("mode", (float) (block % 3));
        processor->setParameterValue ("power", block % 50 < 40 ? 1.0f : 0.0f);
        processor->setParameterValue ("input", (float) (block % 24));
        processor->setCeilingOversampled (block % 26 < 13);
        processor->setTruePeakCeiling (block % 34 < 17);
        const auto length = block % 10 == 0 ? 2048 : (block % 7 == 0 ? 0 : 1 + block % 512);

        juce::AudioBuffer<float> buffer (channels, 2, length);

        AllocationCounter::ScopedCount allocations;

        if (block % 5 == 4)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);

        allocationsWhileProcessing += allocations.count();
    }

    EXPECT_EQ (allocationsWhileProcessing, 0);
}
