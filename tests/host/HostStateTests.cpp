#include "HostTestSupport.h"

using namespace HostTestSupport;

namespace
{
    // Gives every plug-in parameter a random value and lets a block carry the
    // changes into the processor, as a host's playback does.
    void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        const auto& parameters = plugin.getParameters();

        for (int i = 0; i < numPluginParameters; ++i)
            parameters[i]->setValueNotifyingHost (random.nextFloat());

        PluginHost::prepareAtCurrentSettings (plugin, 48000.0, 512);
    }
}

TEST (HostState, ChunkComesBackByteForByteFromAFreshInstance)
{
    for (const auto randomised : { false, true })
    {
        SCOPED_TRACE (randomised ? "random parameter values" : "fresh instance");
        auto saved = loadBuiltPlugin();
        ASSERT_NE (saved, nullptr);
        juce::Random random (29);

        if (randomised)
            randomiseParameters (*saved, random);

        const auto chunk = PluginHost::componentState (*saved);
        ASSERT_GT (chunk.getSize(), 0u);

        auto restored = loadBuiltPlugin();
        ASSERT_NE (restored, nullptr);
        PluginHost::setComponentState (*restored, chunk);

        EXPECT_EQ (PluginHost::componentState (*restored), chunk);
    }
}

TEST (HostState, RandomParameterValuesSurviveTheRoundTrip)
{
    for (int seed : { 31, 37, 41 })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        auto saved = loadBuiltPlugin();
        ASSERT_NE (saved, nullptr);
        juce::Random random (seed);
        randomiseParameters (*saved, random);

        auto restored = loadBuiltPlugin();
        ASSERT_NE (restored, nullptr);
        PluginHost::setComponentState (*restored, PluginHost::componentState (*saved));

        // The host keeps the raw values it sent; the plug-in snaps them to its
        // steps, so the texts the plug-in gives for both are what must agree.
        for (int i = 0; i < numPluginParameters; ++i)
            EXPECT_EQ (restored->getParameters()[i]->getCurrentValueAsText(),
                       saved->getParameters()[i]->getCurrentValueAsText()) << saved->getParameters()[i]->getName (64);
    }
}
