/*
 * Runs the save, rename and delete dialogs and the preset operations behind them. Each dialog is
 * modal but asynchronous: the show method returns at once and the work continues in a callback,
 * which first checks that the bar and its processor still exist and that the user confirmed. A
 * typed name is turned into its file name before anything is compared or written, and replacing an
 * existing preset needs a second confirmation. Outcomes end in a notice: successes close by
 * themselves, failures wait for the user.
 */
#include "menubar/MenuBar.h"

#include "processor/TorvaneAudioProcessor.h"

namespace
{
    const juce::String defaultPresetBaseName { "MyPreset" };
    const juce::String presetNameEditor { "presetName" };

    // The buttons return these as the modal result. Zero is also what JUCE reports for a dialog
    // dismissed without a choice, so that counts as Cancel.
    constexpr int confirmResult = 1;
    constexpr int cancelResult = 0;
    constexpr int minimumDialogHeight = 175;
    constexpr int successMessageMilliseconds = 3000;

    const juce::String saveFailedTitle { "Save Failed" };
    const juce::String renameFailedTitle { "Rename Failed" };
    const juce::String nameWithoutFileCharacters { "A preset name needs at least one letter, digit, \"_\" or \"-\"." };

    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }

    juce::String overwriteQuestion (const juce::String& name)
    {
        return "A preset named " + quoted (name) + " already exists.\nDo you want to overwrite it?";
    }
}

//==============================================================================
juce::String MenuBar::getDefaultPresetName() const
{
    if (processor == nullptr)
        return defaultPresetBaseName;

    // A current user preset offers its own name, so saving again leads to the overwrite question.
    // After a factory preset the suggestion is a free name built on "MyPreset".
    if (processor->isCurrentPresetUser())
        if (const auto current = processor->getCurrentPresetName().trim(); current.isNotEmpty())
            return current;

    return makeUniquePresetName (defaultPresetBaseName);
}

// A blank base falls back to the default one. Without a processor there are no presets to collide
// with, so the base is returned unchanged.
juce::String MenuBar::makeUniquePresetName (const juce::String& baseName) const
{
    if (processor == nullptr)
        return baseName;

    const auto base = baseName.trim();
    return PresetManager::makeUniqueName (base.isNotEmpty() ? base : defaultPresetBaseName, isPresetNameTaken());
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    return processor != nullptr && processor->userPresetExists (name);
}

PresetManager::NameIsTaken MenuBar::isPresetNameTaken() const
{
    // Asks the processor afresh on each call. It captures the bar by pointer, so it must not be
    // kept beyond the bar's lifetime.
    return [this] (const juce::String& name) { return userPresetExists (name); };
}

//==============================================================================
std::unique_ptr<juce::AlertWindow> MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                                          juce::MessageBoxIconType iconType)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, iconType);

    // Set before the callers add text fields and buttons, so the window lays them out with this
    // look's fonts.
    if (&window->getLookAndFeel() != &dialogLookAndFeel)
        window->setLookAndFeel (&dialogLookAndFeel);

    return window;
}

// The prompt outlives its modal state: its callback reads the typed name, so
// the callback owns it and deletes it when done, whatever happened to the bar.
void MenuBar::showNamePrompt (const juce::String& title, const juce::String& message, const juce::String& initialName,
                              const juce::String& confirmButton,
                              std::function<void (MenuBar&, const juce::String&)> onConfirm)
{
    if (processor == nullptr)
        return;

    // Shared, because the callback is stored in a std::function, which needs a copyable lambda,
    // and a unique_ptr can't be copied into one.
    std::shared_ptr<juce::AlertWindow> window = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor (presetNameEditor, initialName, "Preset Name:");
    window->addButton (confirmButton, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    // Comes after the field and buttons, since adding them can change the window's size.
    fitDialogToEditor (*window);

    auto* prompt = window.get();
    // The final false tells JUCE not to delete the window on dismissal; the callback's shared
    // pointer does that. With true it would be deleted twice.
    prompt->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safeThis = juce::Component::SafePointer<MenuBar> (this), window, onConfirm] (int result) mutable {
                // The processor is checked again because it can be taken away while the prompt is
                // open. The action may open a further dialog while this window still exists.
                if (safeThis != nullptr && safeThis->processor != nullptr && result == confirmResult)
                    onConfirm (*safeThis, window->getTextEditorContents (presetNameEditor).trim());

                window.reset();
            }),
        false);
}

