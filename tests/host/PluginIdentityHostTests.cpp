#include "HostTestSupport.h"

using namespace HostTestSupport;

namespace
{
    // What a host shows of the plug-in where the formats differ: JUCE's LV2
    // host names the category by the plug-in's LV2 class and reads no version
    // or tail from the bundle.
    struct FormatIdentity
    {
        const char* category;
        const char* version;
        double tailSeconds;
    };

    FormatIdentity expectedIdentity (Format format)
    {
        if (format == Format::lv2)
            return { "Limiter Plugin", "", 0.0 };

        return { "Fx|Dynamics", TORVANE_VERSION, 0.05 };
    }

    using PluginIdentityHost = HostFormatTest;
}

TEST_P (PluginIdentityHost, DescriptionAsTheHostScansIt)
{
    juce::String error;
    const auto found = PluginHost::describe (PluginHost::builtBundle (GetParam()), error);
    ASSERT_TRUE (found.has_value()) << error;
    const auto& description = *found;

    EXPECT_EQ (description.name, "Torvane");
    EXPECT_EQ (description.manufacturerName, "Kelmor Audio");
    EXPECT_EQ (description.version, expectedIdentity (GetParam()).version);
    EXPECT_EQ (description.category, expectedIdentity (GetParam()).category);
    EXPECT_EQ (description.pluginFormatName, PluginHost::formatName (GetParam()));
    EXPECT_FALSE (description.isInstrument);
}

TEST_P (PluginIdentityHost, StereoEffectWithoutMidiAndWithItsPresets)
{
    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Torvane");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_NEAR (plugin->getTailLengthSeconds(), expectedIdentity (GetParam()).tailSeconds, 1.0e-9);
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    // A VST3 host sees one named program. JUCE's LV2 host lists the bundle's
    // presets as programs: the factory presets, without a default that would
    // change nothing.
    auto programs = PluginHost::programNames (*plugin);
    programs.sort (false);
    auto expected = juce::StringArray { "Default" };

    if (GetParam() == PluginHost::Format::lv2)
        expected = { "Punchy Drums",   "Loud Mix Bus",    "Snare Forward", "Clipper Glue",  "Warm Masters",
                     "Parallel Smash", "Vocal Peak Tame", "808 Grip",      "Aggro Guitars", "Clean Loudness" };

    expected.sort (false);
    EXPECT_EQ (programs, expected);
}

TEST_P (PluginIdentityHost, ElevenParametersWithDefaultsAndTexts)
{
    struct Expected
    {
        const char* name;
        float normalisedDefault;
        const char* text;
    };
    const Expected expected[] {
        { "Power", 1.0f, "On" },
        { "Mode", 1.0f, "Punch" },
        { "Input", 0.5f, "0.00" },
        { "Shape", 0.4f, "40.00" },
        { "Ceiling", 11.0f / 12.0f, "-1.00" },
        { "Output", 0.5f, "0.00" },
        { "Master", 0.5f, "0.00" },
        { "Mix", 1.0f, "100.00" },
        { "Edge", 0.5f, "0.00" },
        { "Low Protect", 0.5f, "50.00" },
        { "Oversampling", 2.0f / 3.0f, "4x" },
    };

    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    playSilentBlock (*plugin);

    // JUCE's plug-in wrappers add a "Bypass" of their own: the VST3 one for
    // processors that have none, the LV2 one for the "enabled" port. The
    // VST3 host lists the plug-in's parameters in its order, the LV2 host by URI.
    const auto parameters = pluginParameters (*plugin);
    ASSERT_EQ (parameters.size(), numPluginParameters);
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (64), "Bypass");

    for (int i = 0; i < numPluginParameters; ++i)
    {
        auto* parameter = PluginHost::findParameter (*plugin, expected[i].name);
        ASSERT_NE (parameter, nullptr) << expected[i].name;
        EXPECT_NEAR (parameter->getDefaultValue(), expected[i].normalisedDefault, 1.0e-6f) << expected[i].name;
        EXPECT_NEAR (parameter->getValue(), expected[i].normalisedDefault, 1.0e-6f) << expected[i].name;
        EXPECT_EQ (valueText (*parameter), expected[i].text) << expected[i].name;

        if (GetParam() == Format::vst3)
        {
            EXPECT_EQ (parameters[i], parameter) << expected[i].name;
        }
    }
}

TEST_P (PluginIdentityHost, AcceptsStereoAndMonoLayouts)
{
    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    for (const auto& set : supportedLayouts (GetParam()))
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

INSTANTIATE_TEST_SUITE_P (Formats, PluginIdentityHost, allFormats, formatTestName);
