#pragma once

#include "editor/TorvaneGUI.h"
#include "menubar/MenuBar.h"
#include "menubar/PreferencesFile.h"
#include "processor/PluginInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TorvaneAudioProcessor;

// The plug-in window: the menu bar above the main panel, sized from the
// display it opens on at a fixed aspect ratio.
class TorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    struct Size
    {
        int width;
        int height;
        int minimumWidth;
        int minimumHeight;
        int maximumWidth;
        int maximumHeight;
    };

    // The opening size and the resize limits for a display's user area.
    static Size sizeForUserArea (juce::Rectangle<int> userArea, const PluginInfo&);

    explicit TorvaneAudioProcessorEditor (TorvaneAudioProcessor&);
    ~TorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applyGraphicsMode();
    void chooseEditorSize();
    juce::Rectangle<int> findUserArea() const;

    PluginInfo info;
    TorvaneGUI mainPanel;
    MenuBar menuBar;
    PreferencesFile preferences;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneAudioProcessorEditor)
};
