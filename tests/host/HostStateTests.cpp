#include "HostTestSupport.h"
#include "RecordedLatency.h"

using namespace HostTestSupport;

namespace
{
    using HostState = HostFormatTest;
}

TEST_P (HostState, ChunkComesBackByteForByteFromAFreshInstance)
{
    for (const auto randomised : { false, true })
    {
        SCOPED_TRACE (randomised ? "random parameter values" : "fresh instance");
        auto saved = loadBuiltPlugin (GetParam());
        ASSERT_NE (saved, nullptr);
        juce::Random random (29);

        if (randomised)
            randomiseParameters (*saved, random);

        const auto chunk = PluginHost::componentState (*saved);
        ASSERT_GT (chunk.getSize(), 0u);

        auto restored = loadBuiltPlugin (GetParam());
        ASSERT_NE (restored, nullptr);
        PluginHost::setComponentState (*restored, chunk);

        EXPECT_EQ (PluginHost::componentState (*restored), chunk);
    }
}

TEST_P (HostState, RandomParameterValuesSurviveTheRoundTrip)
{
    for (int seed : { 31, 37, 41 })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        auto saved = loadBuiltPlugin (GetParam());
        ASSERT_NE (saved, nullptr);
        juce::Random random (seed);
        randomiseParameters (*saved, random);

        auto restored = loadBuiltPlugin (GetParam());
        ASSERT_NE (restored, nullptr);
        PluginHost::setComponentState (*restored, PluginHost::componentState (*saved));

        // An LV2 host restores the values onto the plug-in's control ports,
        // which the plug-in takes with the next block.
        playSilentBlock (*restored);

        // The host keeps the raw values it sent; the plug-in snaps them to its
        // steps, so the texts the host shows for both are what must agree.
        const auto restoredParameters = pluginParameters (*restored);
        const auto savedParameters = pluginParameters (*saved);
        ASSERT_EQ (restoredParameters.size(), numPluginParameters);

        for (int i = 0; i < numPluginParameters; ++i)
            EXPECT_EQ (valueText (*restoredParameters[i]), valueText (*savedParameters[i]))
                << savedParameters[i]->getName (64);
    }
}

// Here the host holds a value off the plug-in's 0.01 grid, which the plug-in
// snapped without telling it; a restore of the plug-in's own state gives the
// host the value the plug-in runs at (an LV2 host restores it onto the port).
TEST_P (HostState, AfterARestoreTheHostHoldsTheValuesThePluginRunsAt)
{
    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    playSilentBlock (*plugin);

    auto* shape = PluginHost::findParameter (*plugin, "Shape");
    shape->setValueNotifyingHost (0.61237f);
    playSilentBlock (*plugin);
    ASSERT_NEAR (shape->getValue(), 0.61237f, 1.0e-6f);

    PluginHost::setComponentState (*plugin, PluginHost::componentState (*plugin));
    playSilentBlock (*plugin);

    EXPECT_NEAR (shape->getValue(), 0.6124f, 1.0e-6f);
}

TEST_P (HostState, ChosenValuesComeBackWithTheirTextsInAFreshInstance)
{
    // Normalised values on each parameter's 0.01 grid, with the text the host
    // shows for them.
    struct Setting
    {
        const char* name;
        float normalised;
        const char* text;
    };
    const Setting settings[] {
        { "Power", 0.0f, "Off" },
        { "Mode", 0.0f, "Soft" },
        { "Input", (7.5f + 24.0f) / 48.0f, "7.50" },
        { "Shape", 0.6125f, "61.25" },
        { "Ceiling", (12.0f - 4.5f) / 12.0f, "-4.50" },
        { "Output", (24.0f - 2.0f) / 48.0f, "-2.00" },
        { "Master", (24.0f + 3.25f) / 48.0f, "3.25" },
        { "Mix", 0.42f, "42.00" },
        { "Edge", (100.0f - 55.5f) / 200.0f, "-55.50" },
        { "Low Protect", 0.12f, "12.00" },
        { "Oversampling", 1.0f, "8x" },
    };

    auto source = loadBuiltPlugin (GetParam());
    auto fresh = loadBuiltPlugin (GetParam());
    ASSERT_NE (source, nullptr);
    ASSERT_NE (fresh, nullptr);

    for (const auto& setting : settings)
        setParameter (*source, setting.name, setting.normalised);

    // An LV2 host hands parameter changes to the plug-in with the next block.
    playSilentBlock (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    fresh->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    playSilentBlock (*fresh);

    for (const auto& setting : settings)
    {
        auto* restored = PluginHost::findParameter (*fresh, setting.name);
        ASSERT_NE (restored, nullptr) << setting.name;
        EXPECT_EQ (valueText (*restored), setting.text) << setting.name;
        EXPECT_NEAR (restored->getValue(), PluginHost::findParameter (*source, setting.name)->getValue(), 1.0e-6f)
            << setting.name;
    }
}

namespace
{
    // A preset as a host's own preset menu loads it: for LV2 the bundle's
    // preset, which JUCE's host lists as a program; for VST3 the .vstpreset
    // file, read by JUCE's host as VST3 hosts read it.
    bool loadHostPreset (juce::AudioPluginInstance& plugin, PluginHost::Format format, const juce::String& name)
    {
        if (format == PluginHost::Format::lv2)
        {
            const auto index = PluginHost::programNames (plugin).indexOf (name);

            if (index < 0)
                return false;

            plugin.setCurrentProgram (index);
            return true;
        }

        struct PresetFile final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }

            juce::MemoryBlock data;
            bool loaded = false;
        } preset;

        juce::File (TORVANE_VST3_PRESETS_DIR)
            .getChildFile ("Kelmor Audio/Torvane/" + name + ".vstpreset")
            .loadFileAsData (preset.data);
        plugin.getExtensions (preset);
        return preset.loaded;
    }
}

