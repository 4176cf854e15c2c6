#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Shared by the host conformance tests: the built bundle loaded as a DAW
// loads it, and checks on what comes back.
namespace HostTestSupport
{
    using PluginHost::Format;

    // The VST3 and the LV2 bundle are checked alike wherever a host sees them alike.
    inline const auto allFormats = ::testing::Values (Format::vst3, Format::lv2);

    inline std::string formatTestName (const ::testing::TestParamInfo<Format>& info)
    {
        return PluginHost::formatName (info.param).toStdString();
    }

    class HostFormatTest : public ::testing::TestWithParam<Format>
    {};

    inline constexpr int numPluginParameters = 11;

    inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (Format format, double sampleRate = 48000.0,
                                                                       int blockSize = 512)
    {
        juce::String error;
        auto plugin = PluginHost::load (PluginHost::builtBundle (format), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // One block of silence, as a host plays before it shows anything: it hands
    // the plug-in what the host has set and brings back what the plug-in sent.
    inline void playSilentBlock (juce::AudioPluginInstance& plugin, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    // Channel layouts a host can run the plug-in on. An LV2 bundle declares a
    // fixed set of ports, the stereo default; LV2 hosts feed a mono track into both.
    inline std::vector<juce::AudioChannelSet> supportedLayouts (Format format)
    {
        if (format == Format::lv2)
            return { juce::AudioChannelSet::stereo() };

        return { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    }

    // A parameter's value as the host shows it. LV2 carries texts for choices
    // only; for the rest a host prints the plain number, which is shown here
    // with the two decimals of the plug-in's own texts.
    inline juce::String valueText (const juce::AudioProcessorParameter& parameter)
    {
        const auto text = parameter.getCurrentValueAsText();
        const auto isNumber = text.isNotEmpty() && text.containsOnly ("-+.0123456789eE");
        return isNumber ? juce::String (text.getFloatValue(), 2) : text;
    }

    // The plug-in's own parameters, without the bypass that JUCE's wrappers
    // add. JUCE's LV2 host lists them by URI rather than in the plug-in's order.
    inline juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& plugin)
    {
        auto parameters = plugin.getParameters();
        parameters.removeFirstMatchingValue (plugin.getBypassParameter());
        return parameters;
    }

    // Gives every plug-in parameter a random value and lets a block carry the
    // changes into the processor, as a host's playback does.
    inline void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        plugin.prepareToPlay (48000.0, 512);

        for (auto* parameter : pluginParameters (plugin))
            parameter->setValueNotifyingHost (random.nextFloat());

        PluginHost::settle (plugin, 48000.0, 512);
    }

    inline void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
    {
        auto* parameter = PluginHost::findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalisedValue);
    }

    // Prepares for playback, then sets parameters as a host's automation does
    // and plays silence until the plug-in's smoothing has settled. JUCE's LV2
    // host builds a new instance in prepareToPlay and drops values set before it.
    inline void prepareThenSet (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize,
                                const std::vector<std::pair<juce::String, float>>& settings)
    {
        plugin.prepareToPlay (sampleRate, blockSize);

        for (const auto& [name, normalisedValue] : settings)
            setParameter (plugin, name, normalisedValue);

        PluginHost::settle (plugin, sampleRate, blockSize);
    }

    inline void setOversampling (juce::AudioPluginInstance& plugin, int choice)
    {
        setParameter (plugin, "Oversampling", (float) choice / 3.0f);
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
