/*
 * Pins the panel's layout to fixed numbers, mostly at 1170 by 710. Two tests build a real panel
 * and read the bounds its children get from setSize; the others call the PanelGeometry functions
 * directly. Those functions chain: body leads to the input meter and the centre section, and the
 * centre section to the curve display, so a shift in an early step also shows in later results.
 * Whole-pixel bounds are compared exactly, fractional areas within a tolerance.
 */
#include "EditorTestSupport.h"

#include "editor/PanelGeometry.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

using EditorTestSupport::findChild;

namespace
{
    // Kept as floats for the geometry calls; setSize needs whole pixels, hence the casts there.
    constexpr float panelWidth = 1170.0f;
    constexpr float panelHeight = 710.0f;

    void expectArea (juce::Rectangle<float> actual, float x, float y, float w, float h, float tolerance,
                     const char* what)
    {
        EXPECT_NEAR (actual.getX(), x, tolerance) << what;
        EXPECT_NEAR (actual.getY(), y, tolerance) << what;
        EXPECT_NEAR (actual.getWidth(), w, tolerance) << what;
        EXPECT_NEAR (actual.getHeight(), h, tolerance) << what;
    }
}

TEST (PanelLayout, ControlsAtA1170By710Panel)
{
    TorvaneAudioProcessor processor;
    TorvaneGUI panel (processor);
    panel.setSize ((int) panelWidth, (int) panelHeight);

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // The mode segments touch: 217 + 83 = 300 and 300 + 83 = 383. The oversampling segments start
    // 92, 91 and 92 pixels apart, so a one-pixel gap appears between some of them.
    const Case cases[] {
        { "Ceiling", { 864, 136, 88, 88 } }, { "Drive", { 864, 277, 88, 88 } },
        { "Mix", { 864, 417, 88, 88 } },     { "Shape", { 604, 130, 54, 54 } },
        { "Edge", { 91, 580, 87, 87 } },     { "Low Protect", { 240, 581, 85, 85 } },
        { "Input", { 65, 431, 64, 64 } },    { "Master", { 1041, 431, 64, 64 } },
        { "Soft", { 217, 176, 83, 26 } },    { "Hard", { 300, 176, 83, 26 } },
        { "Punch", { 383, 176, 83, 26 } },   { "Off", { 396, 607, 91, 32 } },
        { "2X", { 488, 607, 91, 32 } },      { "4X", { 579, 607, 91, 32 } },
        { "8X", { 671, 607, 91, 32 } },      { "Power", { 1047, 61, 51, 51 } },
    };

    for (const auto& c : cases)
    {
        auto* component = findChild<juce::Component> (panel, c.name);
        ASSERT_NE (component, nullptr) << c.name;
        EXPECT_EQ (component->getBounds(), c.bounds) << c.name;
    }

    // The labels come in knob order, Input first and Shape second. Input's knob spans 65 to 129
    // with its centre at 97, and its read-out spans 52 to 143 with its centre at 97.5, the nearest
    // that whole pixels allow for an odd width.
    const auto labels = EditorTestSupport::valueLabels (panel);
    ASSERT_EQ (labels.size(), 8u);
    // Centred under their knobs, and wider than these small knobs where their
    // longest texts ("+24.0 dB", "100%") need it.
    EXPECT_EQ (labels[0]->getBounds(), juce::Rectangle<int> (52, 495, 91, 20)) << "Input read-out";
    EXPECT_EQ (labels[1]->getBounds(), juce::Rectangle<int> (601, 183, 60, 22)) << "Shape read-out";
    // The text scales with the panel's height: 0.025 x 710 = 17.75.
    EXPECT_FLOAT_EQ (labels[0]->getFont().getHeight(), 0.025f * panelHeight);
    EXPECT_TRUE (labels[0]->getFont().isBold());
}

TEST (PanelLayout, ControlsFollowTheNewSizeOnEveryResize)
{
    TorvaneAudioProcessor processor;
    TorvaneGUI panel (processor);
    // This first size has a different aspect ratio, so bounds left over from it, or merely scaled
    // up from it, would miss the expected ones.
    panel.setSize (600, 300);
    panel.setSize ((int) panelWidth, (int) panelHeight);

    auto* ceiling = findChild<juce::Slider> (panel, "Ceiling");
    ASSERT_NE (ceiling, nullptr);
    EXPECT_EQ (ceiling->getBounds(), juce::Rectangle<int> (864, 136, 88, 88));
}

TEST (PanelLayout, InputMeterGeometry)
{
    const auto body = PanelGeometry::body (panelWidth, panelHeight);
    const auto meter = PanelGeometry::levelMeter (body.inputMeter);

    // The steps alternate between 45 and 44 pixels, on average (406 - 183) / 5 = 44.6.
    const int scaleTops[] { 183, 228, 272, 317, 361, 406 };

    for (size_t j = 0; j < 6; ++j)
        EXPECT_EQ (meter.scaleLabels[j], juce::Rectangle<int> (26, scaleTops[j], 23, 16)) << j;

    // The expected values have one decimal, and the tolerance of 0.05 is half of that last digit.
    expectArea (meter.bars[0], 58.4f, 189.4f, 30.4f, 226.4f, 0.05f, "left bar");
    expectArea (meter.bars[1], 105.9f, 189.4f, 30.4f, 226.4f, 0.05f, "right bar");
    EXPECT_EQ (meter.channelLabels[0], juce::Rectangle<int> (58, 442, 34, 15));
    EXPECT_EQ (meter.channelLabels[1], juce::Rectangle<int> (98, 442, 38, 15));
}

