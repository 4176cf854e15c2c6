/*
 * Draws the rotary knobs in two parts: a face of dome and track that does not depend on the value,
 * and an arc, pointer and outer ring drawn at each repaint. With the panel's cache on, the face is
 * already in the panel's image and the knob leaves it out; otherwise the knob draws both. Both
 * routes derive their shapes from the same geometry and the same fixed sweep, which is what keeps
 * arc and track aligned. Power state and colours are read from the owning panel while painting.
 */
#include "editor/TorvaneGUI.h"

namespace
{
    // JUCE's default rotary sweep, from about 7 o'clock clockwise to about 5 o'clock.
    constexpr float knobStartAngle = 3.7699115f;
    // The sweep is 288 degrees, from 216 degrees clockwise of the top round to 144 degrees in the
    // next turn.
    constexpr float knobAngleRange = 5.0265474f;

    const juce::Colour shadowColour { 0x61000000 };
    const juce::Colour domeTopLeftColour { 0xff666059 };
    const juce::Colour domeBottomRightColour { 0xff18181b };
    const juce::Colour capTopLeftColour { 0xff323236 };
    const juce::Colour capBottomRightColour { 0xff0a0b0d };
    const juce::Colour highlightTopColour { 0x1affffff };
    const juce::Colour highlightBottomColour { 0x00ffffff };
    const juce::Colour trackColour { 0xff4e5054 };
    const juce::Colour pointerOnColour { 0xffeae1d2 };
    const juce::Colour pointerOffColour { 0x6beae1d2 };
    const juce::Colour outerRingColour { 0x59000000 };
}

// The knob drawn in the square of the smaller side, centred in its bounds.
struct TorvaneGUI::RotaryKnobLookAndFeel::Geometry
{
    // In a box of 120 by 100 the size is 100: the body is 88 across at (16, 6), the cap 68 across
    // at (26, 16), and the arc has radius 41 about (60, 50), the centre of the box. The arc is set
    // in by the track's thickness so that the track's stroke stays inside the body.
    Geometry (int x, int y, int width, int height)
        : size ((float) juce::jmin (width, height)),
          body ({ (float) x + ((float) width - size) / 2.0f + 0.06f * size,
                  (float) y + ((float) height - size) / 2.0f + 0.06f * size, 0.88f * size, 0.88f * size }),
          cap (body.getX() + 0.1f * size, body.getY() + 0.1f * size, body.getWidth() - 0.2f * size,
               body.getWidth() - 0.2f * size),
          arcRadius (juce::jmax (0.0f, body.getWidth() - 2.0f * 0.03f * size) / 2.0f),
          arcCentre (body.getX() + 0.03f * size + arcRadius, body.getY() + 0.03f * size + arcRadius)
    {
    }

    // Must stay the first member: members are initialised in order of declaration, and the others
    // are computed from it, the later ones from the body and radius too.
    float size;
    juce::Rectangle<float> body;
    juce::Rectangle<float> cap;
    float arcRadius;
    juce::Point<float> arcCentre;
};

TorvaneGUI::RotaryKnobLookAndFeel::RotaryKnobLookAndFeel (TorvaneGUI& owner)
    : panel (&owner)
{
}

// The start and end angles passed in are ignored in favour of the constants, because the face in
// the cached image is drawn with those and has no slider to ask.
void TorvaneGUI::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                          float sliderPosProportional, float, float, juce::Slider&)
{
    const Geometry knob (x, y, width, height);
    // A proportion of 0.5 gives 216 + 144 = 360 degrees, so the pointer stands straight up at
    // mid-range.
    const auto angle = knobStartAngle + sliderPosProportional * knobAngleRange;

    if (! panel->cachesStaticLayers)
    {
        drawDome (g, knob);
        drawTrack (g, knob);
    }

    drawValueArc (g, knob, angle);
    drawPointer (g, knob, angle);

    // Drawn last and on both routes, so the ring lies over the arc's glow where that spills past
    // the body's edge.
    g.setColour (outerRingColour);
    g.drawEllipse (knob.body, 1.0f);
}

