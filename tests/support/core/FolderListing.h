#pragma once

#include <juce_core/juce_core.h>

// Names of the files and folders directly in folder, sorted.
inline juce::StringArray entryNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (entry.getFileName());

    names.sort (false);
    return names;
}