TEST (PanelLayout, LevelSegmentsStackUpFromFourPixelsAboveTheBarBottom)
{
    const juce::Rectangle<float> bar (10.0f, 20.0f, 30.0f, 175.0f);
    // The bar's height less 15 gaps of one pixel, shared by 16 segments, gives 10 each. Segment 0
    // therefore ends at 195 - 4 = 191 and segment 1 at 191 - 11 = 180.
    const auto segmentHeight = (175.0f - 15.0f) / 16.0f;

    for (int i = 0; i < 16; ++i)
    {
        const auto segment = PanelGeometry::levelSegment (bar, i);
        const auto expectedBottom = 195.0f - 4.0f - (float) i * (segmentHeight + 1.0f);
        expectArea (segment, 14.0f, expectedBottom - segmentHeight, 22.0f, segmentHeight, 1.0e-3f, "level segment");
    }
}

TEST (PanelLayout, ClipSegmentsFillTheBarBetweenItsInsets)
{
    const juce::Rectangle<float> bar (10.0f, 20.0f, 40.0f, 200.0f);

    // The insets differ, 5 below and 3 above, so the segments run from 215 up to 23. With 11 gaps
    // of 1.5 between 12 equal segments, each is (192 - 16.5) / 12 = 14.625 high.
    EXPECT_NEAR (PanelGeometry::clipSegment (bar, 0).getBottom(), 220.0f - 5.0f, 1.0e-3f);
    EXPECT_NEAR (PanelGeometry::clipSegment (bar, 11).getY(), 20.0f + 3.0f, 1.0e-3f);
    EXPECT_NEAR (PanelGeometry::clipSegment (bar, 1).getBottom() + 1.5f, PanelGeometry::clipSegment (bar, 0).getY(),
                 1.0e-3f);
    EXPECT_NEAR (PanelGeometry::clipSegment (bar, 5).getX(), 15.0f, 1.0e-3f);
    EXPECT_NEAR (PanelGeometry::clipSegment (bar, 5).getWidth(), 30.0f, 1.0e-3f);
}

TEST (PanelLayout, CurveDisplayGeometry)
{
    const auto body = PanelGeometry::body (panelWidth, panelHeight);
    const auto section = PanelGeometry::centreSection (body, panelWidth);
    expectArea (section, 192.3f, 98.3f, 653.0f, 446.7f, 0.05f, "centre section");

    const auto display = PanelGeometry::curveDisplay (section);
    EXPECT_EQ (display.modeCaption, juce::Rectangle<int> (225, 125, 247, 51));
    EXPECT_EQ (display.shapeCaption, juce::Rectangle<int> (539, 125, 340, 70));
    expectArea (display.graph, 224.96f, 211.46f, 481.90f, 302.70f, 0.01f, "graph");

    // Both values match an eighth of the graph, cut to whole pixels: 224.96 + 481.90 / 8 = 285.2
    // and 211.46 + 302.70 / 8 = 249.3.
    EXPECT_EQ (PanelGeometry::gridLineX (display.graph, 1), 285);
    EXPECT_EQ (PanelGeometry::gridLineY (display.graph, 1), 249);
}

TEST (PanelLayout, ClipMeterSitsInsideTheRightOfTheCentreSection)
{
    // Round numbers keep the fractions readable. The meter starts at 580 - 71.3 = 508.7 and is
    // 73.6 wide, so it ends at 582.3, slightly past the inner area but well within the section's
    // right edge at 600.
    const juce::Rectangle<float> section (100.0f, 50.0f, 500.0f, 400.0f);

    // Inner area (120, 82, 460, 336), of which the top 18 % is removed: (120, 142.48, 460, 275.52).
    expectArea (PanelGeometry::clipMeterArea (section), 580.0f - 0.155f * 460.0f, 142.48f + 27.552f, 0.16f * 460.0f,
                0.72f * 275.52f, 1.0e-3f, "clip meter");
}

TEST (PanelLayout, OversamplingCaptionCentredOverTheSelector)
{
    const auto body = PanelGeometry::body (panelWidth, panelHeight);
    const juce::Rectangle<float> footer (837.33f, 562.55f, 300.66f, 121.67f);

    // The caption ends at 568 + 38 = 606, one pixel above the segment buttons, which start at 607
    // at this panel size.
    EXPECT_EQ (PanelGeometry::oversamplingCaption (body, footer, panelWidth, panelHeight),
               juce::Rectangle<int> (350, 568, 465, 38));
}
