/*
 * Draws a button in one of two looks, chosen at each paint by whether a label is set. With a label
 * it paints a frame and centres icon and text as one group; without one it paints a highlight
 * circle while hovered or pressed, then the icon on top. The setters store the state that painting
 * reads, and the sizes are worked out from the current bounds, so nothing needs recalculating on a
 * resize.
 */
#include "menubar/IconButton.h"

#include "editor/PixelRounding.h"

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

IconButton::~IconButton() = default;

// The menu bar sets the same label again on every refresh; only a new one is drawn.
void IconButton::setLabel (const juce::String& newLabel)
{
    if (newLabel == label)
        return;

    label = newLabel;
    repaint();
}

// Takes ownership of the drawable. Null removes the icon, and both paint modes then leave it out.
void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

// Replaces the proportional icon size in both modes, though painting still caps it to the space
// available. It doesn't repaint, so the caller does, as MenuBar::resized shows.
void IconButton::setIconSize (float width, float height)
{
    useCustomIconSize = true;
    customIconWidth = width;
    customIconHeight = height;
}

void IconButton::drawTextButtonFrame (juce::Graphics& g, juce::Rectangle<float> buttonBounds, bool isHighlighted,
                                      bool isDown)
{
    // Half a pixel in, so the one-pixel outline covers whole pixels: a 100 by 30 button gives a
    // frame 99 by 29 at (0.5, 0.5). Only the size of buttonBounds counts; the frame is placed at
    // the graphics origin.
    const juce::Rectangle<float> frame (0.5f, 0.5f, juce::jmax (buttonBounds.getWidth() - 1.0f, 0.0f),
                                        juce::jmax (buttonBounds.getHeight() - 1.0f, 0.0f));

    g.setColour (juce::Colour (isDown ? 0xFF3B4045 : (isHighlighted ? 0xFF30363B : 0xFF181E24)));
    g.fillRoundedRectangle (frame, 5.0f);

    g.setColour (juce::Colour (0xFF384452));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (label.isNotEmpty())
        paintTextMode (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        paintIconMode (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void IconButton::paintTextMode (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto bounds = getLocalBounds().toFloat();
    drawTextButtonFrame (g, bounds, isHighlighted, isDown);

    // The same inset frame as in drawTextButtonFrame, so the two must change together. The content
    // is its middle 80 percent: at 101 by 41 it starts at 10.5 and is 80 wide, and the font is 20
    // high.
    const auto frameWidth = juce::jmax (bounds.getWidth() - 1.0f, 0.0f);
    const auto frameHeight = juce::jmax (bounds.getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> content (0.5f + 0.1f * frameWidth, 0.5f, juce::jmax (0.8f * frameWidth, 0.0f),
                                          frameHeight);

    const juce::Font font (juce::FontOptions (juce::jmax (0.5f * frameHeight, 11.0f), juce::Font::bold));
    g.setFont (font);
    const auto textWidth = juce::GlyphArrangement::getStringWidth (font, label);

    // Centres the text alone; an icon moves this start to the right.
    auto textStart = content.getCentreX() - textWidth / 2.0f;

    if (icon != nullptr)
    {
        const auto iconWidth = useCustomIconSize ? juce::jmin (content.getWidth(), customIconWidth)
                                                 : juce::jmin (0.22f * content.getWidth(), 0.5f * content.getHeight());
        const auto iconHeight = useCustomIconSize ? juce::jmin (content.getHeight(), customIconHeight) : iconWidth;
        const auto gap = juce::jmax (0.04f * frameWidth, 6.0f);
        // Icon, gap and text are centred together. In that 101 by 41 button, a text 40 wide with a
        // 17.6 icon and the minimum gap of 6 makes 63.6, so the icon starts at 18.7 and the text
        // at 42.3.
        const auto groupStart = content.getCentreX() - (iconWidth + gap + textWidth) / 2.0f;

        icon->drawWithin (g, { groupStart, content.getCentreY() - iconHeight / 2.0f, iconWidth, iconHeight },
                          juce::RectanglePlacement::centred, 1.0f);
        textStart = groupStart + iconWidth + gap;
    }

    const auto textX = roundedToInt (textStart);
    g.setColour (juce::Colour (0xFFDCE6F0));
    g.drawFittedText (label, textX, 0, getWidth() - textX - 6, getHeight(), juce::Justification::centredLeft, 1, 0.0f);
}

juce::Rectangle<float> IconButton::getIconModeOuterArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    return { 0.03f * w, 0.03f * h, juce::jmax (0.94f * w, 0.0f), juce::jmax (0.94f * h, 0.0f) };
}

juce::Rectangle<float> IconButton::getIconModeIconArea() const
{
    const auto outer = getIconModeOuterArea();

    if (useCustomIconSize)
        return outer.withSizeKeepingCentre (juce::jmin (outer.getWidth(), customIconWidth),
                                            juce::jmin (outer.getHeight(), customIconHeight));

    // Without a custom size the icon is a square set by the shorter side: a 100 by 50 button has
    // an outer height of 47, so the side is about 29.
    const auto side = 0.62f * juce::jmin (outer.getWidth(), outer.getHeight());
    return outer.withSizeKeepingCentre (side, side);
}

void IconButton::paintIconMode (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    if (isHighlighted || isDown)
    {
        const auto outer = getIconModeOuterArea();
        const auto inner = outer.reduced (0.08f * outer.getWidth(), 0.08f * outer.getHeight());

        g.setColour (juce::Colour (isDown ? 0x3CFFFFFF : 0x28FFFFFF));
        g.fillEllipse (inner);

        g.setColour (juce::Colour (isDown ? 0x788296AF : 0x528296AF));
        g.drawEllipse (inner, juce::jmax (0.03f * (float) getHeight(), 1.0f));
    }

    if (icon != nullptr)
        icon->drawWithin (g, getIconModeIconArea(), juce::RectanglePlacement::centred, 1.0f);
}
