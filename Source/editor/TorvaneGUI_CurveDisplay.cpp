/*
 * Draws the transfer-curve display, computing the curve point by point from a sample of the knobs
 * and the clip mode. currentCurveInputs() takes that sample, the comparison operator tells whether
 * it differs from the last one, and drawCurve() draws from the stored copy, not from the knobs.
 * The graph spans -1 to 1 in both directions. While the plug-in is off, the frame and section
 * captions remain but the grid, curve and axis captions are left out.
 */
#include "editor/TorvaneGUI.h"

#include "editor/PanelGeometry.h"
#include "processor/TorvaneAudioProcessor.h"

#include <cmath>

namespace
{
    const juce::Colour graphBackgroundColour { 0xff0b0d11 };
    const juce::Colour graphOutlineColour { 0x8c000000 };
    const juce::Colour diagonalColour { 0x59ffffff };

    constexpr int curvePoints = 160;
}

// An approximation of the clipper for the eye, not the audio path's curves:
// its constants differ, and it clamps to the ceiling before and after drive.
float TorvaneGUI::displayCurve (float x, const CurveInputs& inputs)
{
    const auto u = x * inputs.inputGain;
    const auto s = inputs.shape;
    float v;

    if (inputs.mode == 0)
    {
        // Shape 0 to 1 takes k from 1.65 to 6.2. Dividing by tanh (k) makes an input of 1 come out
        // as 1 whatever the shape.
        const auto k = 0.65f * (7.0f * s + 1.0f) + 1.0f;
        v = std::tanh (k * u) / std::tanh (k);
    }
    else if (inputs.mode == 1)
    {
        // The clip point p falls from 0.95 to 0.42 as shape rises, and dividing by it lifts the
        // flat part to 1. At full shape an input of 0.3 gives about 0.71, and anything from 0.42
        // up gives 1.
        const auto p = 0.95f - 0.53f * s;
        v = juce::jlimit (-p, p, u) / juce::jmax (p, 0.001f);
    }
    else
    {
        // Any mode other than 0 or 1 lands here. m runs from 2.25 to 9.25, and the sine adds up to
        // 0.14 at full shape, so an input of 1 reaches 1.14 before the ceiling.
        const auto m = 7.0f * s + 1.0f + 1.25f;
        v = std::atan (m * u) / std::atan (m) + std::sin (u * juce::MathConstants<float>::pi * 0.5f) * 0.14f * s;
    }

    const auto ceiling = inputs.ceilingGain;
    // With a ceiling of 0.5, a value of 0.8 is cut to 0.5. A drive gain of 2 makes that 1, cut to
    // 0.5 again, while a drive gain of 0.5 leaves the curve flat at 0.25.
    return juce::jlimit (-ceiling, ceiling, juce::jlimit (-ceiling, ceiling, v) * inputs.driveGain);
}

bool TorvaneGUI::CurveInputs::operator== (const CurveInputs& other) const
{
    // Exact comparison is enough because knobs at rest convert to identical floats at each sample,
    // and even the smallest real movement should redraw the curve.
    return juce::exactlyEqual (inputGain, other.inputGain) && juce::exactlyEqual (driveGain, other.driveGain)
           && juce::exactlyEqual (ceilingGain, other.ceilingGain) && juce::exactlyEqual (shape, other.shape)
           && mode == other.mode;
}

TorvaneGUI::CurveInputs TorvaneGUI::currentCurveInputs() const
{
    // The knobs hold decibels and a percentage: -6 dB becomes a gain of about 0.5, and a shape of
    // 50 becomes 0.5.
    return { juce::Decibels::decibelsToGain ((float) inputKnob.getValue()),
             juce::Decibels::decibelsToGain ((float) driveKnob.getValue()),
             juce::Decibels::decibelsToGain ((float) ceilingKnob.getValue()), (float) shapeKnob.getValue() * 0.01f,
             processor.getMode() };
}

