#pragma once

#include <juce_core/juce_core.h>

// Product data that the preset manager, the editor and the preferences each
// keep a copy of. The folder names derived from it are part of the on-disk
// layout users rely on, so they must not change between releases of 1.x.
struct PluginInfo
{
    PluginInfo();

    juce::String productName;
    juce::String version;
    juce::String vendorFolderName;

    float initialHeightFraction;
    float aspectRatio;
    float menuBarHeightFraction;
    float minimumWidth;
    float maximumWidth;
};
