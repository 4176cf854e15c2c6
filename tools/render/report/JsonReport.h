#pragma once

#include "report/Summary.h"

// Every figure of the summary as JSON, per file, with the settings used.
// Levels are in dB, loudness in LUFS and LU; null stands for minus infinity
// (silence), which JSON has no number for.
namespace JsonReport
{
    juce::String format (const RunDescription& run, const RenderOptions& options,
                         const std::vector<FileResult>& results);
}
