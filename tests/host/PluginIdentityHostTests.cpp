#include "HostTestSupport.h"

using HostTestSupport::loadBuiltPlugin;

TEST (PluginIdentityHost, DescriptionAsTheHostScansIt)
{
    juce::String error;
    const auto found = PluginHost::describe (PluginHost::builtBundle(), error);
    ASSERT_TRUE (found.has_value()) << error;
    const auto& description = *found;

    EXPECT_EQ (description.name, "Torvane");
    EXPECT_EQ (description.manufacturerName, "Kelmor Audio");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
}

TEST (PluginIdentityHost, StereoEffectWithoutMidiNoLatencyAndOneNamedProgram)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Torvane");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 0.05, 1.0e-9);
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (PluginHost::vst3ProgramListNames (*plugin), juce::StringArray { "Default" });
}

TEST (PluginIdentityHost, ElevenParametersInOrderWithDefaultsAndTexts)
{
    struct Expected { const char* name; float normalisedDefault; const char* text; };
    const Expected expected[] {
        { "Power",        1.0f,          "On" },
        { "Mode",         1.0f,          "Punch" },
        { "Input",        0.5f,          "0.00" },
        { "Shape",        0.4f,          "40.00" },
        { "Ceiling",      11.0f / 12.0f, "-1.00" },
        { "Output",       0.5f,          "0.00" },
        { "Master",       0.5f,          "0.00" },
        { "Mix",          1.0f,          "100.00" },
        { "Edge",         0.5f,          "0.00" },
        { "Low Protect",  0.5f,          "50.00" },
        { "Oversampling", 2.0f / 3.0f,   "4x" },
    };

    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();

    // JUCE's VST3 wrapper appends its own "Bypass" parameter for processors that
    // have none; the plug-in's own eleven come first.
    ASSERT_GE (parameters.size(), HostTestSupport::numPluginParameters);

    for (int i = 0; i < HostTestSupport::numPluginParameters; ++i)
    {
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (64), expected[i].name) << i;
        EXPECT_NEAR (parameter->getDefaultValue(), expected[i].normalisedDefault, 1.0e-6f) << expected[i].name;
        EXPECT_NEAR (parameter->getValue(), expected[i].normalisedDefault, 1.0e-6f) << expected[i].name;
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected[i].text) << expected[i].name;
    }

    for (int i = HostTestSupport::numPluginParameters; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getName (64), "Bypass");
}

TEST (PluginIdentityHost, AcceptsStereoAndMonoLayouts)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (plugin->setBusesLayout (layout)) << set.getDescription();
        EXPECT_EQ (plugin->getMainBusNumOutputChannels(), set.size());
    }

    juce::AudioProcessor::BusesLayout mismatched;
    mismatched.inputBuses.add (juce::AudioChannelSet::mono());
    mismatched.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (plugin->setBusesLayout (mismatched));
}
