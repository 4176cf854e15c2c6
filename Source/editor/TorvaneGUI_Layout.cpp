#include "editor/TorvaneGUI.h"

#include "editor/PanelGeometry.h"

void TorvaneGUI::resized()
{
    const auto bounds = PanelGeometry::controlBounds ((float) getWidth(), (float) getHeight());

    ceilingKnob.setBounds (bounds.ceiling);
    driveKnob.setBounds (bounds.drive);
    mixKnob.setBounds (bounds.mix);
    shapeKnob.setBounds (bounds.shape);
    edgeKnob.setBounds (bounds.edge);
    lowProtectKnob.setBounds (bounds.lowProtect);
    inputKnob.setBounds (bounds.input);
    masterKnob.setBounds (bounds.master);
    powerButton.setBounds (bounds.power);

    softButton.setBounds (bounds.modeButtons[0]);
    hardButton.setBounds (bounds.modeButtons[1]);
    punchButton.setBounds (bounds.modeButtons[2]);

    for (size_t i = 0; i < oversamplingButtons.size(); ++i)
        oversamplingButtons[i].setBounds (bounds.oversamplingButtons[i]);

    footerArea = bounds.footer;
    moving = movingAreas ((float) getWidth(), (float) getHeight());

    const auto all = knobs();

    for (size_t i = 0; i < all.size(); ++i)
        placeValueLabel (valueLabels[i], *all[i], all[i] != &shapeKnob);
}

// Each read-out sits directly under its knob, centred on it, as wide as the
// knob or as its longest text needs (a small knob's "+24.0 dB" is wider than
// the knob), and tall enough for its font; the Shape read-out is a little
// taller and tucked one pixel higher.
void TorvaneGUI::placeValueLabel (juce::Label& label, const juce::Slider& knob, bool below)
{
    const juce::Font font (juce::FontOptions ((float) ((float) getHeight() * 0.025), juce::Font::bold));
    label.setFont (font);

    const auto knobBounds = knob.getBounds().toFloat();
    const auto border = label.getBorderSize();
    const auto textWidth = (int) std::ceil (widestValueText (knob, font)) + border.getLeftAndRight() + 2;
    const auto w = juce::jmax (roundedToInt (knobBounds.getWidth()), textWidth);
    const auto x = roundedToInt (knobBounds.getCentreX() - (float) w * 0.5f);
    const auto textHeight = (int) std::ceil (font.getHeight()) + border.getTopAndBottom();

    if (below)
        label.setBounds (x, roundedToInt (knobBounds.getBottom()), w, juce::jmax (20, textHeight));
    else
        label.setBounds (x, roundedToInt (knobBounds.getBottom() - 1.0f), w, juce::jmax (22, textHeight));
}

// The longest texts a knob's read-out shows are those of its range's ends,
// which carry the most digits and the sign.
float TorvaneGUI::widestValueText (const juce::Slider& knob, const juce::Font& font)
{
    return juce::jmax (
        juce::GlyphArrangement::getStringWidth (font, formatKnobValue (knob.getName(), knob.getMinimum())),
        juce::GlyphArrangement::getStringWidth (font, formatKnobValue (knob.getName(), knob.getMaximum())));
}

// The top segment reaches a few pixels above the trough, and a lit segment's
// outline lies a pixel outside it.
juce::Rectangle<int> TorvaneGUI::levelBarExtent (juce::Rectangle<float> bar)
{
    const auto top = PanelGeometry::levelSegment (bar, PanelGeometry::levelSegments - 1);
    return bar.getUnion (top.expanded (1.0f)).getSmallestIntegerContainer().expanded (1);
}

// Each moving part's box with what reaches past it: the glow of the curve, and
// the axis captions drawn over it.
TorvaneGUI::MovingAreas TorvaneGUI::movingAreas (float width, float height)
{
    const auto body = PanelGeometry::body (width, height);
    const auto input = PanelGeometry::levelMeter (body.inputMeter);
    const auto output = PanelGeometry::levelMeter (body.outputMeter);
    const auto section = PanelGeometry::centreSection (body, width);
    const auto clip = PanelGeometry::clipMeter (PanelGeometry::clipMeterArea (section));
    const auto graph = PanelGeometry::curveDisplay (section).graph;
    const auto captions = PanelGeometry::curveAxisCaptions (graph);

    // Turned about its centre, the upright caption's box lies across; the
    // text keeps to a line's height around the centre.
    const auto outputCaption = juce::Rectangle<float> (2.0f * captions.fontHeight, (float) captions.output.getWidth())
                                   .withCentre (captions.output.toFloat().getCentre())
                                   .getSmallestIntegerContainer();

    const auto around = [] (juce::Rectangle<float> area) { return area.getSmallestIntegerContainer().expanded (1); };

    return { { levelBarExtent (input.bars[0]), levelBarExtent (input.bars[1]), levelBarExtent (output.bars[0]),
               levelBarExtent (output.bars[1]) },
             around (clip.bar),
             clip.readout.expanded (2),
             around (graph.expanded (4.0f)).getUnion (captions.input.expanded (2)).getUnion (outputCaption) };
}