// Needs no instance, so the panel can call it while filling its cached image. It has no access to
// power state, and nothing it draws varies with it.
void TorvaneGUI::RotaryKnobLookAndFeel::drawFace (juce::Graphics& g, int x, int y, int width, int height)
{
    const Geometry knob (x, y, width, height);
    drawDome (g, knob);
    drawTrack (g, knob);
}

void TorvaneGUI::RotaryKnobLookAndFeel::drawDome (juce::Graphics& g, const Geometry& knob)
{
    const auto& body = knob.body;
    const auto& cap = knob.cap;

    g.setColour (shadowColour);
    // The shadow is the body moved down by 5 percent of the size. Its lower edge ends at 99
    // percent of the square, so clipping to the knob's bounds does not cut it.
    g.fillEllipse (body.translated (0.0f, 0.05f * knob.size));

    g.setGradientFill (juce::ColourGradient (domeTopLeftColour, body.getTopLeft(), domeBottomRightColour,
                                             body.getBottomRight(), false));
    g.fillEllipse (body);

    g.setGradientFill (
        juce::ColourGradient (capTopLeftColour, cap.getTopLeft(), capBottomRightColour, cap.getBottomRight(), false));
    g.fillEllipse (cap);

    // The highlight is sized from the cap: a cap of 68 gives an ellipse of about 52 by 19 near its
    // top, fading to clear at its lower edge.
    const auto c = cap.getWidth();
    const juce::Rectangle<float> highlight (cap.getX() + 0.12f * c, cap.getY() + 0.12f * c, 0.76f * c, 0.28f * c);
    g.setGradientFill (juce::ColourGradient (highlightTopColour, highlight.getCentreX(), highlight.getY(),
                                             highlightBottomColour, highlight.getCentreX(), highlight.getBottom(),
                                             false));
    g.fillEllipse (highlight);
}

// The grey track over the whole sweep.
void TorvaneGUI::RotaryKnobLookAndFeel::drawTrack (juce::Graphics& g, const Geometry& knob)
{
    const auto centre = knob.arcCentre;
    const auto radius = knob.arcRadius;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, knobStartAngle, knobStartAngle + knobAngleRange,
                         true);
    g.setColour (trackColour);
    g.strokePath (track, roundedStroke (0.03f * knob.size));
}

// The value arc over the track, with a soft glow under it.
void TorvaneGUI::RotaryKnobLookAndFeel::drawValueArc (juce::Graphics& g, const Geometry& knob, float angle) const
{
    const auto centre = knob.arcCentre;
    const auto radius = knob.arcRadius;

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, knobStartAngle, angle, true);
    const auto colour = panel->powerOn ? panel->accentColour : panel->textMutedColour;
    g.setColour (colour.withAlpha ((juce::uint8) 0x38));
    // The glow is the wide stroke and comes first. The solid arc above it is slightly thicker than
    // the track, 0.032 against 0.03 of the size, so no grey shows along its sides.
    g.strokePath (value, roundedStroke (0.08f * knob.size));
    g.setColour (colour);
    g.strokePath (value, roundedStroke (0.032f * knob.size));
}

void TorvaneGUI::RotaryKnobLookAndFeel::drawPointer (juce::Graphics& g, const Geometry& knob, float angle) const
{
    // At least two pixels wide, so the pointer stays visible on small knobs.
    const auto width = juce::jmax (2.0f, 0.024f * knob.size);
    const auto length = 0.34f * knob.cap.getWidth();

    juce::Path pointer;
    // Built upright with its inner end at the origin, which becomes the pivot.
    pointer.addRoundedRectangle (-width / 2.0f, -length, width, length, 0.4f * width, 0.4f * width, true, true, true,
                                 true);

    g.setColour (panel->powerOn ? pointerOnColour : pointerOffColour);
    // Rotation comes before the move to the cap's centre. The other way round, the pointer would
    // swing about the corner of the knob's coordinates.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (knob.cap.getCentre()));
}
