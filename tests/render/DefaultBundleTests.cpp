#include "setup/DefaultBundle.h"

#include <gtest/gtest.h>

TEST (DefaultBundle, TheOneInstalledBesideTheToolOrElseTheBuiltOne)
{
    const juce::File home ("/home/user");
    const juce::File built ("/src/build/Torvane_artefacts/Release/VST3/Torvane.vst3");

    struct Case
    {
        const char* executable;
        juce::File expected;
    };
    const Case cases[] {
        { "/usr/bin/torvane-render", juce::File ("/usr/lib/vst3/Torvane.vst3") },
        { "/usr/local/bin/torvane-render", juce::File ("/usr/local/lib/vst3/Torvane.vst3") },
        { "/tmp/root/usr/bin/torvane-render", juce::File ("/tmp/root/usr/lib/vst3/Torvane.vst3") },
        { "/home/user/.local/bin/torvane-render", juce::File ("/home/user/.vst3/Torvane.vst3") },
        { "/src/build/tools/render/torvane-render", built },
        { "/opt/torvane/torvane-render", built },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DefaultBundle::forTool (juce::File (c.executable), home, built), c.expected) << c.executable;
}
