#pragma once

#include "setup/ParameterSetting.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What the command line asks for.
struct RenderOptions
{
    juce::File input;       // none: render the built-in demo
    juce::File output;      // none: beside the input, named after it
    juce::File plugin;
    juce::File stateFile;
    juce::String factoryPreset;
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    int bitsPerSample = 24;
    bool compensateLatency = true;
    bool showHelp = false;

    // The demo's input when no input file is given, in the current folder.
    static constexpr const char* demoFileName = "torvane-demo.wav";

    // Reads the arguments after the program name; nothing, with a one-line
    // reason in error, when they make no sense.
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments,
                                               const juce::File& defaultPlugin,
                                               juce::String& error);

    // The input to render and the file to write, once the demo is settled.
    juce::File inputFile() const;
    juce::File outputFile() const;

    static juce::String usage();
};
