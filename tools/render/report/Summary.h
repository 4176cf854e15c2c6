#pragma once

#include "batch/FileResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What every report of a run says about how it was made.
struct RunDescription
{
    juce::PluginDescription plugin;
    juce::File pluginBundle;
    int blockSize = 0;
    int bitsPerSample = 0;
    bool compensated = true;
    LevelGoal goal;
    int workers = 1;
    double wallSeconds = 0.0;
};

// The text printed after a run.
namespace Summary
{
    // The plug-in as the summary names it: name, version, vendor and bundle.
    juce::String plugin (const juce::PluginDescription& description, const juce::File& bundle);

    // One file, in full.
    juce::String forFile (const RunDescription& run, const FileResult& result);

    // A batch: a row per file, then the totals.
    juce::String forBatch (const RunDescription& run, const std::vector<FileResult>& results);
}
