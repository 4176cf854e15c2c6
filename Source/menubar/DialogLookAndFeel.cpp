/*
 * Gives alert windows and their text fields and buttons a dark style. Colours are set once at
 * construction for JUCE's stock drawing to look up, while the box, button frames and fonts are
 * overridden. Drawing the box also places the window's buttons, so their positions follow the
 * window's current size at each paint.
 */
#include "menubar/DialogLookAndFeel.h"

#include "editor/PixelRounding.h"
#include "menubar/IconButton.h"

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF12161B));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xDCD2E1EB));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF161C22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xFFEFF5FF));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF4EFF24));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFEFF5FF));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFEFF5FF));
}

// The colour JUCE passes for the button is ignored; the frame depends on bounds and mouse state
// alone, shared with the icon buttons' text style.
void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    IconButton::drawTextButtonFrame (g, button.getLocalBounds().toFloat(), shouldDrawButtonAsHighlighted,
                                     shouldDrawButtonAsDown);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Nine tenths of the button's height up to a limit of 16: a height of 15 gives 13.5, and a
    // height of 20 gives 16 rather than 18.
    return juce::FontOptions (juce::jmin (0.9f * (float) buttonHeight, 16.0f), juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    return juce::FontOptions (20.0f, juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return juce::FontOptions (16.0f, juce::Font::plain);
}

// Confirming button on the left and "Cancel" on the right, side by side about
// the centre; a lone "OK" centred. Further buttons keep the window's layout.
void DialogLookAndFeel::placeAlertButtons (juce::AlertWindow& window)
{
    const auto w = (float) window.getWidth();
    const auto h = (float) window.getHeight();
    // In a window 200 high the buttons start at 144 and are 36 high, leaving 20 below them.
    const auto y = roundedToInt (0.72f * h);
    const auto buttonHeight = roundedToInt (0.18f * h);

    // Buttons count in the order they were added to the window, so the confirming one has to be
    // added first to land on the left. With three or more, just the first two are moved.
    if (window.getNumButtons() >= 2)
    {
        const auto buttonWidth = roundedToInt (0.3f * w);
        // With a window 400 wide both buttons are 120 wide, the left starting at 74 and the right
        // at 206. The gap of 12 is 3 percent of the width, split evenly about the centre.
        window.getButton (0)->setBounds (roundedToInt (0.5f * w - 0.3f * w - 0.5f * 0.03f * w), y, buttonWidth,
                                         buttonHeight);
        window.getButton (1)->setBounds (roundedToInt (0.5f * w + 0.5f * 0.03f * w), y, buttonWidth, buttonHeight);
    }
    else if (window.getNumButtons() == 1)
    {
        // A lone button takes 34 percent of the width: 136 at x = 132 in a window 400 wide.
        window.getButton (0)->setBounds (roundedToInt ((w - 0.34f * w) * 0.5f), y, roundedToInt (0.34f * w),
                                         buttonHeight);
    }
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // Done while painting so that it overrides the positions the window's own layout gave. Setting
    // bounds that have not changed has no effect in JUCE, so this does not keep causing repaints.
    placeAlertButtons (window);

    const auto box = window.getLocalBounds().toFloat();
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xFF131415), 0.0f, juce::Colour (0xFF0E0F10), box.getHeight()));
    g.fillRoundedRectangle (box, 5.0f);

    g.setColour (juce::Colour (0xFFD2E1EB));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    const auto layoutWidth = textLayout.getWidth();
    // The text block is centred by its own width and starts a tenth of the way down the text area:
    // a layout 200 wide in an area 360 wide from x = 20 starts at x = 100.
    textLayout.draw (g, { (float) textArea.getX() + ((float) textArea.getWidth() - layoutWidth) * 0.5f,
                          (float) textArea.getY() + 0.1f * (float) textArea.getHeight(), layoutWidth,
                          textLayout.getHeight() });
}
