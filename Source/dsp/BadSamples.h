#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>

// Samples no real signal holds: not a number, infinite, or far beyond full
// scale (an upstream plug-in's glitch, a damaged file). The filters carry every
// sample into their state, so one NaN would make a channel NaN for good and one
// huge value would hold it at the ceiling for a second while the state decays.
// Such a sample is played as silence, like a dropout; a block of real audio
// costs one vectorised look and is left untouched, bit for bit.
namespace BadSamples
{
    // +60 dBFS: a floating-point mix bus can run hot, but never this hot.
    inline constexpr float largestPlausibleMagnitude = 1000.0f;

    inline bool isPlausible (float sample) noexcept
    {
        // False for NaN, whose comparisons all fail.
        return std::abs (sample) <= largestPlausibleMagnitude;
    }

    // Written as a branch-free reduction so that the compiler vectorises it.
    inline bool holdsBadSample (const float* samples, int numSamples) noexcept
    {
        std::int32_t found = 0;

        for (int i = 0; i < numSamples; ++i)
            found |= isPlausible (samples[i]) ? 0 : 1;

        return found != 0;
    }

    // Silences the bad samples of each channel in place.
    inline void silenceInBlock (juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto* samples = block.getChannelPointer (c);

            if (holdsBadSample (samples, numSamples))
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = isPlausible (samples[i]) ? samples[i] : 0.0f;
        }
    }
}
