#pragma once

#include "measuring/SignalMeter.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// What one picture of a render shows.
struct ReportPictureData
{
    juce::String title;                     // the input file's name
    LevelHistory input, output;             // output aligned with input, point for point
    std::optional<double> targetLufs;       // drawn as a line over the short-term loudness
};

// One picture per rendered file, 1200 px wide: input and output waveform
// envelopes on one time axis, short-term loudness of both with the target
// line, the gain change over time (output minus input level), and the output
// level against the input level.
namespace ReportPicture
{
    juce::Image draw (const ReportPictureData& data);

    // Draws and writes a PNG file; false with the reason in error.
    bool write (const juce::File& file, const ReportPictureData& data, juce::String& error);
}
