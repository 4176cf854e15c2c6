/*
 * Checks the look of the menu bar's popups and of the dialogs against exact numbers and pixels.
 * The menu tests first scale the look-and-feel to a bar height, because row and font sizes follow
 * from it, then read those sizes or paint single rows into images and sample them. Flat fills and
 * lines are compared by exact colour, while text and the submenu chevron are compared by summed
 * brightness. The dialog test needs no scaling and reads colours and fonts straight from a fresh
 * object.
 */
#include "menubar/DialogLookAndFeel.h"
#include "menubar/MenuBarLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    // One menu row drawn on black, as the menu bar's look-and-feel draws it.
    juce::Image drawRow (MenuBarLookAndFeel& lookAndFeel, int height, bool separator, bool highlighted, bool ticked,
                         bool subMenu, const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 200, height, true);
        juce::Graphics g (image);
        // With an opaque black ground, a sampled pixel shows the row's paint blended over black,
        // and an untouched one reads 0xFF000000.
        g.fillAll (juce::Colours::black);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, height }, separator, true, highlighted, ticked, subMenu, text,
                                       {}, nullptr, nullptr);
        return image;
    }

    // Adds up 0 to 1 per pixel, right and bottom edges excluded, so a threshold of 2.0 means the
    // light of two pure white pixels, however thinly the shape spreads it.
    float totalBrightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        float total = 0.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                total += image.getPixelAt (x, y).getBrightness();

        return total;
    }
}

TEST (MenuBarLookAndFeel, SizesFollowTheBarHeight)
{
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.scaleToBarHeight (70.0f);

    // The fonts are 0.28 and 0.32 of the bar height: 70 gives 19.6 and 22.4.
    EXPECT_FLOAT_EQ (lookAndFeel.popupFontHeight, 19.6f);
    EXPECT_FLOAT_EQ (lookAndFeel.sectionHeaderFontHeight, 22.4f);
    EXPECT_EQ (lookAndFeel.itemHeight, 23);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 19.6f);
    EXPECT_FALSE (lookAndFeel.getPopupMenuFont().isBold());

    int width = 0, height = 0;
    // The 40 passed as the standard height gives way to the scaled itemHeight, so the answer is
    // 23.
    lookAndFeel.getIdealPopupMenuItemSize ("Warm Masters", false, 40, width, height);
    EXPECT_EQ (height, 23);
    EXPECT_GT (width, 0);

    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 40, width, height);
    EXPECT_EQ (height, 6);

    lookAndFeel.scaleToBarHeight (40.0f);
    EXPECT_EQ (lookAndFeel.itemHeight, 13);
}

TEST (MenuBarLookAndFeel, RowsShowHighlightTickAndSubMenu)
{
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.scaleToBarHeight (70.0f);

    const auto plain = drawRow (lookAndFeel, 23, false, false, false, false, {});
    const auto highlighted = drawRow (lookAndFeel, 23, false, true, false, false, {});
    EXPECT_EQ (plain.getPixelAt (6, 2).getARGB(), 0xFF000000u);
    EXPECT_EQ (plain.getPixelAt (2, 11).getARGB(), 0xFF000000u);
    // White at about 40/255 opacity over black leaves 40, or 0x28, in each colour channel.
    EXPECT_EQ (highlighted.getPixelAt (6, 2).getARGB(), 0xFF282828u) << "translucent white fill inside the row";
    EXPECT_EQ (highlighted.getPixelAt (2, 11).getARGB(), 0xFF000000u) << "4 pixels kept clear at the sides";

    const juce::Rectangle<int> chevron (176, 6, 10, 11);
    EXPECT_EQ (totalBrightness (plain, chevron), 0.0f);
    EXPECT_GT (totalBrightness (drawRow (lookAndFeel, 23, false, false, false, true, {}), chevron), 2.0f);

    const juce::Rectangle<int> textArea (16, 0, 170, 23);
    const auto plainText = totalBrightness (drawRow (lookAndFeel, 23, false, false, false, false, "Warm"), textArea);
    const auto boldText = totalBrightness (drawRow (lookAndFeel, 23, false, false, true, false, "Warm"), textArea);
    EXPECT_GT (plainText, 5.0f);
    EXPECT_GT (boldText, plainText * 1.1f) << "a ticked item is drawn bold";

    const auto separator = drawRow (lookAndFeel, 6, true, false, false, false, {});
    // The line starts at x 8 and ends before x 192, which leaves 8 pixels clear at both ends of
    // the 200 pixel row.
    EXPECT_EQ (separator.getPixelAt (100, 3).getARGB(), 0xFF2A333Du);
    EXPECT_EQ (separator.getPixelAt (8, 3).getARGB(), 0xFF2A333Du);
    EXPECT_EQ (separator.getPixelAt (7, 3).getARGB(), 0xFF000000u);
    EXPECT_EQ (separator.getPixelAt (192, 3).getARGB(), 0xFF000000u);
    EXPECT_EQ (separator.getPixelAt (100, 2).getARGB(), 0xFF000000u);
}

TEST (DialogLookAndFeel, ColoursAndFonts)
{
    DialogLookAndFeel lookAndFeel;

    EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::backgroundColourId).getARGB(), 0xFF12161Bu);
    EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::textColourId).getARGB(), 0xDCD2E1EBu);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xFF4EFF24u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOffId).getARGB(), 0xFFEFF5FFu);

    EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_TRUE (lookAndFeel.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_FALSE (lookAndFeel.getAlertWindowMessageFont().isBold());

    juce::TextButton button;
    // A 10 pixel button gets a 9 pixel font, but 36 gives 16 and not 32.4, so the text does not
    // keep growing in proportion to the button.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 10).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 36).getHeight(), 16.0f);
    EXPECT_TRUE (lookAndFeel.getTextButtonFont (button, 36).isBold());
}
