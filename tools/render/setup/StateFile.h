#pragma once

#include <juce_core/juce_core.h>

// Reads the plug-in state that --state names: either a state chunk as the
// plug-in saves it (JUCE's binary wrapper around its XML, possibly followed
// by the private data JUCE's VST3 client appends), or a user preset file,
// whose XML is wrapped the same way so that it can go through the plug-in's
// state interface.
namespace StateFile
{
    bool readChunk (const juce::File& file, juce::MemoryBlock& chunk, juce::String& error);

    // The plug-in's state in chunk, as a plain chunk with the instance's
    // settings named by properties (StateProperties) on. The chunk may be
    // wrapped, as the VST3 bundle's own state is, for VST2 compatibility: the
    // plug-in's chunk is found inside. A chunk without one is returned as it is.
    juce::MemoryBlock withSettingsOn (const juce::MemoryBlock& chunk, const juce::StringArray& properties);
}
