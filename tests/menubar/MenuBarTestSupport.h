/*
 * Sets up a processor and its editor in a temporary home and finds the MenuBar inside that editor.
 * Helpers save presets through the processor's own manager and read back what the bar and its
 * dialogs show. Tests can then act on the bar directly and check the processor behind it.
 */
#pragma once

#include "MessagePump.h"
#include "TemporaryHome.h"
#include "editor/EditorTestSupport.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "menubar/MenuBar.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace MenuBarTestSupport
{
    inline MenuBar& menuBarOf (juce::Component& editor)
    {
        auto* bar = EditorTestSupport::findChild<MenuBar> (editor, {});
        jassert (bar != nullptr);
        return *bar;
    }

    // A processor with its presets in a temporary home, and its editor at
    // 1170 x 780, which gives the bar 1170 x 70.
    struct MenuBarFixture : ::testing::Test
    {
        MenuBarFixture() { editor.setBounds (100, 80, 1170, 780); }

        // Runs before the members are destroyed, so dialogs close while the editor and processor
        // still exist.
        ~MenuBarFixture() override { MessagePump::closeAllDialogs(); }

        void addUserPresets (const std::vector<const char*>& names)
        {
            // ASSERT_TRUE leaves just this helper: after a failed save the calling test carries on
            // with fewer presets.
            for (auto* name : names)
                ASSERT_TRUE (processor.presetManager.savePresetFile (name, processor.parameters.copyState())) << name;
        }

        juce::StringArray userPresets() const { return processor.presetManager.getUserPresetNames(); }

        juce::String label() const { return bar.presetButton.getLabel(); }

        // The order matters: the home must exist before the processor is built, and the processor
        // before its editor.
        TemporaryHome home;
        TorvaneAudioProcessor processor;
        TorvaneAudioProcessorEditor editor { processor };
        MenuBar& bar = menuBarOf (editor);
    };

    // The message as the window gives it to screen readers: "title. message".
    inline juce::String messageOf (const juce::AlertWindow& dialog)
    {
        // Gives an empty string if the title is not found in the description.
        return dialog.getDescription().fromFirstOccurrenceOf (dialog.getName() + ". ", false, false);
    }

    inline const juce::String arrow = juce::String ("  ") + juce::String::charToString ((juce::juce_wchar) 0x25BE);
}
