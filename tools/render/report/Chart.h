#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

// Plots of one value against another, with the grid, labels and legend they
// share, drawn alike wherever a picture has several.
namespace Chart
{
    inline const juce::Colour textColour { 0xff1f2328 }, quietTextColour { 0xff5f6670 };
    inline const juce::FontOptions tickFont (14.0f);

    //==============================================================================
    // One axis: its ends and the distance between its ticks.
    struct Scale
    {
        double low, high, step;

        int decimals() const { return step >= 1.0 ? 0 : (int) std::ceil (-std::log10 (step) - 1.0e-9); }
        std::vector<double> ticks() const;
    };

    // Two axes over an area of the picture, mapping values to pixels.
    struct Plot
    {
        juce::Rectangle<float> area;
        Scale x, y;

        float toX (double value) const
        {
            return area.getX() + (float) ((value - x.low) / (x.high - x.low)) * area.getWidth();
        }
        float toY (double value) const
        {
            return area.getBottom() - (float) ((value - y.low) / (y.high - y.low)) * area.getHeight();
        }
        juce::Point<float> at (double xValue, double yValue) const { return { toX (xValue), toY (yValue) }; }
    };

    // Widened out to the nearest ticks, spaced so that tick labels keep apart.
    Scale roundedOut (double low, double high, float plotLength);

    // From zero to the given seconds, in steps a reader counts time in.
    Scale timeScale (double seconds, float plotLength);

    //==============================================================================
    // With a typographic minus, and never "-0".
    juce::String formatNumber (double value, int decimals);

    float textWidth (const juce::String& text, const juce::FontOptions& font);

    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    const juce::FontOptions& font, juce::Colour colour, juce::Justification justification);

    // In the dash pattern of every dashed line of a chart.
    void drawDashedLine (juce::Graphics& g, juce::Line<float> line);

    //==============================================================================
    // Grid lines at the ticks of both axes, and a frame around the plot.
    void drawGrid (juce::Graphics& g, const Plot& plot);

    // Below the plot for x, left of it for y.
    void drawTickLabels (juce::Graphics& g, const Plot& plot);

    // The x label below the tick labels; the y label turned, its left edge at yLabelLeft.
    void drawAxisLabels (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& xLabel,
                         const juce::String& yLabel, float yLabelLeft);

    // Centred in the plot, on a backing of its own, so that grid and reference lines do not cross it.
    void drawNote (juce::Graphics& g, const Plot& plot, const juce::String& note);

    //==============================================================================
    enum class Swatch
    {
        band,
        line,
        dashedLine,
        dot
    };

    struct LegendEntry
    {
        juce::String text;
        juce::Colour colour;
        Swatch swatch;
    };

    // Right-aligned in the given row, the entries in their order from left to right.
    void drawLegend (juce::Graphics& g, juce::Rectangle<float> row, const std::vector<LegendEntry>& entries);

    //==============================================================================
    // Value i at the end of its step, x = (i + 1) * xStep, broken where a value
    // is not finite; a value alone between gaps shows as a dot.
    void drawSeries (juce::Graphics& g, const Plot& plot, const std::vector<float>& values, double xStep,
                     juce::Colour colour);
}
