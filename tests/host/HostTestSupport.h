#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

// Shared by the host conformance tests: the built bundle loaded as a DAW
// loads it, and checks on what comes back.
namespace HostTestSupport
{
    // Latency in samples that each oversampling choice (Off, 2x, 4x, 8x)
    // reports, whatever the rate and block size.
    inline constexpr int recordedLatency[] { 0, 49, 61, 65 };

    inline constexpr int numPluginParameters = 11;

    inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto plugin = PluginHost::load (PluginHost::builtBundle(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    inline void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
    {
        auto* parameter = PluginHost::findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalisedValue);
    }

    inline void setOversampling (juce::AudioPluginInstance& plugin, int choice)
    {
        setParameter (plugin, "Oversampling", (float) choice / 3.0f);
    }

    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float peak)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, peak * (random.nextFloat() * 2.0f - 1.0f));
    }

    // A sample a host must never be handed: NaN, infinite or subnormal.
    inline bool isUnclean (float sample)
    {
        const auto kind = std::fpclassify (sample);
        return kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL;
    }

    inline int countUncleanSamples (const juce::AudioBuffer<float>& buffer)
    {
        int count = 0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                count += isUnclean (buffer.getSample (c, i)) ? 1 : 0;

        return count;
    }
}
