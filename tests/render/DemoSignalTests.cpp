#include "AudioComparison.h"
#include "DemoSignal.h"
#include "measuring/SignalMeter.h"

#include <gtest/gtest.h>

TEST (DemoSignal, StereoOfTheStatedLengthAndPeakAtAnyRate)
{
    for (auto sampleRate : { 44100.0, 48000.0 })
    {
        const auto demo = DemoSignal::generate (sampleRate);
        EXPECT_EQ (demo.getNumChannels(), 2);
        EXPECT_EQ (demo.getNumSamples(), (int) (8.0 * sampleRate));
        EXPECT_NEAR (demo.getMagnitude (0, demo.getNumSamples()), 0.97f, 1.0e-6f);
    }
}

TEST (DemoSignal, SameSignalAtEveryCall)
{
    EXPECT_TRUE (AudioComparison::sameSamples (DemoSignal::generate (48000.0), DemoSignal::generate (48000.0)));
}

// Drums and bass for a clipper: transients far above the loudness of the
// body, and both channels busy.
TEST (DemoSignal, PeaksStandWellAboveItsLoudness)
{
    const auto demo = DemoSignal::generate (48000.0);
    SignalMeter meter (48000.0, 2);
    meter.process (demo, 0, demo.getNumSamples());
    const auto loudness = meter.finish().integrated;

    const auto peakDecibels = juce::Decibels::gainToDecibels (demo.getMagnitude (0, demo.getNumSamples()));
    EXPECT_GT (peakDecibels - loudness, 10.0);

    for (int c = 0; c < 2; ++c)
        EXPECT_GT (demo.getRMSLevel (c, 0, demo.getNumSamples()), 0.05f) << c;
}
