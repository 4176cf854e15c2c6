#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The menu bar's button: drawn as a framed text button while it has a label
// (with an optional icon before the text), otherwise as a bare icon that
// shows a round highlight under the mouse.
class IconButton : public juce::Button
{
public:
    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    void setIconSize (float width, float height);

    // Where the icon is drawn in icon mode, in local coordinates.
    juce::Rectangle<float> getIconModeIconArea() const;

    // The frame of a text-mode button; the preset dialogs' buttons share it.
    static void drawTextButtonFrame (juce::Graphics&, juce::Rectangle<float> buttonBounds, bool isHighlighted,
                                     bool isDown);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<float> getIconModeOuterArea() const;
    void paintTextMode (juce::Graphics&, bool isHighlighted, bool isDown);
    void paintIconMode (juce::Graphics&, bool isHighlighted, bool isDown);

    juce::String label;
    std::unique_ptr<juce::Drawable> icon;
    bool useCustomIconSize = false;
    float customIconWidth = 0.0f;
    float customIconHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
