#pragma once

#include "processor/ParameterLayout.h"
#include "processor/TorvaneAudioProcessor.h"

#include <cstdlib>

// Points HOME at a fresh, empty folder for the life of one test, so that no
// test sees another's presets or preferences.
class TemporaryHome
{
public:
    TemporaryHome()
        : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("torvane-home", {}, false))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // The plug-in data folder as Linux places it: ~/.config is the
    // application-data folder when no XDG override is configured.
    juce::File dataFolder() const   { return folder.getChildFile (".config/KelmorAudio/Torvane/version_1.0.0"); }
    juce::File presetsFolder() const { return dataFolder().getChildFile ("Presets"); }
    juce::File preferencesFile() const { return dataFolder().getChildFile ("preferences.xml"); }

    const juce::String previousHome;
    const juce::File folder;
};

// The "graphicsMode" attribute as written in a preferences file.
inline juce::String storedGraphicsMode (const juce::File& preferencesFile)
{
    const auto root = juce::XmlDocument::parse (preferencesFile);
    return root != nullptr ? root->getStringAttribute ("graphicsMode", "<none>") : "<unreadable>";
}

// Names of the files and folders directly in folder, sorted.
inline juce::StringArray entryNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (entry.getFileName());

    names.sort (false);
    return names;
}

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

    ~CreationWatch()
    {
        previousWorkingFolder.setAsCurrentWorkingDirectory();
    }

    bool nothingCreated() const
    {
        return entryNames (workingFolder).isEmpty() && entryNames (juce::File ("/")) == rootEntries;
    }

private:
    const juce::File previousWorkingFolder;
    const juce::File workingFolder;
    const juce::StringArray rootEntries;
};

inline float plainValue (const TorvaneAudioProcessor& processor, const char* parameterId)
{
    return processor.parameters.getRawParameterValue (parameterId)->load();
}

inline std::array<float, ParameterIds::all.size()> allPlainValues (const TorvaneAudioProcessor& processor)
{
    std::array<float, ParameterIds::all.size()> values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = plainValue (processor, ParameterIds::all[i]);

    return values;
}

// Everything a state restore or a preset load may change.
struct ProcessorSnapshot
{
    explicit ProcessorSnapshot (const TorvaneAudioProcessor& processor)
        : values (allPlainValues (processor)),
          presetName (processor.getCurrentPresetName()),
          isUser (processor.isCurrentPresetUser()),
          modified (processor.isCurrentPresetModified())
    {
    }

    bool operator== (const ProcessorSnapshot& other) const
    {
        return values == other.values && presetName == other.presetName
            && isUser == other.isUser && modified == other.modified;
    }

    std::array<float, ParameterIds::all.size()> values;
    juce::String presetName;
    bool isUser;
    bool modified;
};
