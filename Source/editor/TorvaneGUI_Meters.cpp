/*
 * Paints the two level meters and the clip meter, split so that the parts that move can be drawn
 * without the rest. A pass for the moving layer draws just segments and the clip read-out, the
 * unchanging pass draws panels, captions, troughs and scales, and the "all" pass does both in one
 * go. Level meters get their lit counts as arguments, while the clip meter takes its count and
 * text from the shared readings. The moving pass erases nothing, so it relies on the unchanging
 * parts having been painted beneath it first.
 */
#include "editor/TorvaneGUI.h"

#include "editor/PanelGeometry.h"

namespace
{
    const juce::Colour troughColour { 0xff0c0e12 };
    const juce::Colour troughOutlineColour { 0x59000000 };
    const juce::Colour topSegmentColour { 0xffff5c2c };
    const juce::Colour upperSegmentColour { 0xffffbc2e };

    void drawTrough (juce::Graphics& g, juce::Rectangle<float> bar)
    {
        g.setColour (troughColour);
        g.fillRoundedRectangle (bar, 7.0f);
        g.setColour (troughOutlineColour);
        g.drawRoundedRectangle (bar, 7.0f, 1.0f);
    }
}

// With the power off the level counts as zero whatever was measured, so a meter fed from it shows
// nothing lit.
float TorvaneGUI::shownLevel (float level, bool isPowerOn)
{
    return isPowerOn ? level : 0.0f;
}

// A fraction becomes a whole percentage, so 0.42 reads "42%". The value is not clamped: 1.2 would
// read "120%".
juce::String TorvaneGUI::clipAmountText (float clipAmount)
{
    return juce::String (roundedToInt (clipAmount * 100.0f)) + "%";
}

// A full pass draws without testing the clip region, the unchanging pass gets false, and the
// moving pass draws only what touches the region being repainted. The area must therefore include
// everything the part paints, or its edges go stale.
bool TorvaneGUI::drawsMovingPart (const juce::Graphics& g, Layers layers, juce::Rectangle<int> area)
{
    return layers == Layers::all || (layers == Layers::moving && g.clipRegionIntersects (area));
}

// Red at the top, amber below it, and the rest graded in brightness from the bottom up.
juce::Colour TorvaneGUI::meterSegmentColour (int index, int segmentCount, float brightnessBase) const
{
    if (! powerOn)
        return textMutedColour;

    // Counting from one makes the last segment exactly 1.0. With 20 segments, index 17 gives 0.9
    // and takes the top colour, index 16 gives 0.85 and index 13 gives 0.7, both amber, and index
    // 12 gives 0.65 and is graded.
    const auto position = (float) (index + 1) / (float) segmentCount;

    if (position > 0.875f)
        return topSegmentColour;

    if (position > 0.68f)
        return upperSegmentColour;

    // The base sets how bright the graded part is as a whole: at position 0.5 a base of 0.92
    // multiplies brightness by 0.97, and a base of 0.78 by 0.83.
    return meterOnColour.withMultipliedBrightness (brightnessBase + 0.1f * position);
}

// The section, its caption, troughs and scales do not move; the segments do.
void TorvaneGUI::drawLevelMeter (juce::Graphics& g, Layers layers, juce::Rectangle<float> area,
                                 const juce::String& caption, int litLeft, int litRight)
{
    const auto meter = PanelGeometry::levelMeter (area);
    const auto unchanging = layers != Layers::moving;

    if (unchanging)
    {
        drawSectionPanel (g, area, 12.0f);
        g.setColour (captionColour());
        drawText (g, caption, meter.caption, juce::FontOptions (meter.captionFontHeight, juce::Font::bold),
                  juce::Justification::centred);
    }

    // Called in every pass, since each bar holds both a fixed trough and moving segments and picks
    // its own share by layer.
    drawLevelBar (g, layers, meter.bars[0], litLeft);
    drawLevelBar (g, layers, meter.bars[1], litRight);

    if (! unchanging)
        return;

    const juce::FontOptions channelFont (meter.channelFontHeight, juce::Font::bold);
    g.setColour (powerOn ? textDimColour : textMutedColour.brighter (0.15f));
    drawText (g, "L", meter.channelLabels[0], channelFont, juce::Justification::centred);
    drawText (g, "R", meter.channelLabels[1], channelFont, juce::Justification::centred);

    const std::array<const char*, 6> scale { "0", "-12", "-24", "-36", "-48", "-INF" };
    const juce::FontOptions scaleFont (meter.scaleFontHeight, juce::Font::plain);
    g.setColour (powerOn ? textMutedColour : textMutedColour.brighter (0.15f));

    for (size_t j = 0; j < scale.size(); ++j)
        drawText (g, scale[j], meter.scaleLabels[j], scaleFont, juce::Justification::centredRight);
}

