/*
 * Lays out and paints one picture for a rendered file and saves it as PNG. The drawing entry point
 * makes a white image, works out four stacked panel areas and one time scale, then paints the
 * header and the panels from top to bottom. Each panel function picks its scales and texts and
 * hands drawPanel a callback for its data, so the frame is made in one place and the data is
 * clipped to the plot. The first three panels share the time scale, which keeps a moment at the
 * same x in each; the last plots output level over input level.
 */
#include "ReportPicture.h"

#include "Chart.h"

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
    // Vertical layout in pixels: the header, then for each panel a title strip, the plot,
    // belowPlot for the labels under it, and panelGap before the next.
    constexpr float headerHeight = 96.0f, panelTitleHeight = 36.0f, belowPlot = 52.0f, panelGap = 30.0f;
    // One height per panel, in the order in which they are painted. The array size here and in
    // panelAreas() must match.
    constexpr std::array<float, 4> plotHeights { 250.0f, 240.0f, 200.0f, 330.0f };
    // The output's envelope over the input's, each still showing through.
    constexpr float inputEnvelopeAlpha = 0.7f, outputEnvelopeAlpha = 0.7f;

    const juce::Colour zeroLineColour { 0xff6b7178 }, inputColour { 0xff9aa5b1 }, outputColour { 0xff1f6fb4 },
        gainColour { 0xffd9730d }, targetColour { 0xffc0392b };

    const juce::FontOptions titleFont (26.0f, juce::Font::bold), subtitleFont (15.0f),
        panelTitleFont (17.0f, juce::Font::bold);

    //==============================================================================
    struct PanelArea
    {
        // The title strip also holds the legend. The plot is the data area alone, without tick or
        // axis labels.
        juce::Rectangle<float> title, plot;
    };

    // Stacks the panels downwards from the header. The first plot spans y 132 to 382 and the next
    // panel starts at 382 + 52 + 30 = 464, so changing one height moves everything below it.
    std::array<PanelArea, 4> panelAreas()
    {
        std::array<PanelArea, 4> areas;
        auto top = headerHeight;

        for (size_t i = 0; i < areas.size(); ++i)
        {
            // Ends 8 px above the plot, so that title and legend keep clear of it.
            areas[i].title = { plotLeft, top, plotRight - plotLeft, panelTitleHeight - 8.0f };
            areas[i].plot = { plotLeft, top + panelTitleHeight, plotRight - plotLeft, plotHeights[i] };
            top = areas[i].plot.getBottom() + belowPlot + panelGap;
        }

        return areas;
    }

    // Follows from the last plot: its bottom at 1506 plus 52 and 30 gives 1588 px. Rounding up
    // keeps a fractional height from cutting off the last row.
    int pictureHeight()
    {
        return (int) std::ceil (panelAreas().back().plot.getBottom() + belowPlot + panelGap);
    }

    //==============================================================================
    size_t numPoints (const LevelHistory& history)
    {
        // The series need not be equally long, so the longest one counts.
        return std::max (
            { history.lowest.size(), history.highest.size(), history.momentary.size(), history.shortTerm.size() });
    }

    // A point stands for a whole interval, so 25 points of 0.1 s are 2.5 s, the last point's
    // interval included.
    double secondsOf (const LevelHistory& history)
    {
        return (double) numPoints (history) * LevelHistory::pointSeconds;
    }

    // True for a silent file too, since it counts points and not levels. The notes in the panels
    // use it to tell silence from having no points at all.
    bool hasAudio (const ReportPictureData& data)
    {
        return numPoints (data.input) > 0 || numPoints (data.output) > 0;
    }

    // One sample other than zero is enough, however quiet. NaN fails the comparison and does not
    // count as sound.
    bool anySound (const LevelHistory& history)
    {
        const auto isSound = [] (float sample) { return std::abs (sample) > 0.0f; };
        return std::any_of (history.lowest.begin(), history.lowest.end(), isSound)
               || std::any_of (history.highest.begin(), history.highest.end(), isSound);
    }

    // Level of the larger excursion from zero: -0.5 and 0.25 give a peak of 0.5, about -6.02 dB.
    // Digital silence gives minus infinity, which drawLevelPanel filters out.
    double peakDecibels (float lowest, float highest)
    {
        const auto peak = std::max (std::abs (lowest), std::abs (highest));
        return peak > 0.0f ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
    }

    // Output momentary loudness less input's, NaN where either is not finite.
    std::vector<float> gainChange (const LevelHistory& input, const LevelHistory& output)
    {
        // Points are paired by index, which relies on the output being aligned with the input. The
        // tail of the longer one has no partner and is left out.
        std::vector<float> change (std::min (input.momentary.size(), output.momentary.size()));

        // Silence is minus infinity, and subtracting with it would give an infinity or NaN. Making
        // all of these NaN leaves a single mark for no value, which finiteRange skips.
        for (size_t i = 0; i < change.size(); ++i)
            change[i] = std::isfinite (input.momentary[i]) && std::isfinite (output.momentary[i])
                            ? output.momentary[i] - input.momentary[i]
                            : std::numeric_limits<float>::quiet_NaN();

        return change;
    }

    // Lowest and highest finite value of all the series; none if there is none.
    std::optional<juce::Range<double>> finiteRange (std::initializer_list<const std::vector<float>*> series)
    {
        // Empty until the first finite value instead of starting at 0: values between -30 and -20
        // must give just that range, not one stretched up to 0.
        std::optional<juce::Range<double>> range;

        for (const auto* values : series)
            for (const auto value : *values)
                if (std::isfinite (value))
                    range = range.has_value() ? range->getUnionWith (value) : juce::Range<double> (value, value);

        return range;
    }

    //==============================================================================
    struct PanelText
    {
        juce::String title, xLabel, yLabel;
        // May stay empty, as for the gain panel with its single curve.
        std::vector<Chart::LegendEntry> legend;
    };

    // Title, legend, grid and axes, then the data clipped to the plot.
    void drawPanel (juce::Graphics& g, const PanelArea& area, const Chart::Plot& plot, const PanelText& text,
                    const std::function<void()>& drawData)
    {
        Chart::drawLabel (g, text.title, area.title, panelTitleFont, Chart::textColour,
                          juce::Justification::centredLeft);
        Chart::drawLegend (g, area.title, text.legend);
        Chart::drawGrid (g, plot);
        Chart::drawTickLabels (g, plot);
        Chart::drawAxisLabels (g, plot.area, text.xLabel, text.yLabel, pageMargin);

        // The frame is drawn before the clip is set, because its labels lie outside the plot. The
        // saved state restores the old clip on return, so the next panel is not cut off.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plot.area.toNearestInt());
        // Called before drawPanel returns, so the callbacks may capture their function's locals by
        // reference.
        drawData();
    }

    // Far outside the axis shows as well as just outside it, and NaN is no
    // level: neither may reach the rasteriser.
    float drawableSample (float sample)
    {
        // The waveform axis ends at -1 and 1, so an overshoot of 5 cut to 2 still leaves the plot,
        // and infinity is cut the same way. NaN needs its own test, because comparisons with it
        // are false and the limiter would pass it on.
        return std::isnan (sample) ? 0.0f : juce::jlimit (-2.0f, 2.0f, sample);
    }

    // Steps across each point's 100 ms along the highest samples, back along the lowest.
    juce::Path envelopePath (const Chart::Plot& plot, const LevelHistory& history)
    {
        // The closed shape needs both edges, so a point missing from either series is left out.
        const auto n = std::min (history.lowest.size(), history.highest.size());
        const auto time = [] (size_t i) { return (double) i * LevelHistory::pointSeconds; };
        const auto highest = [&] (size_t i) { return drawableSample (history.highest[i]); };
        const auto lowest = [&] (size_t i) { return drawableSample (history.lowest[i]); };
        juce::Path path;

        if (n == 0)
            return path;

        path.startNewSubPath (plot.at (0.0, highest (0)));

        // Two corners per point hold its highest sample level for the whole interval: point 3 runs
        // from 0.3 s to 0.4 s. Even a single point gets a visible width this way.
        for (size_t i = 0; i < n; ++i)
        {
            path.lineTo (plot.at (time (i), highest (i)));
            path.lineTo (plot.at (time (i + 1), highest (i)));
        }

        // Runs from n - 1 down to 0; a test for i >= 0 would hold for every unsigned value and
        // never end. The right corner comes before the left one, so the outline continues
        // backwards without crossing itself.
        for (auto i = n; i-- > 0;)
        {
            path.lineTo (plot.at (time (i + 1), lowest (i)));
            path.lineTo (plot.at (time (i), lowest (i)));
        }

        path.closeSubPath();
        return path;
    }

    //==============================================================================
    void drawHeader (juce::Graphics& g, const ReportPictureData& data)
    {
        const auto width = plotRight - pageMargin;
        Chart::drawLabel (g, data.title, { pageMargin, 22.0f, width, 34.0f }, titleFont, Chart::textColour,
                          juce::Justification::centredLeft);

        // Both lengths come from the point counts, so they are multiples of the point interval
        // rather than exact file lengths.
        const auto subtitle = "Render report: input " + Chart::formatNumber (secondsOf (data.input), 1) + " s, output "
                              + Chart::formatNumber (secondsOf (data.output), 1) + " s, one point every "
                              + juce::String (juce::roundToInt (1000.0 * LevelHistory::pointSeconds)) + " ms";
        Chart::drawLabel (g, subtitle, { pageMargin, 58.0f, width, 20.0f }, subtitleFont, Chart::quietTextColour,
                          juce::Justification::centredLeft);
    }

    void drawWaveformPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data,
                            const Chart::Scale& time)
    {
        // The amplitude axis is fixed whatever the levels, so pictures of different files can be
        // compared by eye.
        const Chart::Plot plot { area.plot, time, { -1.0, 1.0, 0.5 } };
        const PanelText text { "Waveform envelope",
                               "time (s)",
                               "amplitude (full scale)",
                               { { "input", inputColour.withAlpha (inputEnvelopeAlpha), Chart::Swatch::band },
                                 { "output", outputColour.withAlpha (outputEnvelopeAlpha), Chart::Swatch::band } } };

        drawPanel (g, area, plot, text, [&] {
            g.setColour (inputColour.withAlpha (inputEnvelopeAlpha));
            g.fillPath (envelopePath (plot, data.input));
            g.setColour (outputColour.withAlpha (outputEnvelopeAlpha));
            g.fillPath (envelopePath (plot, data.output));

            // Silence still has an envelope, but one without height, so the note says why the plot
            // looks empty.
            if (! anySound (data.input) && ! anySound (data.output))
                Chart::drawNote (g, plot, hasAudio (data) ? "silence throughout" : "no audio");
        });
    }

    // Spans 30 LU below the loudest short-term value to 3 above it, widened where needed to keep 3
    // LU around the target. A loudest value of -12 with a target of -14 gives -42 to -9 before
    // rounding out; a target of -50 would move the lower end to -53.
    Chart::Scale loudnessScale (const ReportPictureData& data, float plotLength)
    {
        const auto measured = finiteRange ({ &data.input.shortTerm, &data.output.shortTerm });
        // Silence has no loudest point: then the target, or a common one, stands in.
        const auto loudest =
            measured.has_value() ? juce::jlimit (-60.0, 10.0, measured->getEnd()) : data.targetLufs.value_or (-14.0);
        // Measured down from the loudest value and not from the quietest, since one nearly silent
        // passage would otherwise stretch the axis and flatten everything else.
        auto low = loudest - 30.0;
        auto high = loudest + 3.0;

        if (data.targetLufs.has_value())
        {
            low = std::min (low, *data.targetLufs - 3.0);
            high = std::max (high, *data.targetLufs + 3.0);
        }

        return Chart::roundedOut (low, high, plotLength);
    }

    void drawTargetLine (juce::Graphics& g, const Chart::Plot& plot, double target)
    {
        const auto y = plot.toY (target);
        g.setColour (targetColour);
        Chart::drawDashedLine (g, { plot.area.getX(), y, plot.area.getRight(), y });

        const auto text = "target " + Chart::formatNumber (target, 1) + " LUFS";
        // Leaves 5 px on either side of the text and ends 4 px above the line.
        auto box = juce::Rectangle<float> (plot.area.getX() + 8.0f, y - 22.0f,
                                           Chart::textWidth (text, Chart::tickFont) + 10.0f, 18.0f);

        // Above the line, unless that leaves the plot.
        if (box.getY() < plot.area.getY())
            box.setY (y + 4.0f);

        // The label is drawn over the curves, so a nearly opaque white box behind it keeps it
        // legible.
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRect (box);
        Chart::drawLabel (g, text, box, Chart::tickFont, targetColour, juce::Justification::centred);
    }

    void drawLoudnessPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data,
                            const Chart::Scale& time)
    {
        const Chart::Plot plot { area.plot, time, loudnessScale (data, area.plot.getHeight()) };
        const PanelText text { "Short-term loudness (3 s window)",
                               "time (s)",
                               "loudness (LUFS)",
                               { { "input", inputColour, Chart::Swatch::line },
                                 { "output", outputColour, Chart::Swatch::line } } };

        drawPanel (g, area, plot, text, [&] {
            Chart::drawSeries (g, plot, data.input.shortTerm, LevelHistory::pointSeconds, inputColour);
            Chart::drawSeries (g, plot, data.output.shortTerm, LevelHistory::pointSeconds, outputColour);

            if (data.targetLufs.has_value())
                drawTargetLine (g, plot, *data.targetLufs);

            // Looks at the measurements alone. The target line is drawn even without any, because
            // loudnessScale then builds the axis around the target.
            if (! finiteRange ({ &data.input.shortTerm, &data.output.shortTerm }).has_value())
                Chart::drawNote (g, plot,
                                 hasAudio (data) ? "no short-term loudness: silence, or shorter than 3 s" : "no audio");
        });
    }

    void drawGainPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data,
                        const Chart::Scale& time)
    {
        const auto change = gainChange (data.input, data.output);
        // Without comparable points the range is 0 to 0, which the limits below open to -3 to 3.
        const auto measured = finiteRange ({ &change }).value_or (juce::Range<double>());
        // At least 3 LU either way, so that tiny changes do not look dramatic;
        // at most 40, so that a fade from silence does not flatten the rest.
        const auto low = juce::jlimit (-40.0, -3.0, measured.getStart());
        // The two limits also keep 0 on the axis: changes from 4 to 8 LU give -3 to 8, so the zero
        // line shows even when every change has the same sign.
        const auto high = juce::jlimit (3.0, 40.0, measured.getEnd());
        const Chart::Plot plot { area.plot, time, Chart::roundedOut (low, high, area.plot.getHeight()) };
        const PanelText text { "Gain change: output less input momentary loudness", "time (s)", "change (LU)", {} };

        drawPanel (g, area, plot, text, [&] {
            // Drawn first, so that the curve lies on top of it where nothing changed.
            g.setColour (zeroLineColour);
            g.drawHorizontalLine (juce::roundToInt (plot.toY (0.0)), plot.area.getX(), plot.area.getRight());
            Chart::drawSeries (g, plot, change, LevelHistory::pointSeconds, gainColour);

            if (! finiteRange ({ &change }).has_value())
                Chart::drawNote (
                    g, plot, hasAudio (data) ? "no loudness to compare: silence, or shorter than 400 ms" : "no audio");
        });
    }

    // Each dot pairs the input and output peaks of the same 100 ms. Dots on the dashed diagonal
    // kept their peak, dots below it came out lower and dots above it higher.
    void drawLevelPanel (juce::Graphics& g, const PanelArea& area, const ReportPictureData& data)
    {
        const auto& in = data.input;
        const auto& out = data.output;
        const auto n = std::min ({ in.lowest.size(), in.highest.size(), out.lowest.size(), out.highest.size() });
        std::vector<juce::Point<double>> levels;
        // The start value makes the axis reach at least 6 dB, even if no peak does.
        auto highestPeak = 6.0;

        for (size_t i = 0; i < n; ++i)
        {
            const juce::Point<double> level (peakDecibels (in.lowest[i], in.highest[i]),
                                             peakDecibels (out.lowest[i], out.highest[i]));

            // Silence on either side is minus infinity, which has no position on a decibel axis.
            if (std::isfinite (level.x) && std::isfinite (level.y))
            {
                levels.push_back (level);
                highestPeak = std::max ({ highestPeak, level.x, level.y });
            }
        }

        // Steps of 6 dB, a doubling of amplitude each; a peak a rounding error
        // above a step does not add another.
        const Chart::Scale decibels { -60.0, 6.0 * std::ceil (highestPeak / 6.0 - 1.0e-4), 6.0 };
        // One scale for both axes puts output = input on the line from corner to corner. The top
        // is 6 for peaks up to 6 dB and 12 for a peak of 6.2; dots far enough below -60 dB fall
        // outside the clip.
        const Chart::Plot plot { area.plot, decibels, decibels };
        const PanelText text { "Output peak against input peak",
                               "input peak (dBFS)",
                               "output peak (dBFS)",
                               { { "one point per 100 ms", outputColour, Chart::Swatch::dot },
                                 { "output = input", Chart::quietTextColour, Chart::Swatch::dashedLine } } };

        drawPanel (g, area, plot, text, [&] {
            g.setColour (Chart::quietTextColour);
            Chart::drawDashedLine (g, { plot.at (decibels.low, decibels.low), plot.at (decibels.high, decibels.high) });
            // Translucent dots show darker where many of them pile up.
            g.setColour (outputColour.withAlpha (0.55f));

            for (const auto& level : levels)
                g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (plot.at (level.x, level.y)));

            if (levels.empty())
                Chart::drawNote (g, plot, hasAudio (data) ? "silence throughout" : "no audio");
        });
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // An existing folder counts as success, so this ends only when the folder cannot be made.
        if (file.getParentDirectory().createDirectory().failed())
            return false;

        juce::FileOutputStream stream (file);

        // A FileOutputStream opens an existing file at its end. Without going back to 0 the
        // picture would be appended to the old content, and without truncating, a longer old file
        // would leave its tail behind. The order matters, since truncate cuts at the current
        // position.
        if (! stream.openedOk() || ! stream.setPosition (0) || stream.truncate().failed()
            || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return false;

        // Writes are buffered, so a full disk may show only now; the status is read after the
        // flush for that reason.
        stream.flush();
        return stream.getStatus().wasOk();
    }
}

juce::Image ReportPicture::draw (const ReportPictureData& data)
{
    // The software image type keeps the pixels in plain memory and needs no native drawing
    // surface. RGB has no alpha, which the white background makes unnecessary.
    juce::Image image (juce::Image::RGB, pictureWidth, pictureHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    const auto areas = panelAreas();
    // The longer of the two sets the time axis; an empty one still gets an axis.
    const auto seconds = std::max (secondsOf (data.input), secondsOf (data.output));
    // With no points on either side 1 s stands in, as an axis of zero length could not place
    // anything.
    const auto time = Chart::timeScale (seconds > 0.0 ? seconds : 1.0, plotRight - plotLeft);

    drawHeader (g, data);
    drawWaveformPanel (g, areas[0], data, time);
    drawLoudnessPanel (g, areas[1], data, time);
    drawGainPanel (g, areas[2], data, time);
    drawLevelPanel (g, areas[3], data);
    return image;
}

// The message names the file but not the step that failed. On success error is left as it was.
bool ReportPicture::write (const juce::File& file, const ReportPictureData& data, juce::String& error)
{
    if (writePng (draw (data), file))
        return true;

    error = "cannot write " + file.getFullPathName();
    return false;
}
