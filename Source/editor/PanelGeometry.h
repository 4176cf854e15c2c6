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

    Area centreSection (const Body&, float width);
    Area clipMeterArea (Area centreSection);

    // The footer counts only when it is drawn, that is when it has an area.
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
    int gridLineX (Area graph, int line);
    int gridLineY (Area graph, int line);

    constexpr int levelSegments = 16;
    constexpr int clipSegments = 12;

    int litSegments (float level, int segmentCount);
}
