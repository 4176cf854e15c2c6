#include "ReportPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace
{
    constexpr int pictureWidth = 1200;
    // Where the title and the turned axis labels start; between them and the
    // plots, the tick labels; right of the plots, room for the last one.
    constexpr float pageMargin = 18.0f, plotLeft = 104.0f, plotRight = 1160.0f;
    constexpr float headerHeight = 96.0f, panelTitleHeight = 36.0f, belowPlot = 52.0f, panelGap = 30.0f;
    constexpr std::array<float, 4> plotHeights { 250.0f, 240.0f, 200.0f, 330.0f };
    // Grid lines no closer than this, so that tick labels keep apart.
    constexpr float pixelsPerTick = 40.0f;
    constexpr float dashes[] { 7.0f, 5.0f };
    // The output's envelope over the input's, each still showing through.
    constexpr float inputEnvelopeAlpha = 0.7f, outputEnvelopeAlpha = 0.7f;

    const juce::Colour textColour { 0xff1f2328 }, quietTextColour { 0xff5f6670 }, gridColour { 0xffe6e8eb },
                       frameColour { 0xffa0a6ad }, zeroLineColour { 0xff6b7178 }, inputColour { 0xff9aa5b1 },
                       outputColour { 0xff1f6fb4 }, gainColour { 0xffd9730d }, targetColour { 0xffc0392b };

    const juce::FontOptions titleFont (26.0f, juce::Font::bold), subtitleFont (15.0f), panelTitleFont (17.0f, juce::Font::bold),
                            axisLabelFont (15.0f), tickFont (14.0f), legendFont (14.0f), noteFont (16.0f, juce::Font::italic);

    //==============================================================================
    struct PanelArea
    {
        juce::Rectangle<float> title, plot;
    };

    std::array<PanelArea, 4> panelAreas()
    {
        std::array<PanelArea, 4> areas;
        auto top = headerHeight;

        for (size_t i = 0; i < areas.size(); ++i)
        {
            areas[i].title = { plotLeft, top, plotRight - plotLeft, panelTitleHeight - 8.0f };
            areas[i].plot = { plotLeft, top + panelTitleHeight, plotRight - plotLeft, plotHeights[i] };
            top = areas[i].plot.getBottom() + belowPlot + panelGap;
        }

        return areas;
    }

    int pictureHeight()
    {
        return (int) std::ceil (panelAreas().back().plot.getBottom() + belowPlot + panelGap);
    }

    //==============================================================================
    struct Scale
    {
        double low, high, step;

        int decimals() const { return step >= 1.0 ? 0 : (int) std::ceil (-std::log10 (step) - 1.0e-9); }

        std::vector<double> ticks() const
        {
            std::vector<double> values;

            for (auto k = std::ceil (low / step - 1.0e-9); k * step <= high + 1.0e-9 * step; k += 1.0)
                values.push_back (k * step);

            return values;
        }
    };

    struct Plot
    {
        juce::Rectangle<float> area;
        Scale x, y;

        float toX (double value) const { return area.getX() + (float) ((value - x.low) / (x.high - x.low)) * area.getWidth(); }
        float toY (double value) const { return area.getBottom() - (float) ((value - y.low) / (y.high - y.low)) * area.getHeight(); }
        juce::Point<float> at (double xValue, double yValue) const { return { toX (xValue), toY (yValue) }; }
    };

    // 1, 2 or 5 times a power of ten.
    double niceStep (double span, float plotLength)
    {
        const auto rough = span / std::max (1.0, std::floor ((double) plotLength / pixelsPerTick));
        const auto magnitude = std::pow (10.0, std::floor (std::log10 (rough)));

        for (const auto multiple : { 1.0, 2.0, 5.0 })
            if (multiple * magnitude >= rough)
                return multiple * magnitude;

        return 10.0 * magnitude;
    }

    // Scaled to the given step, so that the ends of the axis are ticks.
    Scale roundedOut (double low, double high, float plotLength)
    {
        const auto step = niceStep (high - low, plotLength);
        return { std::floor (low / step) * step, std::ceil (high / step) * step, step };
    }

    // Steps a reader counts time in, rather than powers of ten.
    Scale timeScale (double seconds, float plotLength)
    {
        const auto maxTicks = std::floor (plotLength / (2.0f * pixelsPerTick));

        for (const auto step : { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0 })
            if (seconds / step <= maxTicks)
                return { 0.0, seconds, step };

        return { 0.0, seconds, niceStep (seconds, plotLength / 2.0f) };
    }

    //==============================================================================
    size_t numPoints (const LevelHistory& history)
    {
        return std::max ({ history.lowest.size(), history.highest.size(), history.momentary.size(), history.shortTerm.size() });
    }

    double secondsOf (const LevelHistory& history)
    {
        return (double) numPoints (history) * LevelHistory::pointSeconds;
    }

    bool hasAudio (const ReportPictureData& data)
    {
        return numPoints (data.input) > 0 || numPoints (data.output) > 0;
    }

    bool anySound (const LevelHistory& history)
    {
        const auto isSound = [] (float sample) { return std::abs (sample) > 0.0f; };
        return std::any_of (history.lowest.begin(), history.lowest.end(), isSound)
            || std::any_of (history.highest.begin(), history.highest.end(), isSound);
    }

    double peakDecibels (float lowest, float highest)
    {
        const auto peak = std::max (std::abs (lowest), std::abs (highest));
        return peak > 0.0f ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
    }

    // Output momentary loudness less input's, NaN where either is not finite.
    std::vector<float> gainChange (const LevelHistory& input, const LevelHistory& output)
    {
        std::vector<float> change (std::min (input.momentary.size(), output.momentary.size()));

        for (size_t i = 0; i < change.size(); ++i)
            change[i] = std::isfinite (input.momentary[i]) && std::isfinite (output.momentary[i])
                          ? output.momentary[i] - input.momentary[i]
                          : std::numeric_limits<float>::quiet_NaN();

        return change;
    }

    // Lowest and highest finite value of all the series; none if there is none.
    std::optional<juce::Range<double>> finiteRange (std::initializer_list<const std::vector<float>*> series)
    {
        std::optional<juce::Range<double>> range;

        for (const auto* values : series)
            for (const auto value : *values)
                if (std::isfinite (value))
                    range = range.has_value() ? range->getUnionWith (value) : juce::Range<double> (value, value);

        return range;
    }

    //==============================================================================
    // With a typographic minus, and never "-0".
    juce::String formatNumber (double value, int decimals)
    {
        const auto scale = std::pow (10.0, decimals);
        const auto rounded = std::round (value * scale) / scale + 0.0;
        const auto text = decimals > 0 ? juce::String (rounded, decimals) : juce::String (juce::roundToInt (rounded));
        return text.startsWithChar ('-') ? juce::String::charToString (0x2212) + text.substring (1) : text;
    }

    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::FontOptions& font,
                    juce::Colour colour, juce::Justification justification)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, justification, false);
    }

    float textWidth (const juce::String& text, const juce::FontOptions& font)
    {
        return juce::GlyphArrangement::getStringWidth (font, text);
    }

    //==============================================================================
    void drawGrid (juce::Graphics& g, const Plot& plot)
    {
        g.setColour (gridColour);

        for (const auto x : plot.x.ticks())
            g.drawVerticalLine (juce::roundToInt (plot.toX (x)), plot.area.getY(), plot.area.getBottom());

        for (const auto y : plot.y.ticks())
            g.drawHorizontalLine (juce::roundToInt (plot.toY (y)), plot.area.getX(), plot.area.getRight());

        g.setColour (frameColour);
        g.drawRect (plot.area.expanded (0.5f), 1.0f);
    }

    void drawTickLabels (juce::Graphics& g, const Plot& plot)
    {
        const auto labelTop = plot.area.getBottom() + 8.0f;

        for (const auto x : plot.x.ticks())
            drawLabel (g, formatNumber (x, plot.x.decimals()), { plot.toX (x) - 40.0f, labelTop, 80.0f, 18.0f },
                       tickFont, quietTextColour, juce::Justification::centredTop);

        for (const auto y : plot.y.ticks())
            drawLabel (g, formatNumber (y, plot.y.decimals()), { plot.area.getX() - 68.0f, plot.toY (y) - 9.0f, 60.0f, 18.0f },
                       tickFont, quietTextColour, juce::Justification::centredRight);
    }

    void drawAxisLabels (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& xLabel, const juce::String& yLabel)
    {
        drawLabel (g, xLabel, { area.getX(), area.getBottom() + 28.0f, area.getWidth(), 20.0f }, axisLabelFont,
                   textColour, juce::Justification::centred);

        const auto centre = juce::Point<float> (pageMargin + 10.0f, area.getCentreY());
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        drawLabel (g, yLabel, juce::Rectangle<float> (area.getHeight(), 20.0f).withCentre (centre), axisLabelFont,
                   textColour, juce::Justification::centred);
    }

    // On a backing of its own, so that grid and reference lines do not cross it.
    void drawNote (juce::Graphics& g, const Plot& plot, const juce::String& note)
    {
        const auto box = juce::Rectangle<float> (textWidth (note, noteFont) + 24.0f, 28.0f).withCentre (plot.area.getCentre());
        g.setColour (juce::Colours::white);
        g.fillRect (box);
        drawLabel (g, note, box, noteFont, quietTextColour, juce::Justification::centred);
    }

    //==============================================================================
    enum class Swatch { band, line, dashedLine, dot };

    struct LegendEntry
    {
        juce::String text;
        juce::Colour colour;
        Swatch swatch;
    };

    void drawSwatch (juce::Graphics& g, juce::Rectangle<float> area, const LegendEntry& entry)
    {
        g.setColour (entry.colour);
        const juce::Line<float> line (area.getX(), area.getCentreY(), area.getRight(), area.getCentreY());

        switch (entry.swatch)
        {
            case Swatch::band:       g.fillRect (area.reduced (0.0f, 2.0f)); break;
            case Swatch::line:       g.drawLine (line, 2.0f); break;
            case Swatch::dashedLine: g.drawDashedLine (line, dashes, 2, 1.5f); break;
            case Swatch::dot:        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (area.getCentre())); break;
        }
    }

    // Right-aligned in the panel's title row, clear of the data.
    void drawLegend (juce::Graphics& g, juce::Rectangle<float> row, const std::vector<LegendEntry>& entries)
    {
        constexpr float swatchWidth = 24.0f, swatchGap = 7.0f, entryGap = 22.0f;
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
    struct PanelText
    {
        juce::String title, xLabel, yLabel;
        std::vector<LegendEntry> legend;
    };

    // Title, legend, grid and axes, then the data clipped to the plot.
    void drawPanel (juce::Graphics& g, const PanelArea& area, const Plot& plot, const PanelText& text,
                    const std::function<void()>& drawData)
    {
        drawLabel (g, text.title, area.title, panelTitleFont, textColour, juce::Justification::centredLeft);
        drawLegend (g, area.title, text.legend);
        drawGrid (g, plot);
        drawTickLabels (g, plot);
        drawAxisLabels (g, plot.area, text.xLabel, text.yLabel);

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plot.area.toNearestInt());
        drawData();
    }

    // Far outside the axis shows as well as just outside it, and NaN is no
    // level: neither may reach the rasteriser.
    float drawableSample (float sample)
    {
        return std::isnan (sample) ? 0.0f : juce::jlimit (-2.0f, 2.0f, sample);
    }

    // Steps across each point's 100 ms along the highest samples, back along the lowest.
    juce::Path envelopePath (const Plot& plot, const LevelHistory& history)
    {
        const auto n = std::min (history.lowest.size(), history.highest.size());
        const auto time = [] (size_t i) { return (double) i * LevelHistory::pointSeconds; };
        const auto highest = [&] (size_t i) { return drawableSample (history.highest[i]); };
        const auto lowest = [&] (size_t i) { return drawableSample (history.lowest[i]); };
        juce::Path path;

        if (n == 0)
            return path;

        path.startNewSubPath (plot.at (0.0, highest (0)));

        for (size_t i = 0; i < n; ++i)
        {
            path.lineTo (plot.at (time (i), highest (i)));
            path.lineTo (plot.at (time (i + 1), highest (i)));
        }

        for (auto i = n; i-- > 0;)
        {
            path.lineTo (plot.at (time (i + 1), lowest (i)));
            path.lineTo (plot.at (time (i), lowest (i)));
        }

        path.closeSubPath();
        return path;
    }

    // Each value at the end of its point, broken where a value is not finite;
    // a value alone between gaps shows as a dot.
    void drawSeries (juce::Graphics& g, const Plot& plot, const std::vector<float>& values, juce::Colour colour)
    {
        juce::Path path;
        size_t runLength = 0;

        for (size_t i = 0; i <= values.size(); ++i)
        {
            const auto finite = i < values.size() && std::isfinite (values[i]);

            if (! finite && runLength == 1)
                path.addEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (path.getCurrentPosition()));

            if (! finite)
            {
                runLength = 0;
                continue;
            }

            const auto point = plot.at ((double) (i + 1) * LevelHistory::pointSeconds, values[i]);

            if (runLength++ == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    //==============================================================================
    void drawHeader (juce::Graphics& g, const ReportPictureData& data)
    {
        const auto width = plotRight - pageMargin;
        drawLabel (g, data.title, { pageMargin, 22.0f, width, 34.0f }, titleFont, textColour, juce::Justification::centredLeft);

        const auto subtitle = "Render report: input " + formatNumber (secondsOf (data.input), 1) + " s, output "
                              + formatNumber (secondsOf (data.output), 1) + " s, one point every "
                              + juce::String (juce::roundToInt (1000.0 * LevelHistory::pointSeconds)) + " ms";
        drawLabel (g, subtitle, { pageMargin, 58.0f, width, 20.0f }, subtitleFont, quietTextColour,
                   juce::Justification::centredLeft);
    }

    void drawWaveformPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data, const Scale& time)
    {
        const Plot plot { area.plot, time, { -1.0, 1.0, 0.5 } };
        const PanelText text { "Waveform envelope", "time (s)", "amplitude (full scale)",
                               { { "input", inputColour.withAlpha (inputEnvelopeAlpha), Swatch::band },
                                 { "output", outputColour.withAlpha (outputEnvelopeAlpha), Swatch::band } } };

        drawPanel (g, area, plot, text, [&]
        {
            g.setColour (inputColour.withAlpha (inputEnvelopeAlpha));
            g.fillPath (envelopePath (plot, data.input));
            g.setColour (outputColour.withAlpha (outputEnvelopeAlpha));
            g.fillPath (envelopePath (plot, data.output));

            if (! anySound (data.input) && ! anySound (data.output))
                drawNote (g, plot, hasAudio (data) ? "silence throughout" : "no audio");
        });
    }

    Scale loudnessScale (const ReportPictureData& data, float plotLength)
    {
        const auto measured = finiteRange ({ &data.input.shortTerm, &data.output.shortTerm });
        // Silence has no loudest point: then the target, or a common one, stands in.
        const auto loudest = measured.has_value() ? juce::jlimit (-60.0, 10.0, measured->getEnd()) : data.targetLufs.value_or (-14.0);
        auto low = loudest - 30.0;
        auto high = loudest + 3.0;

        if (data.targetLufs.has_value())
        {
            low = std::min (low, *data.targetLufs - 3.0);
            high = std::max (high, *data.targetLufs + 3.0);
        }

        return roundedOut (low, high, plotLength);
    }

    void drawTargetLine (juce::Graphics& g, const Plot& plot, double target)
    {
        const auto y = plot.toY (target);
        g.setColour (targetColour);
        g.drawDashedLine ({ plot.area.getX(), y, plot.area.getRight(), y }, dashes, 2, 1.5f);

        const auto text = "target " + formatNumber (target, 1) + " LUFS";
        auto box = juce::Rectangle<float> (plot.area.getX() + 8.0f, y - 22.0f, textWidth (text, tickFont) + 10.0f, 18.0f);

        // Above the line, unless that leaves the plot.
        if (box.getY() < plot.area.getY())
            box.setY (y + 4.0f);

        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRect (box);
        drawLabel (g, text, box, tickFont, targetColour, juce::Justification::centred);
    }

    void drawLoudnessPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data, const Scale& time)
    {
        const Plot plot { area.plot, time, loudnessScale (data, area.plot.getHeight()) };
        const PanelText text { "Short-term loudness (3 s window)", "time (s)", "loudness (LUFS)",
                               { { "input", inputColour, Swatch::line }, { "output", outputColour, Swatch::line } } };

        drawPanel (g, area, plot, text, [&]
        {
            drawSeries (g, plot, data.input.shortTerm, inputColour);
            drawSeries (g, plot, data.output.shortTerm, outputColour);

            if (data.targetLufs.has_value())
                drawTargetLine (g, plot, *data.targetLufs);

            if (! finiteRange ({ &data.input.shortTerm, &data.output.shortTerm }).has_value())
                drawNote (g, plot, hasAudio (data) ? "no short-term loudness: silence, or shorter than 3 s" : "no audio");
        });
    }

    void drawGainPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data, const Scale& time)
    {
        const auto change = gainChange (data.input, data.output);
        const auto measured = finiteRange ({ &change }).value_or (juce::Range<double>());
        // At least 3 LU either way, so that tiny changes do not look dramatic;
        // at most 40, so that a fade from silence does not flatten the rest.
        const auto low = juce::jlimit (-40.0, -3.0, measured.getStart());
        const auto high = juce::jlimit (3.0, 40.0, measured.getEnd());
        const Plot plot { area.plot, time, roundedOut (low, high, area.plot.getHeight()) };
        const PanelText text { "Gain change: output less input momentary loudness", "time (s)", "change (LU)", {} };

        drawPanel (g, area, plot, text, [&]
        {
            g.setColour (zeroLineColour);
            g.drawHorizontalLine (juce::roundToInt (plot.toY (0.0)), plot.area.getX(), plot.area.getRight());
            drawSeries (g, plot, change, gainColour);

            if (! finiteRange ({ &change }).has_value())
                drawNote (g, plot, hasAudio (data) ? "no loudness to compare: silence, or shorter than 400 ms" : "no audio");
        });
    }

    void drawLevelPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data)
    {
        const auto& in = data.input;
        const auto& out = data.output;
        const auto n = std::min ({ in.lowest.size(), in.highest.size(), out.lowest.size(), out.highest.size() });
        std::vector<juce::Point<double>> levels;
        auto highestPeak = 6.0;

        for (size_t i = 0; i < n; ++i)
        {
            const juce::Point<double> level (peakDecibels (in.lowest[i], in.highest[i]), peakDecibels (out.lowest[i], out.highest[i]));

            if (std::isfinite (level.x) && std::isfinite (level.y))
            {
                levels.push_back (level);
                highestPeak = std::max ({ highestPeak, level.x, level.y });
            }
        }

        // Steps of 6 dB, a doubling of amplitude each; a peak a rounding error
        // above a step does not add another.
        const Scale decibels { -60.0, 6.0 * std::ceil (highestPeak / 6.0 - 1.0e-4), 6.0 };
        const Plot plot { area.plot, decibels, decibels };
        const PanelText text { "Output peak against input peak", "input peak (dBFS)", "output peak (dBFS)",
                               { { "one point per 100 ms", outputColour, Swatch::dot },
                                 { "output = input", quietTextColour, Swatch::dashedLine } } };

        drawPanel (g, area, plot, text, [&]
        {
            g.setColour (quietTextColour);
            g.drawDashedLine ({ plot.at (decibels.low, decibels.low), plot.at (decibels.high, decibels.high) }, dashes, 2, 1.5f);
            g.setColour (outputColour.withAlpha (0.55f));

            for (const auto& level : levels)
                g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (plot.at (level.x, level.y)));

            if (levels.empty())
                drawNote (g, plot, hasAudio (data) ? "silence throughout" : "no audio");
        });
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        if (file.getParentDirectory().createDirectory().failed())
            return false;

        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! stream.setPosition (0) || stream.truncate().failed()
            || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return false;

        stream.flush();
        return stream.getStatus().wasOk();
    }
}

juce::Image ReportPicture::draw (const ReportPictureData& data)
{
    juce::Image image (juce::Image::RGB, pictureWidth, pictureHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    const auto areas = panelAreas();
    // The longer of the two sets the time axis; an empty one still gets an axis.
    const auto seconds = std::max (secondsOf (data.input), secondsOf (data.output));
    const auto time = timeScale (seconds > 0.0 ? seconds : 1.0, plotRight - plotLeft);

    drawHeader (g, data);
    drawWaveformPanel (g, areas[0], data, time);
    drawLoudnessPanel (g, areas[1], data, time);
    drawGainPanel (g, areas[2], data, time);
    drawLevelPanel (g, areas[3], data);
    return image;
}

bool ReportPicture::write (const juce::File& file, const ReportPictureData& data, juce::String& error)
{
    if (writePng (draw (data), file))
        return true;

    error = "cannot write " + file.getFullPathName();
    return false;
}
