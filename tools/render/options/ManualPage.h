#pragma once

#include <juce_core/juce_core.h>

// torvane-render(1) in roff, written by the tool itself from the table of
// options that also writes --help, so the two cannot disagree. The build runs
// the tool to make the page that the packages install.
namespace ManualPage
{
    // parameterLines: the catalogue's description of each parameter, its ID first.
    juce::String write (const juce::String& version, const juce::StringArray& parameterLines);
}
