#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Noise spread evenly between -peak and +peak, channel after channel, drawn
// from random: a seed gives the same samples in every test program, and a
// generator handed on carries a stream on from block to block.
inline void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float peak)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, peak * (random.nextFloat() * 2.0f - 1.0f));
}

inline juce::AudioBuffer<float> noiseBuffer (int numChannels, int length, float peak, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    juce::Random random (seed);
    fillWithNoise (buffer, random, peak);
    return buffer;
}