// Loading a factory preset from the host's menu does what the editor's menu
// does: its values with power on, master left as it was, and its name as the
// current, unmodified preset.
TEST_P (HostState, AFactoryPresetFromTheHostsMenuLoadsAsTheEditorsMenuDoes)
{
    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    setParameter (*plugin, "Power", 0.0f);
    setParameter (*plugin, "Master", (24.0f + 3.25f) / 48.0f);
    playSilentBlock (*plugin);

    ASSERT_TRUE (loadHostPreset (*plugin, GetParam(), "Clipper Glue"));
    // The VST3 plug-in tells the host of the new values once the load has
    // returned, from the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    playSilentBlock (*plugin);

    const std::pair<const char*, const char*> expected[] {
        { "Power", "On" },      { "Mode", "Hard" },         { "Input", "4.00" },      { "Shape", "46.00" },
        { "Ceiling", "-0.80" }, { "Output", "1.50" },       { "Master", "3.25" },     { "Mix", "72.00" },
        { "Edge", "4.00" },     { "Low Protect", "72.00" }, { "Oversampling", "4x" },
    };

    for (const auto& [name, text] : expected)
        EXPECT_EQ (valueText (*PluginHost::findParameter (*plugin, name)), text) << name;

    // The plug-in's XML, among the binary headers around it.
    juce::String saved;

    for (const auto byte : PluginHost::componentState (*plugin))
        if (byte >= ' ' && byte <= '~')
            saved << (char) byte;

    EXPECT_TRUE (saved.contains ("uiCurrentPresetName=\"Clipper Glue\"")) << saved;
    EXPECT_TRUE (saved.contains ("uiCurrentPresetModified=\"0\""));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostState, allFormats, formatTestName);

// The oversampled ceiling is in the state the host saves: set from a chunk,
// it comes back in a fresh instance, which then reports the latency that goes
// with it; a chunk without it turns it off again.
TEST_P (HostState, TheOversampledCeilingComesBackInAFreshInstance)
{
    const auto chunkWith = [] (const char* rootAttributes) {
        const auto xml = juce::parseXML (juce::String ("<PARAMETERS") + rootAttributes
                                         + "><PARAM id=\"oversampling\" value=\"3.0\"/></PARAMETERS>");
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        return chunk;
    };
    const auto latencyAfterRestoring = [&] (const juce::MemoryBlock& chunk) {
        auto plugin = loadBuiltPlugin (GetParam());
        plugin->prepareToPlay (48000.0, 512);
        PluginHost::setComponentState (*plugin, chunk);
        playSilentBlock (*plugin);
        return std::make_pair (PluginHost::latencyNow (*plugin), PluginHost::componentState (*plugin));
    };

    const auto [latency, saved] = latencyAfterRestoring (chunkWith (" oversampledCeiling=\"1\""));
    EXPECT_EQ (latency, recordedLatency[3] + 47);
    EXPECT_EQ (latencyAfterRestoring (saved).first, recordedLatency[3] + 47);
    EXPECT_EQ (latencyAfterRestoring (chunkWith ("")).first, recordedLatency[3]);
}
