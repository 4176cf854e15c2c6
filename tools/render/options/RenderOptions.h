#pragma once

#include "setup/ParameterSetting.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What the command line asks for.
struct RenderOptions
{
    juce::Array<juce::File> inputs;     // files and folders; none: render the built-in demo
    juce::File output;                  // one input without --out-dir; none: beside the input
    juce::File outDir;                  // a batch: every output lands here
    juce::File plugin;
    juce::File stateFile;
    juce::String factoryPreset;
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    int bitsPerSample = 24;
    bool compensateLatency = true;
    bool oversampledCeiling = false;
    bool truePeakCeiling = false;
    int jobs = 0;                       // 0: one per core
    std::optional<double> targetLufs;
    std::optional<double> maxTruePeak;  // dBTP
    juce::File jsonFile;
    bool jsonToStandardOutput = false;
    juce::File reportPath;              // a PNG file, or a folder of them for a batch
    juce::File deltaPath;               // an audio file, or a folder of them for a batch
    bool showHelp = false;
    bool showVersion = false;
    bool showManualPage = false;

    // The demo's input when no input file is given, in the current folder.
    static constexpr const char* demoFileName = "torvane-demo.wav";

    // Reads the arguments after the program name; nothing, with a one-line
    // reason in error, when they make no sense.
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, const juce::File& defaultPlugin,
                                               juce::String& error);

    bool isBatch() const { return outDir != juce::File(); }
    bool writesJson() const { return jsonToStandardOutput || jsonFile != juce::File(); }

    // For a single render: the input, once the demo is settled, and the file to write.
    juce::File inputFile() const;
    juce::File outputFile() const;

    // An option as --help and the manual page show it.
    struct OptionDescription
    {
        juce::String name;
        juce::String alias;     // empty when it has none
        juce::String argument;  // empty for a switch
        juce::StringArray helpLines;
    };

    // What --help and the manual page both say, from the one table of options.
    static std::vector<OptionDescription> describeOptions();
    static juce::StringArray synopsis();
    static juce::StringArray descriptionParagraphs();
    static juce::StringArray noteParagraphs();

    static juce::String usage();
};
