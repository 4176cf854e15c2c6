#pragma once

#include "FolderListing.h"

// Switches to a new, empty working folder and notes the entries of the
// file-system root, for code that must create nothing relative to either.
class CreationWatch
{
public:
    explicit CreationWatch (const juce::File& newWorkingFolder)
        : previousWorkingFolder (juce::File::getCurrentWorkingDirectory()),
          workingFolder (newWorkingFolder),
          rootEntries (entryNames (juce::File ("/")))
    {
        workingFolder.createDirectory();
        workingFolder.setAsCurrentWorkingDirectory();
    }

    ~CreationWatch() { previousWorkingFolder.setAsCurrentWorkingDirectory(); }

    bool nothingCreated() const
    {
        return entryNames (workingFolder).isEmpty() && entryNames (juce::File ("/")) == rootEntries;
    }

private:
    const juce::File previousWorkingFolder;
    const juce::File workingFolder;
    const juce::StringArray rootEntries;
};
