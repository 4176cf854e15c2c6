#pragma once

#include "files/AudioFileInput.h"
#include "files/AudioFileOutput.h"
#include "measuring/SignalMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What a render measured and how long it took.
struct RenderReport
{
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;
    SignalLevels input, output;
    LevelHistory inputHistory, outputHistory;
    int latencySamples = 0;
    double seconds = 0.0;           // the whole render: reading, processing, measuring, writing
    double pluginSeconds = 0.0;     // inside the plug-in's processBlock
};

// Streams a file through a prepared plug-in into an audio file in blocks of
// equal size, as a host plays it, and measures what goes in and what comes
// out. With latency compensation the reported latency is cut from the start
// and made up with silence fed in after the end, so the output lines up with
// the input sample for sample and has the same length.
class Renderer
{
public:
    Renderer (juce::AudioPluginInstance& plugin, int blockSize, bool compensateLatency);

    // delta, when given, receives the input as it lines up with the output,
    // minus the output: what the plug-in took away.
    bool render (AudioFileInput& input, AudioFileOutput& output, AudioFileOutput* delta, RenderReport& report,
                 juce::String& error);

    // Called after every block with the number of output samples written so far.
    std::function<void (juce::int64)> onProgress;

    // The input measures the same in every render of a file, so a loudness
    // search measures it once and leaves the report's input figures alone after.
    bool measureInput = true;

private:
    juce::AudioPluginInstance& plugin;
    const int blockSize;
    const bool compensateLatency;
};
