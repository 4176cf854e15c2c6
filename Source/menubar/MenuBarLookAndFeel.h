/*
 * Holds three sizes that are set from the bar's height and read both when a menu is measured and
 * when it is drawn, so the two agree.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark, flat popup menus of the menu bar. Fonts and row height follow the
// bar's height, so the menus grow with the editor.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Takes the height in pixels. Call it before building a menu, since an open one is not laid
    // out again.
    void scaleToBarHeight (float barHeight);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Starting values until the first scaling, about what a bar 50 pixels high gives. MenuBar also
    // reads itemHeight for its menu options.
    float popupFontHeight = 14.0f;
    float sectionHeaderFontHeight = 16.0f;
    int itemHeight = 17;

private:
    static void drawSeparator (juce::Graphics&, juce::Rectangle<int> area);
    static void drawSubMenuChevron (juce::Graphics&, juce::Rectangle<int> row, juce::Colour);
};
