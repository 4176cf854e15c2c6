/*
 * Styles the segmented buttons from their toggle state and the owning panel's power state and
 * colours. Background and text are drawn by separate calls, and each works out for itself whether
 * the segment is lit: selected, with the power on. Nothing is stored between calls, so a change of
 * power or selection needs just a repaint of the buttons.
 */
#include "editor/TorvaneGUI.h"

namespace
{
    const juce::Colour pressedBaseColour { 0xff2d2f34 };
    const juce::Colour hoveredBaseColour { 0xff212428 };
    const juce::Colour normalBaseColour { 0xff14171c };
}

TorvaneGUI::SegmentedButtonLookAndFeel::SegmentedButtonLookAndFeel (TorvaneGUI& owner)
    : panel (&owner)
{
}

// The selected segment glows in the accent only while the plug-in is on;
// switched off, it looks like the others apart from its bold text.
void TorvaneGUI::SegmentedButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour&,
                                                                   bool shouldDrawButtonAsHighlighted,
                                                                   bool shouldDrawButtonAsDown)
{
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp: a
    // button 80 wide is outlined from 0.5 to 79.5. The clamp keeps a tiny button from getting a
    // negative size.
    const auto height = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);
    const juce::Rectangle<float> area (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f), height);
    const auto selected = button.getToggleState();
    const auto lit = panel->powerOn && selected;

    // Lit takes precedence over the mouse states, so a lit segment keeps its colour while hovered
    // or pressed.
    const auto base = lit                             ? panel->accentDarkColour
                      : shouldDrawButtonAsDown        ? pressedBaseColour
                      : shouldDrawButtonAsHighlighted ? hoveredBaseColour
                                                      : normalBaseColour;

    // The stronger lightening at the top follows selection alone, so it applies with the power off
    // as well.
    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (selected ? 0.12f : 0.04f), 0.5f,
                                                       base.darker (0.12f), 0.5f + height));
    g.fillRoundedRectangle (area, 5.0f);

    g.setColour (lit ? panel->accentColour : panel->panelEdgeColour);
    g.drawRoundedRectangle (area, 5.0f, lit ? 1.2f : 1.0f);
}

void TorvaneGUI::SegmentedButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto selected = button.getToggleState();

    // Colour needs both power and selection, while the bold weight below needs selection alone and
    // so still marks the choice when the power is off.
    g.setColour (panel->powerOn && selected ? panel->accentColour.brighter (0.12f) : panel->textDimColour);
    drawText (g, button.getButtonText(), button.getLocalBounds(),
              juce::FontOptions (14.0f, selected ? juce::Font::bold : juce::Font::plain), juce::Justification::centred);
}