void MenuBar::showConfirmation (const juce::String& title, const juce::String& message,
                                const juce::String& confirmButton, std::function<void (MenuBar&)> onConfirm)
{
    auto window = createDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    window->addButton (confirmButton, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    fitDialogToEditor (*window);

    // Nothing is read from this window afterwards, so it is released from the unique_ptr and the
    // final true has JUCE delete it when dismissed.
    window.release()->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safeThis = juce::Component::SafePointer<MenuBar> (this), onConfirm] (int result) {
                // The actions passed in use the processor without their own check and rely on this
                // one.
                if (safeThis != nullptr && safeThis->processor != nullptr && result == confirmResult)
                    onConfirm (*safeThis);
            }),
        true);
}

// Returns a safe pointer because the window deletes itself once OK is pressed; the pointer then
// turns null.
juce::Component::SafePointer<juce::AlertWindow>
MenuBar::showNotice (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType)
{
    auto window = createDialog (title, message, iconType);
    window->addButton ("OK", confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    fitDialogToEditor (*window);

    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window.get());
    window.release()->enterModalState (true, juce::ModalCallbackFunction::create ([] (int) {}), true);
    return safeWindow;
}

void MenuBar::showMessage (const juce::String& title, const juce::String& message)
{
    // The notice opens right away, while the lambda's capture is being set up; only the closing
    // waits three seconds. If the user has pressed OK by then, the pointer is null and nothing
    // happens. The lambda doesn't touch the bar, so the bar may be gone too.
    juce::Timer::callAfterDelay (successMessageMilliseconds,
                                 [safeWindow = showNotice (title, message, juce::MessageBoxIconType::NoIcon)] {
                                     if (safeWindow != nullptr)
                                         safeWindow->exitModalState (cancelResult);
                                 });
}

// Unlike a success, a failure stays until the user has read it.
void MenuBar::showFailure (const juce::String& title, const juce::String& message)
{
    showNotice (title, message, juce::MessageBoxIconType::WarningIcon);
}

// Never larger than the editor, at least 175 pixels tall where the editor
// allows it, and centred over the editor.
void MenuBar::fitDialogToEditor (juce::AlertWindow& window)
{
    juce::Component* reference = findParentComponentOfClass<juce::AudioProcessorEditor>();

    // Outside a plug-in editor the topmost component stands in, which is the bar itself if it has
    // no parent, so the reference is not null.
    if (reference == nullptr)
        reference = getTopLevelComponent();

    const auto referenceSize = reference->getScreenBounds();
    const auto width = juce::jmin (window.getWidth(), referenceSize.getWidth());
    // The minimum is applied before the editor's limit, so the limit wins: a window 140 high
    // becomes 175 in an editor 600 high, but 150 in one that is only 150 high.
    const auto height = juce::jmin (juce::jmax (window.getHeight(), minimumDialogHeight), referenceSize.getHeight());

    window.setSize (width, height);
    window.centreAroundComponent (reference, width, height);
}

//==============================================================================
void MenuBar::showSaveDialog()
{
    showNamePrompt ("Save Preset", "Enter a name:", getDefaultPresetName(), "Save",
                    [] (MenuBar& bar, const juce::String& name) { bar.savePreset (name); });
}

void MenuBar::reportSaved (const juce::String& name)
{
    updatePresetButtonText();
    showMessage ("Success", "Preset " + quoted (name) + " has been saved.");
}

// A typed name stands for the file it maps to, so "Kick!" saves as, and over,
// the preset Kick, and the question comes exactly when a file would be replaced.
bool MenuBar::savePreset (const juce::String& name)
{
    // Returns true only when the preset was written during this call. Asking about an overwrite
    // returns false, even if the user confirms later. A blank name is dropped without a message.
    if (processor == nullptr)
        return false;

    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return false;

    // Checked before the name is converted, so a name with no usable character gets an explanation
    // instead of an attempt to save.
    if (! PresetManager::canNamePresetFile (trimmed))
    {
        showFailure (saveFailedTitle, nameWithoutFileCharacters);
        return false;
    }

    // The existence check, the question and the save all use this one name, so they concern the
    // same file.
    const auto presetName = PresetManager::sanitisePresetName (trimmed);

    if (userPresetExists (presetName))
    {
        // The name is copied into the callback, which runs after this method has returned.
        showConfirmation ("Overwrite Preset?", overwriteQuestion (presetName), "Overwrite",
                          [presetName] (MenuBar& bar) { bar.saveAs (presetName); });
        return false;
    }

    return saveAs (presetName);
}

