#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double sampleRate, int blockSize)
    {
        juce::String error;
        auto plugin = PluginHost::load (PluginHost::builtBundle(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
            plugin->prepareToPlay (sampleRate, blockSize);

        return plugin;
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    }
}

TEST (AudioHost, ReportsTheOversamplingLatencyToTheHost)
{
    const int expectedLatency[] { 0, 49, 61, 65 };
    auto plugin = loadPrepared (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (int choice : { 2, 0, 3, 1, 2 })
    {
        parameterNamed (*plugin, "Oversampling")->setValueNotifyingHost ((float) choice / 3.0f);
        fillWithNoise (buffer, random);
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (plugin->getLatencySamples(), expectedLatency[choice]) << "choice " << choice;
    }
}

TEST (AudioHost, PowerOffDelaysTheInputByTheReportedLatency)
{
    auto plugin = loadPrepared (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    parameterNamed (*plugin, "Power")->setValueNotifyingHost (0.0f);
    parameterNamed (*plugin, "Oversampling")->setValueNotifyingHost (1.0f);

    juce::Random random (5);
    juce::AudioBuffer<float> input (2, 256 * 8), buffer (2, 256);
    fillWithNoise (input, random);
    juce::MidiBuffer midi;
    std::vector<float> output;

    // Silence first, until the power fade has settled.
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
    }

    for (int start = 0; start < input.getNumSamples(); start += 256)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, start, 256);

        plugin->processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }

    const auto latency = plugin->getLatencySamples();
    ASSERT_EQ (latency, 65);

    for (int i = 0; i < (int) output.size(); ++i)
        ASSERT_EQ (output[(size_t) i], i < latency ? 0.0f : input.getSample (0, i - latency)) << "sample " << i;
}
