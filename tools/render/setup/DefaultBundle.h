#pragma once

#include <juce_core/juce_core.h>

// The VST3 bundle torvane-render renders through when --plugin is not given:
// the one installed with it, found from the tool's own place as the packages
// lay them out (<prefix>/bin beside <prefix>/lib/vst3; ~/.local/bin beside
// ~/.vst3), or, for a tool anywhere else, the one built with it.
namespace DefaultBundle
{
    juce::File forTool (const juce::File& executable, const juce::File& home, const juce::File& builtBundle);

    // The running tool's own file, whatever the command line called it. JUCE's
    // currentExecutableFile is built from argv[0], which for a tool run by its
    // bare name through PATH is taken as a file in the working folder.
    juce::File runningExecutable();
}
