#pragma once

#include "options/RenderOptions.h"

#include <vector>

// One file to render and where its results go.
struct RenderJob
{
    juce::File input, output;
    juce::File delta, report;       // none when not asked for
    double seconds = 0.0;           // the input's length, when it could be read
    juce::String problem;           // why the job cannot run, found before rendering

    // The jobs the options ask for, in the order given, a folder's audio
    // files sorted by name. A job that cannot run carries its reason and
    // leaves the others be.
    static std::vector<RenderJob> plan (const RenderOptions& options);

    // The file extensions read as audio when a folder is given.
    static const juce::StringArray& audioExtensions();
};
