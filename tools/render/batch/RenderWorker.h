#pragma once

#include "batch/FileResult.h"
#include "setup/PluginSetup.h"

#include <atomic>
#include <memory>

// Everything a render needs besides the file itself.
struct RenderSettings
{
    juce::File pluginBundle;
    PluginSetup setup;
    int blockSize = 512;
    int bitsPerSample = 24;
    bool compensateLatency = true;
    LevelGoal goal;
};

// One plug-in instance rendering one file after another. Before each render
// the plug-in is prepared afresh and put back to its defaults and then the
// settings, so every file renders exactly as it would in a run of its own.
// Loading and setting up the plug-in happen on the message thread, as in a
// DAW; the audio runs on the worker's own thread.
class RenderWorker
{
public:
    RenderWorker (const RenderSettings& settings, const ParameterCatalogue& catalogue);
    ~RenderWorker();

    // On the message thread, before any render.
    bool load (juce::String& error);
    juce::PluginDescription getPluginDescription() const;

    // On a thread of its own, while the message thread runs. secondsDone
    // follows the output written, for a progress display.
    FileResult render (const RenderJob& job, std::atomic<double>& secondsDone);

private:
    struct Pass;

    bool setUp (const AudioFileInput& input, const std::vector<ParameterSetting>& extraSettings, juce::String& error);
    LevelSettings currentLevelSettings() const;
    bool renderPass (AudioFileInput& input, Pass& pass, std::atomic<double>& secondsDone, juce::String& error,
                     bool measureInput);
    bool keep (const RenderJob& job, Pass& pass, juce::String& error);

    const RenderSettings& settings;
    const ParameterCatalogue& catalogue;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock defaults;
};
