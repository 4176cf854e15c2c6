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

    const auto all = knobs();

    for (size_t i = 0; i < all.size(); ++i)
        placeValueLabel (valueLabels[i], all[i]->getBounds().toFloat(), all[i] != &shapeKnob);
}

// Each read-out sits directly under its knob and is as wide as it; the
// Shape read-out is a little taller and tucked one pixel higher.
void TorvaneGUI::placeValueLabel (juce::Label& label, juce::Rectangle<float> knobBounds, bool below)
{
    label.setFont (juce::FontOptions ((float) ((float) getHeight() * 0.025), juce::Font::bold));

    const auto x = roundedToInt (knobBounds.getX());
    const auto w = roundedToInt (knobBounds.getWidth());

    if (below)
        label.setBounds (x, roundedToInt (knobBounds.getBottom()), w, 20);
    else
        label.setBounds (x, roundedToInt (knobBounds.getBottom() - 1.0f), w, 22);
}
