#pragma once

#include "Renderer.h"
#include "batch/RenderJob.h"
#include "search/LoudnessTargetSearch.h"

#include <optional>

// How the render of one file went.
struct FileResult
{
    RenderJob job;
    bool succeeded = false;
    juce::String error;                 // one line, when it failed
    juce::String inputFormat;
    RenderReport report;
    std::optional<LevelSettings> found; // the input gain and ceiling a loudness search settled on
    int renders = 0;                    // more than one when a search rendered the file several times
};
