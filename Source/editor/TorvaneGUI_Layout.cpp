#include "editor/TorvaneGUI.h"

#include "editor/PanelGeometry.h"

void TorvaneGUI::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto body = PanelGeometry::body (width, height);

    inputMeterArea = body.inputMeter;
    outputMeterArea = body.outputMeter;

    const auto row = PanelGeometry::rowCells (body, width);
    placeKnob (ceilingKnob, row.knobs[0]);
    placeKnob (driveKnob, row.knobs[1]);
    placeKnob (mixKnob, row.knobs[2]);

    placeCentreControls (row.centre, width);
    placeBottomControls (PanelGeometry::bottomCells (body, PanelGeometry::footerWidth (body), width), body.bottom);
    placeMeterKnobs();

    const auto powerSize = juce::jmin (0.08f * height, 0.044f * width);
    powerButton.setBounds (roundedToInt (outputMeterArea.getCentreX() - powerSize / 2.0f),
                           roundedToInt (outputMeterArea.getY() - 0.72f * powerSize),
                           roundedToInt (powerSize),
                           roundedToInt (powerSize));

    const auto all = knobs();

    for (size_t i = 0; i < all.size(); ++i)
        placeValueLabel (valueLabels[i], all[i]->getBounds().toFloat(), all[i] != &shapeKnob);
}

void TorvaneGUI::placeKnob (juce::Slider& knob, juce::Rectangle<float> cell)
{
    const auto size = juce::jmin (0.72f * cell.getHeight(), 0.84f * cell.getWidth());
    knob.setBounds (juce::roundToInt (cell.getX() + (cell.getWidth() - size) / 2.0f),
                    juce::roundToInt (cell.getY() + (cell.getHeight() - size) / 2.0f - 0.01f * cell.getHeight()),
                    juce::roundToInt (size),
                    juce::roundToInt (size));
}

// The mode selector and the shape knob share the top of the centre section.
void TorvaneGUI::placeCentreControls (juce::Rectangle<float> row, float width)
{
    auto centre = row.reduced (0.01f * width, 0.08f * row.getHeight());
    centre = centre.reduced (0.04f * centre.getWidth(), 0.0f);
    const auto modeRow = centre.removeFromTop (0.2f * centre.getHeight());
    const auto rowHeight = modeRow.getHeight();
    const auto left = modeRow.getX();

    const auto selectorWidth = 0.46f * modeRow.getWidth();
    const auto segment = 0.96f * selectorWidth / 3.0f;
    const auto y = roundedToInt (modeRow.getY() + 0.56f * rowHeight);
    const auto h = roundedToInt (0.34f * rowHeight);

    softButton.setBounds (roundedToInt (left), y, roundedToInt (segment), h);
    hardButton.setBounds (roundedToInt (left + segment), y, roundedToInt (segment), h);
    punchButton.setBounds (roundedToInt (left + 2.0f * segment), y, roundedToInt (0.96f * selectorWidth - 2.0f * segment), h);

    const auto rest = modeRow.getWidth() - selectorWidth;
    const auto size = juce::jmin (0.72f * rowHeight, 0.22f * rest);
    shapeKnob.setBounds (juce::roundToInt (left + selectorWidth + (rest - size) / 2.0f + 0.01f * rest),
                         juce::roundToInt (modeRow.getY() + (rowHeight - size) / 2.0f - 0.2f * rowHeight),
                         juce::roundToInt (size),
                         juce::roundToInt (size));
}

// Edge, Low Protect and the oversampling selector, left to right, with the
// brand panel at the right end.
void TorvaneGUI::placeBottomControls (const PanelGeometry::BottomCells& cells, juce::Rectangle<float> strip)
{
    const auto stripHeight = strip.getHeight();
    const auto stripTop = strip.getY();

    footerArea = cells.footer.reduced (0.02f * cells.footer.getWidth(), 0.08f * stripHeight);

    auto placeInCell = [&] (juce::Slider& knob, juce::Rectangle<float> cell, float sizeFraction)
    {
        const auto size = juce::jmin (0.6f * stripHeight, sizeFraction * cell.getWidth());
        knob.setBounds (juce::roundToInt (cell.getX() + (cell.getWidth() - size) / 2.0f),
                        juce::roundToInt (stripTop + (stripHeight - size) / 2.0f),
                        juce::roundToInt (size),
                        juce::roundToInt (size));
    };

    placeInCell (edgeKnob, cells.edge, 0.88f);
    placeInCell (lowProtectKnob, cells.lowProtect, 0.68f);

    const auto selectorWidth = 0.8f * cells.selector.getWidth();
    const auto left = cells.selector.getX() + 0.08f * cells.selector.getWidth();
    const auto segment = selectorWidth / 4.0f;
    const auto y = roundedToInt (stripTop + 0.5f * stripHeight - 0.11f * stripHeight);
    const auto h = roundedToInt (0.22f * stripHeight);

    for (size_t i = 0; i < 3; ++i)
        oversamplingButtons[i].setBounds (roundedToInt (left + (float) i * segment), y, roundedToInt (segment), h);

    oversamplingButtons[3].setBounds (roundedToInt (left + 3.0f * segment), y, roundedToInt (selectorWidth - 3.0f * segment), h);
}

// Input and Master sit under their meters' bars, at one size taken from the
// input column.
void TorvaneGUI::placeMeterKnobs()
{
    auto knobZone = [] (juce::Rectangle<float> meter)
    {
        auto inner = meter.reduced (0.16f * meter.getWidth(), 0.1f * meter.getHeight());
        inner.removeFromTop (0.11f * inner.getHeight());
        inner.removeFromTop (0.72f * inner.getHeight());
        const auto below = inner.getHeight();
        return inner.withY (inner.getY() + 0.18f * below).withHeight (0.78f * below);
    };

    const auto inputZone = knobZone (inputMeterArea);
    const auto size = juce::jmin (0.92f * inputZone.getHeight(), 0.92f * inputZone.getWidth());

    auto placeInZone = [size] (juce::Slider& knob, juce::Rectangle<float> zone)
    {
        knob.setBounds (juce::roundToInt (zone.getX() + (zone.getWidth() - size) / 2.0f),
                        juce::roundToInt (zone.getY() + (zone.getHeight() - size) / 2.0f + 0.02f * zone.getHeight()),
                        juce::roundToInt (size),
                        juce::roundToInt (size));
    };

    placeInZone (inputKnob, inputZone);
    placeInZone (masterKnob, knobZone (outputMeterArea));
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
