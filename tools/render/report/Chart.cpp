/*
 * Turns value ranges into axis scales and draws the parts of a chart onto a juce::Graphics. A
 * caller gets its scales from roundedOut or timeScale, puts them with a pixel area into a Plot and
 * passes that to the draw functions. Grid and tick labels both take their positions from
 * Scale::ticks and map them through the Plot, as drawSeries does with its values, so they line up.
 * Later calls paint over earlier ones, so the grid belongs before the series, and a note after
 * whatever it has to cover.
 */
#include "Chart.h"

#include <algorithm>
#include <iterator>

namespace Chart
{
    namespace
    {
        // Grid lines no closer than this, so that tick labels keep apart.
        constexpr float pixelsPerTick = 40.0f;
        // Dash and gap lengths in pixels, taken in turn.
        constexpr float dashes[] { 7.0f, 5.0f };

        const juce::Colour gridColour { 0xffe6e8eb }, frameColour { 0xffa0a6ad };
        const juce::FontOptions axisLabelFont (15.0f), legendFont (14.0f), noteFont (16.0f, juce::Font::italic);

        // 1, 2 or 5 times a power of ten.
        double niceStep (double span, float plotLength)
        {
            // The span one tick covers at the closest spacing allowed, or the whole span on a plot
            // too short for two ticks. The span must be above zero, as the logarithm below needs a
            // positive number.
            const auto rough = span / std::max (1.0, std::floor ((double) plotLength / pixelsPerTick));
            const auto magnitude = std::pow (10.0, std::floor (std::log10 (rough)));

            // The smallest candidate not below rough wins, so ticks only move further apart. A
            // span of 44 on 200 pixels gives rough 8.8 and magnitude 1: 5 is too small, and the
            // step becomes 10.
            for (const auto multiple : { 1.0, 2.0, 5.0 })
                if (multiple * magnitude >= rough)
                    return multiple * magnitude;

            return 10.0 * magnitude;
        }