// The graph's frame and grid do not move; the curve moves with the knobs and
// the axis captions lie over it.
void TorvaneGUI::drawCurveDisplay (juce::Graphics& g, Layers layers, juce::Rectangle<float> section)
{
    const auto display = PanelGeometry::curveDisplay (section);
    const auto graph = display.graph;

    if (layers != Layers::moving)
    {
        drawSectionPanel (g, section, 14.0f);

        g.setColour (captionColour());
        drawText (g, "MODE", display.modeCaption, juce::FontOptions (display.modeFontHeight, juce::Font::bold),
                  juce::Justification::centredLeft);
        drawText (g, "SHAPE", display.shapeCaption, juce::FontOptions (display.shapeFontHeight, juce::Font::bold),
                  juce::Justification::centred);

        g.setColour (graphBackgroundColour);
        g.fillRoundedRectangle (graph, 10.0f);
        g.setColour (graphOutlineColour);
        g.drawRoundedRectangle (graph, 10.0f, 1.2f);

        if (powerOn)
            drawCurveGrid (g, graph);
    }

    // A repaint that only concerns a meter ends here, sparing the 160-point curve.
    if (! powerOn || ! drawsMovingPart (g, layers, moving.curve))
        return;

    drawCurve (g, graph);
    drawCurveAxisCaptions (g, graph);
}

// Eighths in both directions and the unity diagonal.
void TorvaneGUI::drawCurveGrid (juce::Graphics& g, juce::Rectangle<float> graph)
{
    g.setColour (gridColour);

    // Seven inner lines make eight cells, the frame serving as the outermost lines.
    for (int i = 1; i < 8; ++i)
    {
        if (graph.getHeight() > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float) PanelGeometry::gridLineX (graph, i), graph.getY(), 1.0f,
                                                graph.getHeight()));

        if (graph.getWidth() > 0.0f)
            g.fillRect (juce::Rectangle<float> (graph.getX(), (float) PanelGeometry::gridLineY (graph, i),
                                                graph.getWidth(), 1.0f));
    }

    juce::Path diagonal;
    diagonal.startNewSubPath (graph.getBottomLeft());
    diagonal.lineTo (graph.getTopRight());
    g.setColour (diagonalColour);
    g.strokePath (diagonal, roundedStroke (1.3f));
}

void TorvaneGUI::drawCurve (juce::Graphics& g, juce::Rectangle<float> graph)
{
    const auto& inputs = readings.curve;
    juce::Path curve;

    for (int i = 0; i < curvePoints; ++i)
    {
        // Dividing by one less than the number of points puts the first on the left edge and the
        // last exactly on the right.
        const auto t = (float) i / (float) (curvePoints - 1);
        // Gains can carry the curve beyond the graph, so it is held to -1 to 1. Below, 1 maps to
        // the top edge, 0 to the middle and -1 to the bottom, as y grows downwards on screen.
        const auto y = juce::jlimit (-1.0f, 1.0f, displayCurve (2.0f * t - 1.0f, inputs));
        const juce::Point<float> point (graph.getX() + graph.getWidth() * t,
                                        graph.getY() + graph.getHeight() * (1.0f - (y + 1.0f) * 0.5f));

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    // The copy is closed along the graph's bottom edge for the gradient, while the original stays
    // open so that the strokes follow the curve alone.
    auto fill = curve;
    fill.lineTo (graph.getBottomRight());
    fill.lineTo (graph.getBottomLeft());
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (accentColour.withAlpha ((juce::uint8) 0x3d), graph.getCentreX(),
                                             graph.getY(), juce::Colours::transparentBlack, graph.getCentreX(),
                                             graph.getBottom(), false));
    g.fillPath (fill);

    // The wide, faint stroke goes down first and shows as a glow on both sides of the thin solid
    // line.
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (curve, roundedStroke (7.0f));
    g.setColour (accentColour);
    g.strokePath (curve, roundedStroke (2.2f));
}

// "INPUT" overlaps the graph's bottom edge; "OUTPUT" reads upwards along its left edge.
void TorvaneGUI::drawCurveAxisCaptions (juce::Graphics& g, juce::Rectangle<float> graph)
{
    const auto captions = PanelGeometry::curveAxisCaptions (graph);
    const juce::FontOptions font (captions.fontHeight, juce::Font::bold);
    g.setColour (textDimColour);

    drawText (g, "INPUT", captions.input, font, juce::Justification::centred);

    const auto centre = captions.output.toFloat().getCentre();

    // The caption is laid out level and then turned a quarter anticlockwise about its own centre.
    // The saved state takes the rotation off again on return, so later drawing is not turned with
    // it.
    juce::Graphics::ScopedSaveState savedState (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    drawText (g, "OUTPUT", captions.output, font, juce::Justification::centred);
}
