#pragma once

#include "PluginHost.h"

#include <gtest/gtest.h>

// The Torvane.vst3 built with the tests, loaded at 48 kHz with 512-sample blocks.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin()
{
    juce::String error;
    auto plugin = PluginHost::load (PluginHost::builtBundle(), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
