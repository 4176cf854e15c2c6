#pragma once

#include "processor/PluginInfo.h"

// "preferences.xml" in the plug-in data folder, holding the editor's display
// resolution choice ("auto", "low", "medium" or "high"). Nothing is cached:
// every load reads the disk and every save writes it.
class PreferencesFile
{
public:
    PreferencesFile();

    // With an empty applicationDataFolder there is no file: loading gives the
    // default and saving fails.
    explicit PreferencesFile (const juce::File& applicationDataFolder);

    juce::File getFolder() const;
    juce::File getFile() const;
    void ensureFolderExists();

    // The stored words in display-resolution order: "auto", "low", "medium", "high".
    static const juce::StringArray& getGraphicsModes();
    static juce::String normaliseGraphicsMode (const juce::String& text);

    // The stored mode, or defaultMode when there is none; always normalised.
    juce::String loadGraphicsMode (const juce::String& defaultMode) const;
    bool saveGraphicsMode (const juce::String& mode);

private:
    PluginInfo info;
    juce::File applicationDataFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesFile)
};
