/*
 * Works out where the plug-in keeps its data and creates folders there. Each derived location
 * passes through isUnknownLocation first, so an empty base path stays empty through the whole
 * chain and createFolderIfMissing then does nothing.
 */
#include "processor/PluginDataFolder.h"

juce::File getUserApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

bool isUnknownLocation (const juce::File& location)
{
    return location.getFullPathName().isEmpty();
}

juce::File getChildOfKnownFolder (const juce::File& folder, const juce::String& childName)
{
    if (isUnknownLocation (folder))
        return {};

    return folder.getChildFile (childName);
}

juce::String getPluginDataFolderPath (const PluginInfo& info)
{
    // Forward slashes work on every platform, because getChildFile converts them to the system's
    // separator.
    return info.vendorFolderName + "/" + info.productName + "/version_" + info.version;
}

juce::File getPluginDataFolder (const PluginInfo& info, const juce::File& applicationDataFolder)
{
    if (isUnknownLocation (applicationDataFolder))
        return {};

    return applicationDataFolder.getChildFile (getPluginDataFolderPath (info));
}

void createFolderIfMissing (const juce::File& folder)
{
    if (! isUnknownLocation (folder) && ! folder.exists())
        folder.createDirectory();
}
