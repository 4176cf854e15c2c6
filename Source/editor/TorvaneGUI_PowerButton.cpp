/*
 * Draws the power button as vector shapes scaled from its own size, with no images. Each paint
 * picks a base shade from the mouse state, fills and outlines the key, then builds the ring and
 * stem once and strokes them in one or two passes. Whether the symbol is lit depends on the
 * button's on flag alone, so a change to it shows at the next repaint.
 */
#include "editor/TorvaneGUI.h"

namespace
{
    const juce::Colour pressedBaseColour { 0xff23262a };
    const juce::Colour hoveredBaseColour { 0xff1b1e21 };
    const juce::Colour normalBaseColour { 0xff121519 };
    const juce::Colour outlineColour { 0x1cffffff };
    const juce::Colour symbolOnColour { 0xfff8f8f4 };
    const juce::Colour symbolOffColour { 0xff767a80 };
    const juce::Colour symbolGlowColour { 0x38ffffff };
}

TorvaneGUI::PowerButton::PowerButton()
    : juce::Button ("Power")
{
}

// A rounded key with the power symbol: a ring open at the top and a stem
// through the gap, glowing while the plug-in is on.
void TorvaneGUI::PowerButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    const juce::Rectangle<float> area (1.0f, 1.0f, juce::jmax (0.0f, (float) getWidth() - 2.0f),
                                       juce::jmax (0.0f, (float) getHeight() - 2.0f));
    // Pressed is tested before hovered, because a button held down is normally under the mouse as
    // well.
    const auto base = shouldDrawButtonAsDown          ? pressedBaseColour
                      : shouldDrawButtonAsHighlighted ? hoveredBaseColour
                                                      : normalBaseColour;

    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.04f), base, area));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (area, 10.0f, 1.0f);

    // The margin is taken from the width on all four sides. A 42 pixel square key has an area of
    // 40, an inner square of 17.6 and a ring radius of about 7.7.
    const auto inner = area.reduced (0.28f * area.getWidth());
    const auto centre = inner.getCentre();
    const auto radius = 0.44f * juce::jmin (inner.getWidth(), inner.getHeight());

    juce::Path ring;
    // Angles run clockwise from the top in radians: about 39.6 to 320.4 degrees, leaving a gap of
    // roughly 79 degrees centred on the top.
    ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.6911504f, 5.5920348f, true);
    juce::Path stem;
    stem.startNewSubPath (centre.x, centre.y - 1.18f * radius);
    stem.lineTo (centre.x, centre.y - 0.08f * radius);

    if (isOn)
    {
        // The glow goes down first so that the sharp 2.2 stroke lies over it, leaving 2 units of
        // glow on each side.
        g.setColour (symbolGlowColour);
        g.strokePath (ring, roundedStroke (6.2f));
        g.strokePath (stem, roundedStroke (6.2f));
    }

    g.setColour (isOn ? symbolOnColour : symbolOffColour);
    g.strokePath (ring, roundedStroke (2.2f));
    g.strokePath (stem, roundedStroke (2.2f));
}
