#pragma once

#include "Renderer.h"

// The text printed after a render.
struct Summary
{
    juce::PluginDescription plugin;
    juce::File pluginBundle, input, output;
    int blockSize = 0;
    int bitsPerSample = 0;
    bool compensated = true;
    RenderReport report;

    juce::String format() const;
};
