#pragma once

#include "processor/PluginInfo.h"

// Where the user presets, the settings file and the preferences live.
//
// An application-data folder that cannot be determined comes back as an empty
// path, and so does every location derived from it: appending folder names to
// it would point at the file-system root or the working folder instead.

// The user's application-data folder (on Windows the roaming one).
juce::File getUserApplicationDataFolder();

// The per-version folder relative to the application-data folder:
// vendor/product/version_x.y.z.
juce::String getPluginDataFolderPath (const PluginInfo& info);

// The per-version folder under applicationDataFolder.
juce::File getPluginDataFolder (const PluginInfo& info, const juce::File& applicationDataFolder);

juce::File getChildOfKnownFolder (const juce::File& folder, const juce::String& childName);

bool isUnknownLocation (const juce::File& location);

// Creates the folder and its missing parents; a failure shows up in the next
// file operation there.
void createFolderIfMissing (const juce::File& folder);
