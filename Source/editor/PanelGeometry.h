#pragma once

#include "editor/PixelRounding.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Proportional geometry of the main panel, as pure functions of its size, so
// that the layout and the painting compute the same rectangles and tests can
// check them without a screen.
namespace PanelGeometry
{
    using Area = juce::Rectangle<float>;

    // Each of x, y, width and height cut to a whole number on its own
    // (Rectangle::toType would take the smallest containing rectangle).
    juce::Rectangle<int> truncated (Area area);

    // The body inside its margins, split into the meter columns, the row
    // between them and the bottom strip.
    struct Body
    {
        float areaWidth;    // width inside the margins
        Area bottom;        // the whole strip under the meters and the centre
        Area row;           // between the meter columns and their gaps
        Area inputMeter;
        Area outputMeter;
    };

    Body body (float width, float height);

    // The row's cells as the layout places them: the right-hand column's three
    // knob cells (Ceiling, Drive, Mix, top to bottom) and the centre left of
    // it, which holds the mode selector and the Shape knob.
    struct RowCells
    {
        std::array<Area, 3> knobs;
        Area centre;
    };

    RowCells rowCells (const Body&, float width);

    // The bottom strip, cut from the right end: the footer (the brand panel)
    // and a gap, then from the left in what is left: a margin, the Edge and
    // Low Protect cells each followed by a gap, and the oversampling
    // selector's cell. A footer of no width takes no gap either.
    struct BottomCells
    {
        Area footer, edge, lowProtect, selector;
    };

    BottomCells bottomCells (const Body&, float footerWidth, float width);

    // The footer's width as the layout reserves it.
    float footerWidth (const Body&);

    // Where every control of the panel goes, and the footer as drawn: all the
    // layout applies.
    struct ControlBounds
    {
        juce::Rectangle<int> ceiling, drive, mix, shape, edge, lowProtect, input, master, power;
        std::array<juce::Rectangle<int>, 3> modeButtons;            // Soft, Hard, Punch
        std::array<juce::Rectangle<int>, 4> oversamplingButtons;    // Off, 2X, 4X, 8X
        Area footer;
    };

    ControlBounds controlBounds (float width, float height);

    // The painted panel behind the curve display and the clip meter.
    Area centreSection (const Body&, float width);
    Area clipMeterArea (Area centreSection);

    // Centred over the selector's cell as the strip is cut around the footer
    // that is drawn; the footer counts only when it has an area.
    juce::Rectangle<int> oversamplingCaption (const Body&, Area footer, float width, float height);

    struct LevelMeter
    {
        juce::Rectangle<int> caption;
        float captionFontHeight;
        std::array<Area, 2> bars;
        std::array<juce::Rectangle<int>, 2> channelLabels;
        float channelFontHeight;
        std::array<juce::Rectangle<int>, 6> scaleLabels;
        float scaleFontHeight;
    };

    LevelMeter levelMeter (Area area);
    Area levelSegment (Area bar, int index);

    struct ClipMeter
    {
        juce::Rectangle<int> caption;
        float captionFontHeight;
        Area bar;
        std::array<juce::Rectangle<int>, 5> scaleLabels;   // 100%, 75%, 50%, 25%, 0%
        float scaleFontHeight;
        juce::Rectangle<int> readout;
        float readoutFontHeight;
    };

    ClipMeter clipMeter (Area area);
    Area clipSegment (Area bar, int index);

    struct CurveDisplay
    {
        juce::Rectangle<int> modeCaption;
        float modeFontHeight;
        juce::Rectangle<int> shapeCaption;
        float shapeFontHeight;
        Area graph;
    };

    CurveDisplay curveDisplay (Area section);

    // "INPUT" under the graph, over its bottom edge; "OUTPUT" laid out in its
    // box upright and turned a quarter anticlockwise about the box's centre,
    // so that it reads upwards along the graph's left edge.
    struct CurveAxisCaptions
    {
        juce::Rectangle<int> input;
        juce::Rectangle<int> output;
        float fontHeight;
    };

    CurveAxisCaptions curveAxisCaptions (Area graph);
    int gridLineX (Area graph, int line);
    int gridLineY (Area graph, int line);

    constexpr int levelSegments = 16;
    constexpr int clipSegments = 12;

    int litSegments (float level, int segmentCount);
}
