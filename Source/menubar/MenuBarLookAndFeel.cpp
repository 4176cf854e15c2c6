/*
 * Draws the popup menus from fixed colours and margins, with font sizes and row height that
 * scaleToBarHeight derives from the bar. JUCE first asks getIdealPopupMenuItemSize for each row's
 * size, then calls the draw methods with the resulting areas. The sizes must therefore be set
 * before a menu is laid out, or rows and text would not match.
 */
#include "menubar/MenuBarLookAndFeel.h"

#include "editor/PixelRounding.h"

namespace
{
    // Insets can exceed a very small area; the size then stops at zero instead of turning
    // negative.
    juce::Rectangle<int> nonNegative (int x, int y, int width, int height)
    {
        return { x, y, juce::jmax (width, 0), juce::jmax (height, 0) };
    }
}

// A bar 100 high gives item text of 28, headers of 32 and rows of 33. Rows must stay taller than
// the text, so the factors belong together.
void MenuBarLookAndFeel::scaleToBarHeight (float barHeight)
{
    popupFontHeight = 0.28f * barHeight;
    sectionHeaderFontHeight = 0.32f * barHeight;
    itemHeight = roundedToInt (0.33f * barHeight);
}

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Two nested borders: in a 200 by 100 menu the outer one is 198 by 98 at (1, 1) and the
    // fainter inner one 194 by 94 at (3, 3), with one pixel of fill between them.
    const auto outer = nonNegative (1, 1, width - 2, height - 2).toFloat();

    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xFF101112), 0.0f, juce::Colour (0xFF0F1011), (float) height));
    g.fillRect (outer);

    g.setColour (juce::Colour (0xFF384452));
    g.drawRect (outer, 1.0f);

    g.setColour (juce::Colour (0xB44E4F51));
    g.drawRect (nonNegative (3, 3, width - 6, height - 6).toFloat(), 1.0f);
}

void MenuBarLookAndFeel::drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Eight pixels are left free at each end, so an area 16 wide or less draws no line.
    const auto left = area.getX() + 8;
    const auto width = (area.getRight() - 8) - left;

    if (width <= 0)
        return;

    g.setColour (juce::Colour (0xFF2A333D));
    g.fillRect (left, area.getY() + area.getHeight() / 2, width, 1);
}

void MenuBarLookAndFeel::drawSubMenuChevron (juce::Graphics& g, juce::Rectangle<int> row, juce::Colour colour)
{
    const auto right = (float) row.getRight();
    const auto centreY = (float) (row.getY() + row.getHeight() / 2);

    juce::Path chevron;
    // A right-pointing angle, 8 high and 4.5 wide, with its tip 12.5 pixels from the row's right
    // edge.
    chevron.startNewSubPath (right - 17.0f, centreY - 4.0f);
    chevron.lineTo (right - 12.5f, centreY);
    chevron.lineTo (right - 17.0f, centreY + 4.0f);

    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Disabled items look like enabled ones, and a ticked item is marked only by
// bold text: no tick mark, shortcut or icon is drawn.
void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&, const juce::Drawable*,
                                            const juce::Colour*)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    // The highlight stays clear of the menu's borders: an area of 200 by 16 gives a row of 192 by
    // 14, and the text starts 12 further in, at x 16.
    const auto row = nonNegative (area.getX() + 4, area.getY() + 1, area.getWidth() - 8, area.getHeight() - 2);
    auto textColour = juce::Colour (0xF0E6EEF2);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x28FFFFFF));
        g.fillRect (row);
        textColour = juce::Colours::white;
    }

    // Set again because the highlight fill changed the current colour. The chevron gets the same
    // colour, so it brightens with the text.
    g.setColour (textColour);
    g.setFont (juce::FontOptions (popupFontHeight, isTicked ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, nonNegative (row.getX() + 12, row.getY(), row.getWidth() - 24, row.getHeight()),
                juce::Justification::centredLeft, true);

    if (hasSubMenu)
        drawSubMenuChevron (g, row, textColour);
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (sectionHeaderFontHeight, juce::Font::bold));
    // Starts 10 pixels in where item text starts 16 in, so headers stand out to the left of their
    // items.
    g.drawText (sectionName.toUpperCase(),
                nonNegative (area.getX() + 10, area.getY(), area.getWidth() - 20, area.getHeight()),
                juce::Justification::centredLeft, true);
}

// The base class measures text with this font for the menu's width, so it has to match the plain
// font used in drawPopupMenuItem.
juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return juce::FontOptions (popupFontHeight, juce::Font::plain);
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Only the base class's width is kept. Its height is replaced, so a separator takes 6 pixels
    // and other rows take itemHeight whatever standard height was passed.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    idealHeight = isSeparator ? 6 : itemHeight;
}