        void drawSwatch (juce::Graphics& g, juce::Rectangle<float> area, const LegendEntry& entry)
        {
            g.setColour (entry.colour);
            const juce::Line<float> line (area.getX(), area.getCentreY(), area.getRight(), area.getCentreY());

            switch (entry.swatch)
            {
                // Trimmed above and below, so a band in drawLegend's 12 pixel swatch is 8 pixels
                // high.
                case Swatch::band:       g.fillRect (area.reduced (0.0f, 2.0f)); break;
                case Swatch::line:       g.drawLine (line, 2.0f); break;
                case Swatch::dashedLine: drawDashedLine (g, line); break;
                case Swatch::dot:
                    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (area.getCentre()));
                    break;
            }
        }
    }

    //==============================================================================
    std::vector<double> Scale::ticks() const
    {
        std::vector<double> values;

        // Multiplying k by the step, not adding the step up, keeps errors from piling up along the
        // axis. The tolerance of a billionth of a step saves an end tick that rounding has pushed
        // just outside. From -50 to 0 in steps of 10, k runs from -5 to 0 and gives six ticks.
        for (auto k = std::ceil (low / step - 1.0e-9); k * step <= high + 1.0e-9 * step; k += 1.0)
            values.push_back (k * step);

        return values;
    }

    // The step is chosen from the span before widening: -47 to -3 on 200 pixels gets step 10 and
    // becomes -50 to 0. High must be above low.
    Scale roundedOut (double low, double high, float plotLength)
    {
        const auto step = niceStep (high - low, plotLength);
        return { std::floor (low / step) * step, std::ceil (high / step) * step, step };
    }

    Scale timeScale (double seconds, float plotLength)
    {
        // Twice the usual room per tick, 80 pixels, which is also the width of an x label's box in
        // drawTickLabels. On 800 pixels at most 10 steps fit, so 95 seconds gets step 10; the axis
        // still ends at 95, with its last tick at 90.
        const auto maxTicks = std::floor (plotLength / (2.0f * pixelsPerTick));

        for (const auto step : { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0,
                                 600.0, 900.0, 1800.0 })
            if (seconds / step <= maxTicks)
                return { 0.0, seconds, step };

        // Reached when even half-hour steps are too many, or when the plot is shorter than 80
        // pixels. Halving the length makes niceStep, which reckons with 40 pixels per tick, keep
        // to 80.
        return { 0.0, seconds, niceStep (seconds, plotLength / 2.0f) };
    }

    //==============================================================================
    juce::String formatNumber (double value, int decimals)
    {
        const auto scale = std::pow (10.0, decimals);
        // Adding 0.0 turns a negative zero into a plain one: -0.04 at one decimal rounds to -0.0,
        // which could otherwise be printed with a minus. Scale::ticks can yield a negative zero
        // too.
        const auto rounded = std::round (value * scale) / scale + 0.0;
        const auto text = decimals > 0 ? juce::String (rounded, decimals) : juce::String (juce::roundToInt (rounded));
        return text.startsWithChar ('-') ? juce::String::charToString (0x2212) + text.substring (1) : text;
    }

    float textWidth (const juce::String& text, const juce::FontOptions& font)
    {
        return juce::GlyphArrangement::getStringWidth (font, text);
    }

    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    const juce::FontOptions& font, juce::Colour colour, juce::Justification justification)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, justification, false);
    }

    void drawDashedLine (juce::Graphics& g, juce::Line<float> line)
    {
        g.drawDashedLine (line, dashes, (int) std::size (dashes), 1.5f);
    }

    //==============================================================================
    void drawGrid (juce::Graphics& g, const Plot& plot)
    {
        g.setColour (gridColour);

        for (const auto x : plot.x.ticks())
            g.drawVerticalLine (juce::roundToInt (plot.toX (x)), plot.area.getY(), plot.area.getBottom());

        for (const auto y : plot.y.ticks())
            g.drawHorizontalLine (juce::roundToInt (plot.toY (y)), plot.area.getX(), plot.area.getRight());

        // Drawn after the grid, so that it covers grid lines at the plot's ends. The half pixel
        // centres the outline on the edge of the area.
        g.setColour (frameColour);
        g.drawRect (plot.area.expanded (0.5f), 1.0f);
    }

    void drawTickLabels (juce::Graphics& g, const Plot& plot)
    {
        const auto labelTop = plot.area.getBottom() + 8.0f;

        for (const auto x : plot.x.ticks())
            drawLabel (g, formatNumber (x, plot.x.decimals()), { plot.toX (x) - 40.0f, labelTop, 80.0f, 18.0f },
                       tickFont, quietTextColour, juce::Justification::centredTop);

        // Each box is centred on its tick and ends 8 pixels left of the plot, so numbers of
        // different lengths line up on the right.
        for (const auto y : plot.y.ticks())
            drawLabel (g, formatNumber (y, plot.y.decimals()),
                       { plot.area.getX() - 68.0f, plot.toY (y) - 9.0f, 60.0f, 18.0f }, tickFont, quietTextColour,
                       juce::Justification::centredRight);
    }

    void drawAxisLabels (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& xLabel,
                         const juce::String& yLabel, float yLabelLeft)
    {
        constexpr float labelHeight = 20.0f;
        // Tick labels take up 8 to 26 pixels below the plot, so 28 clears them.
        drawLabel (g, xLabel, { area.getX(), area.getBottom() + 28.0f, area.getWidth(), labelHeight }, axisLabelFont,
                   textColour, juce::Justification::centred);

        // The text is laid out flat, in a box as long as the plot is high, then turned a quarter
        // anticlockwise about its centre to read upwards. The saved state takes the rotation off
        // again on return, so later drawing is not turned.
        const auto centre = juce::Point<float> (yLabelLeft + labelHeight / 2.0f, area.getCentreY());
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        drawLabel (g, yLabel, juce::Rectangle<float> (area.getHeight(), labelHeight).withCentre (centre), axisLabelFont,
                   textColour, juce::Justification::centred);
    }

    void drawNote (juce::Graphics& g, const Plot& plot, const juce::String& note)
    {
        // Leaves 12 pixels of white on either side of the text.
        const auto box =
            juce::Rectangle<float> (textWidth (note, noteFont) + 24.0f, 28.0f).withCentre (plot.area.getCentre());
        g.setColour (juce::Colours::white);
        g.fillRect (box);
        drawLabel (g, note, box, noteFont, quietTextColour, juce::Justification::centred);
    }

    //==============================================================================
    void drawLegend (juce::Graphics& g, juce::Rectangle<float> row, const std::vector<LegendEntry>& entries)
    {
        constexpr float swatchWidth = 24.0f, swatchGap = 7.0f, entryGap = 22.0f;
        // Placed from the last entry back to the first, since only the right edge is known before
        // the texts are measured. With right at 500 and a text 60 wide, the text starts at 440,
        // its swatch at 409, and the next entry ends at 387. The row must be wide enough for them
        // all, as nothing stops at its left edge.
        auto right = row.getRight();

        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        {
            const auto width = textWidth (entry->text, legendFont);
            const auto textLeft = right - width;
            drawLabel (g, entry->text, { textLeft, row.getY(), width + 2.0f, row.getHeight() }, legendFont, textColour,
                       juce::Justification::centredLeft);
            drawSwatch (g, { textLeft - swatchGap - swatchWidth, row.getCentreY() - 6.0f, swatchWidth, 12.0f }, *entry);
            right = textLeft - swatchGap - swatchWidth - entryGap;
        }
    }

    //==============================================================================
    void drawSeries (juce::Graphics& g, const Plot& plot, const std::vector<float>& values, double xStep,
                     juce::Colour colour)
    {
        juce::Path path;
        size_t runLength = 0;

        // Runs one step past the end, which counts as a gap, so that a run reaching the last value
        // is closed like the others. The size check comes first and keeps that step from reading
        // beyond the vector.
        for (size_t i = 0; i <= values.size(); ++i)
        {
            const auto finite = i < values.size() && std::isfinite (values[i]);

            // A run of one has only started a subpath, with no line to stroke. The path's current
            // position is still that lone point, so the dot must be added before the run is reset.
            if (! finite && runLength == 1)
                path.addEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (path.getCurrentPosition()));

            if (! finite)
            {
                runLength = 0;
                continue;
            }

            const auto point = plot.at ((double) (i + 1) * xStep, values[i]);

            if (runLength++ == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
