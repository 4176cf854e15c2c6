/*
 * Picks the bundle by comparing path names alone, so the path returned may not exist:
 * /opt/x/bin/tool gives /opt/x/lib/vst3/Torvane.vst3.
 */
#include "DefaultBundle.h"

juce::File DefaultBundle::forTool (const juce::File& executable, const juce::File& home, const juce::File& builtBundle)
{
    const auto folder = executable.getParentDirectory();

    if (folder.getFileName() != "bin")
        return builtBundle;

    const auto prefix = folder.getParentDirectory();

    if (prefix == home.getChildFile (".local"))
        return home.getChildFile (".vst3/Torvane.vst3");

    return prefix.getChildFile ("lib/vst3/Torvane.vst3");
}

juce::File DefaultBundle::runningExecutable()
{
    // On Linux this link points at the running binary.
    return juce::File ("/proc/self/exe").getLinkedTarget();
}