void TorvaneGUI::drawLevelBar (juce::Graphics& g, Layers layers, juce::Rectangle<float> bar, int litSegments)
{
    if (layers != Layers::moving)
        drawTrough (g, bar);

    // The tested extent is larger than the trough because the outlines of lit segments lie outside
    // it.
    if (! drawsMovingPart (g, layers, levelBarExtent (bar)))
        return;

    for (int i = 0; i < PanelGeometry::levelSegments; ++i)
    {
        const auto segment = PanelGeometry::levelSegment (bar, i);
        // Index 0 is the bottom segment, so a count of 0 leaves the bar dark and a count at or
        // above the number of segments lights it all.
        const auto colour =
            i < litSegments ? meterSegmentColour (i, PanelGeometry::levelSegments, 0.92f) : meterOffColour;

        g.setColour (colour);
        g.fillRect (segment);

        if (i < litSegments)
        {
            // The outline is the segment's own colour at about a third opacity (87 of 255), which
            // reads as a soft halo.
            g.setColour (colour.withAlpha ((juce::uint8) 0x57));
            g.drawRect (segment.expanded (1.0f), 1.0f);
        }
    }
}

void TorvaneGUI::drawClipMeter (juce::Graphics& g, Layers layers, juce::Rectangle<float> area)
{
    const auto meter = PanelGeometry::clipMeter (area);
    const auto unchanging = layers != Layers::moving;

    if (unchanging)
    {
        drawSectionPanel (g, area, 10.0f);
        g.setColour (captionColour());
        drawText (g, "CLIP AMOUNT", meter.caption, juce::FontOptions (meter.captionFontHeight, juce::Font::bold),
                  juce::Justification::centredLeft, 2);
        drawTrough (g, meter.bar);
    }

    // The bar and the read-out are tested apart, so a repaint of one does not redraw the other.
    // The box is rounded outwards because the clip test takes whole pixels.
    if (drawsMovingPart (g, layers, meter.bar.getSmallestIntegerContainer()))
    {
        for (int i = 0; i < PanelGeometry::clipSegments; ++i)
        {
            g.setColour (i < readings.litClipSegments ? meterSegmentColour (i, PanelGeometry::clipSegments, 0.78f)
                                                      : meterOffColour);
            g.fillRect (PanelGeometry::clipSegment (meter.bar, i));
        }
    }

    if (unchanging)
    {
        const std::array<const char*, 5> scale { "100%", "75%", "50%", "25%", "0%" };
        // Matched by index with the scale texts and label boxes. The end labels are held to the
        // top and bottom of their boxes, and the three between are centred in height.
        const std::array<juce::Justification, 5> placement {
            juce::Justification::topLeft, juce::Justification::centredLeft, juce::Justification::centredLeft,
            juce::Justification::centredLeft, juce::Justification::bottomLeft
        };
        const juce::FontOptions scaleFont (meter.scaleFontHeight, juce::Font::plain);
        g.setColour (powerOn ? textDimColour : textMutedColour.brighter (0.15f));

        for (size_t j = 0; j < scale.size(); ++j)
            drawText (g, scale[j], meter.scaleLabels[j], scaleFont, placement[j]);
    }

    if (drawsMovingPart (g, layers, meter.readout))
    {
        g.setColour (powerOn ? accentColour : textMutedColour);
        drawText (g, readings.clipText, meter.readout, juce::FontOptions (meter.readoutFontHeight, juce::Font::bold),
                  juce::Justification::centredLeft);
    }
}
