#pragma once

#include <juce_core/juce_core.h>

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
    juce::File dataFolder() const { return folder.getChildFile (".config/KelmorAudio/Torvane/version_1.0.0"); }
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
