#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Four bars of synthesised drums and bass at 120 BPM, stereo: kick and snare
// transients that peak near full scale over a much quieter body, the material
// a peak clipper is made for. The same signal at every call for a given rate.
namespace DemoSignal
{
    constexpr double lengthSeconds = 8.0;
    constexpr float peakLevel = 0.97f;

    juce::AudioBuffer<float> generate (double sampleRate);
}
