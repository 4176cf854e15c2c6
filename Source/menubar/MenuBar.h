#pragma once

#include "editor/EventLoopTimer.h"
#include "menubar/DialogLookAndFeel.h"
#include "menubar/IconButton.h"
#include "menubar/MenuBarLookAndFeel.h"
#include "menubar/PreferencesFile.h"
#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TorvaneAudioProcessor;

// The strip above the main panel: the presets button (current preset name,
// opens the presets menu), "Save", and a settings button for the display
// resolution and the instance's processing settings. Also runs the save,
// rename and delete dialogs. Message thread only.
class MenuBar : public juce::Component, private EventLoopTimer
{
public:
    // A fixed underlying type, since callers may hand over any number and
    // only the four values below are acted on.
    enum ResolutionMode : int
    {
        Auto = 0,
        Low = 1,
        Medium = 2,
        High = 3
    };

    // Menu item IDs. A result is resolved against the lists as they are when
    // it arrives, since files may have come and gone while the menu was open.
    static constexpr int factoryItemBase = 1000;
    static constexpr int loadItemBase = 2000;
    static constexpr int renameItemBase = 5000;
    static constexpr int deleteItemBase = 8000;
    static constexpr int lastDeleteItem = 910000;
    static constexpr int resolutionItemBase = 910001;
    static constexpr int oversampledCeilingItem = 910011;
    static constexpr int truePeakCeilingItem = 910012;

    static bool isResolutionMode (int mode) noexcept;

    // The preference file's word for a mode ("auto", "low", "medium", "high").
    static juce::String graphicsModeText (ResolutionMode);

    MenuBar();
    ~MenuBar() override;

    void setProcessor (TorvaneAudioProcessor*);
    void updatePresetButtonText();

    // "TP" left of the gear while the instance holds the true peaks under
    // the ceiling; empty while it does not.
    void updateTruePeakBadge();
    juce::Rectangle<int> getTruePeakBadgeBounds() const;
    bool isTruePeakBadgeShown() const noexcept { return truePeakBadgeShown; }

    void setResolutionMode (ResolutionMode);
    void saveGraphicsMode (const juce::String& mode);

    void paint (juce::Graphics&) override;
    void resized() override;

    void showPresetsMenu();
    void showSettingsMenu();
    juce::PopupMenu createPresetsMenu();
    juce::PopupMenu createSettingsMenu();
    juce::PopupMenu::Options presetsMenuOptions();
    juce::PopupMenu::Options settingsMenuOptions();
    void handlePresetsMenuResult (int itemId);
    void handleSettingsMenuResult (int itemId);

    void showSaveDialog();
    void showRenameDialog (const juce::String& presetName);
    void showDeleteDialog (const juce::String& presetName);

    juce::String getDefaultPresetName() const;
    juce::String makeUniquePresetName (const juce::String& baseName) const;
    bool userPresetExists (const juce::String& name) const;

    bool savePreset (const juce::String& name);
    void renamePreset (const juce::String& oldName, const juce::String& newName);
    void renameOverwriting (const juce::String& oldName, const juce::String& newName);
    void showMessage (const juce::String& title, const juce::String& message);
    void fitDialogToEditor (juce::AlertWindow&);

private:
    void timerCallback() override;

    juce::PopupMenu::Options menuOptions (juce::Component& target, float widthInBarHeights, float minimumWidth);
    void showMenu (juce::PopupMenu, const juce::PopupMenu::Options&, void (MenuBar::*handleResult) (int));
    juce::StringArray getUserPresetNames() const;
    juce::String findFreeBackupName (const juce::String& presetName) const;
    PresetManager::NameIsTaken isPresetNameTaken() const;

    std::unique_ptr<juce::AlertWindow> createDialog (const juce::String& title, const juce::String& message,
                                                     juce::MessageBoxIconType);
    void showNamePrompt (const juce::String& title, const juce::String& message, const juce::String& initialName,
                         const juce::String& confirmButton,
                         std::function<void (MenuBar&, const juce::String&)> onConfirm);
    void showConfirmation (const juce::String& title, const juce::String& message, const juce::String& confirmButton,
                           std::function<void (MenuBar&)> onConfirm);
    juce::Component::SafePointer<juce::AlertWindow> showNotice (const juce::String& title, const juce::String& message,
                                                                juce::MessageBoxIconType);
    void showFailure (const juce::String& title, const juce::String& message);
    bool saveAs (const juce::String& presetName);
    void reportSaved (const juce::String& name);
    void reportRenamed (const juce::String& oldName, const juce::String& newName);
    void reportRenameFailed (const juce::String& oldName, const juce::String& newName);

    TorvaneAudioProcessor* processor = nullptr;
    PreferencesFile preferences;

public:
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };

    ResolutionMode resolutionMode = Auto;
    std::function<void (ResolutionMode)> onResolutionModeChanged;

private:
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xFF0A0B0C };
    bool truePeakBadgeShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
