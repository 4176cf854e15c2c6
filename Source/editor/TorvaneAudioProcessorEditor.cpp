/*
 * Sizes the plug-in window from the display it opens on, stacks the menu bar above the main panel
 * and hands the graphics mode to both. The constructor shows the two children, applies the stored
 * mode and sets the bounds last, which brings in resized() to lay the children out. The size
 * arithmetic depends on nothing but the user area and the PluginInfo passed in, so it can be run
 * without a window.
 */
#include "editor/TorvaneAudioProcessorEditor.h"

#include "editor/PixelRounding.h"
#include "processor/TorvaneAudioProcessor.h"

#include <cmath>

TorvaneAudioProcessorEditor::TorvaneAudioProcessorEditor (TorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      mainPanel (p)
{
    menuBar.setProcessor (&p);

    // A choice from the bar's menu applies to this editor only; the bar ticks
    // it itself and the stored preference is left alone.
    menuBar.onResolutionModeChanged = [this] (MenuBar::ResolutionMode mode) {
        if (! MenuBar::isResolutionMode (mode))
            return;

        mainPanel.graphicsMode = (int) mode;
        mainPanel.repaint();
    };

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (menuBar);

    applyGraphicsMode();
    chooseEditorSize();
}

TorvaneAudioProcessorEditor::~TorvaneAudioProcessorEditor() = default;

// Starts from a height, derives the width, clamps the width and then takes the height from it
// again, so the ratio survives the clamping. With a ratio of 1.5, a height fraction of 0.5 and
// width limits of 900 and 1500, a 1920 by 1080 area gives 540 high and 810 wide, raised to 900 by
// 600.
TorvaneAudioProcessorEditor::Size TorvaneAudioProcessorEditor::sizeForUserArea (juce::Rectangle<int> userArea,
                                                                                const PluginInfo& info)
{
    const auto displayWidth = userArea.getWidth();
    const auto displayHeight = userArea.getHeight();
    const auto aspectRatio = (double) info.aspectRatio;

    const auto desiredHeight = juce::jmax (1, roundedToInt ((float) displayHeight * info.initialHeightFraction));
    const auto desiredWidth = juce::jmax (1, (int) std::round (desiredHeight * aspectRatio));

    // The maximum is capped by the display first and the minimum by that maximum, so a narrow
    // display cannot turn the two limits round.
    const auto maximumWidth = juce::jmax (1, juce::jmin (displayWidth, roundedToInt (info.maximumWidth)));
    const auto minimumWidth = juce::jmax (1, juce::jmin (maximumWidth, roundedToInt (info.minimumWidth)));

    auto width = desiredWidth < minimumWidth ? minimumWidth : juce::jmin (desiredWidth, maximumWidth);
    auto height = juce::jmax (1, (int) std::round (width / aspectRatio));

    // The display's height outranks the width limits: with the ratio of 1.5, 900 by 600 on an area
    // 500 high becomes 750 by 500.
    if (height > displayHeight)
    {
        height = displayHeight;
        width = juce::jmax (1, juce::jmin (displayWidth, (int) std::round (displayHeight * aspectRatio)));
    }

    const auto minimumHeight = juce::jmax (1, (int) std::round (minimumWidth / aspectRatio));
    const auto maximumHeight = juce::jmax (minimumHeight, (int) std::round (maximumWidth / aspectRatio));

    return { width, height, minimumWidth, minimumHeight, maximumWidth, maximumHeight };
}

// The user area (the display minus task bars) of the display the editor is on.
juce::Rectangle<int> TorvaneAudioProcessorEditor::findUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (const auto* display = displays.getDisplayForRect (getScreenBounds()))
        return display->userArea;

    if (const auto* display = displays.getPrimaryDisplay())
        return display->userArea;

    return displays.getTotalBounds (true);
}

// Writing the mode back leaves a normalised file behind, whatever was there.
void TorvaneAudioProcessorEditor::applyGraphicsMode()
{
    const auto stored = preferences.loadGraphicsMode ("auto");
    // Auto stands unless the stored text equals one of the three other modes' texts, so an unknown
    // entry also gives Auto.
    auto mode = MenuBar::Auto;

    for (const auto candidate : { MenuBar::Low, MenuBar::Medium, MenuBar::High })
        if (stored == MenuBar::graphicsModeText (candidate))
            mode = candidate;

    mainPanel.graphicsMode = (int) mode;
    mainPanel.repaint();
    menuBar.setResolutionMode (mode);
}

void TorvaneAudioProcessorEditor::chooseEditorSize()
{
    const auto size = sizeForUserArea (findUserArea(), info);

    setResizeLimits (size.minimumWidth, size.minimumHeight, size.maximumWidth, size.maximumHeight);
    getConstrainer()->setFixedAspectRatio ((double) info.aspectRatio);
    setBounds (getX(), getY(), size.width, size.height);
}

void TorvaneAudioProcessorEditor::paint (juce::Graphics&) {}

void TorvaneAudioProcessorEditor::resized()
{
    // The panel gets what the rounded bar height leaves, not a rounded share of its own, so there
    // is neither a gap nor an overlap between them.
    const auto menuBarHeight = roundedToInt ((float) getHeight() * info.menuBarHeightFraction);
    menuBar.setBounds (0, 0, getWidth(), menuBarHeight);
    mainPanel.setBounds (0, menuBarHeight, getWidth(), getHeight() - menuBarHeight);
}