// Writes without asking and without checking for a null processor; both callers, savePreset and
// the overwrite callback, come here after those checks.
bool MenuBar::saveAs (const juce::String& presetName)
{
    if (! processor->saveUserPreset (presetName))
    {
        showFailure (saveFailedTitle, "Preset " + quoted (presetName) + " could not be saved.");
        return false;
    }

    reportSaved (presetName);
    return true;
}

//==============================================================================
void MenuBar::showRenameDialog (const juce::String& presetName)
{
    // The old name is both the initial text and a copy in the callback, so confirming it unchanged
    // ends in renamePreset with nothing done.
    showNamePrompt (
        "Rename Preset", "Enter a new name:", presetName, "Rename",
        [presetName] (MenuBar& bar, const juce::String& newName) { bar.renamePreset (presetName, newName); });
}

void MenuBar::reportRenamed (const juce::String& oldName, const juce::String& newName)
{
    updatePresetButtonText();
    showMessage ("Success", "Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".");
}

void MenuBar::reportRenameFailed (const juce::String& oldName, const juce::String& newName)
{
    showFailure (renameFailedTitle,
                 "Preset " + quoted (oldName) + " could not be renamed to " + quoted (newName) + ".");
}

// The target is named by its file as when saving; a name for the preset's own
// file leaves nothing to rename.
void MenuBar::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    if (processor == nullptr)
        return;

    const auto from = oldName.trim();
    const auto to = newName.trim();

    if (from.isEmpty() || to.isEmpty())
        return;

    if (! PresetManager::canNamePresetFile (to))
    {
        showFailure (renameFailedTitle, nameWithoutFileCharacters);
        return;
    }

    const auto target = PresetManager::sanitisePresetName (to);

    // Must come before the existence check: the preset's own file exists, so renaming Kick to
    // "Kick!" would otherwise ask whether to overwrite Kick with itself.
    if (PresetManager::isSamePreset (from, target))
        return;

    if (userPresetExists (target))
    {
        showConfirmation ("Overwrite Preset?", overwriteQuestion (target), "Overwrite",
                          [from, target] (MenuBar& bar) { bar.renameOverwriting (from, target); });
        return;
    }

    if (processor->renameUserPreset (from, target))
        reportRenamed (from, target);
    else
        reportRenameFailed (from, target);
}

juce::String MenuBar::findFreeBackupName (const juce::String& presetName) const
{
    // Built from the name about to be replaced, and tested against the existing user presets so
    // the move aside doesn't land on another one.
    return PresetManager::makeBackupName (presetName, isPresetNameTaken());
}

// The preset being replaced is moved aside first, so that a failed rename
// can give it its name back instead of losing it.
void MenuBar::renameOverwriting (const juce::String& oldName, const juce::String& newName)
{
    if (processor == nullptr)
        return;

    // Renaming Snare over Kick takes three steps: Kick moves to the backup name, Snare becomes
    // Kick, and the backup is deleted. The order matters, as the old Kick has to exist somewhere
    // until the new one is in place.
    const auto backupName = findFreeBackupName (newName);

    // If the move aside fails, nothing has changed yet: both presets keep their names and there is
    // nothing to undo.
    if (! processor->renameUserPreset (newName, backupName))
    {
        reportRenameFailed (oldName, newName);
        return;
    }

    if (processor->renameUserPreset (oldName, newName))
    {
        // Deleted only once the second rename has succeeded, since until then the backup is the
        // one copy of the replaced preset.
        processor->deleteUserPreset (backupName);
        reportRenamed (oldName, newName);
        return;
    }

    // The second rename failed, so the name is free again and the backup can take it back.
    processor->renameUserPreset (backupName, newName);
    reportRenameFailed (oldName, newName);
}

//==============================================================================
void MenuBar::showDeleteDialog (const juce::String& presetName)
{
    if (processor == nullptr)
        return;

    showConfirmation ("Delete Preset?", "Are you sure you want to delete " + quoted (presetName) + "?", "Delete",
                      [presetName] (MenuBar& bar) {
                          // showConfirmation has checked the processor just before calling this.
                          // The name is the callback's own copy, since the menu's list it came
                          // from is gone by now.
                          if (! bar.processor->deleteUserPreset (presetName))
                          {
                              bar.showFailure ("Delete Failed",
                                               "Preset " + quoted (presetName) + " could not be deleted.");
                              return;
                          }

                          // Refreshes the button at once, in case the deletion changed the name
                          // the processor reports.
                          bar.updatePresetButtonText();
                          bar.showMessage ("Success", "Preset " + quoted (presetName) + " has been deleted.");
                      });
}
