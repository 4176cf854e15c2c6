#include "menubar/MenuBar.h"

#include "processor/TorvaneAudioProcessor.h"

namespace
{
    const juce::String defaultPresetBaseName { "MyPreset" };
    const juce::String presetNameEditor { "presetName" };

    constexpr int confirmResult = 1;
    constexpr int cancelResult = 0;
    constexpr int minimumDialogHeight = 175;
    constexpr int successMessageMilliseconds = 3000;

    bool containsIgnoringCase (const juce::StringArray& names, const juce::String& name)
    {
        return names.contains (name, true);
    }

    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }
}

//==============================================================================
juce::String MenuBar::getDefaultPresetName() const
{
    if (processor == nullptr)
        return defaultPresetBaseName;

    if (processor->isCurrentPresetUser())
        if (const auto current = processor->getCurrentPresetName().trim(); current.isNotEmpty())
            return current;

    return makeUniquePresetName (defaultPresetBaseName);
}

juce::String MenuBar::makeUniquePresetName (const juce::String& baseName) const
{
    if (processor == nullptr)
        return baseName;

    auto base = baseName.trim();

    if (base.isEmpty())
        base = defaultPresetBaseName;

    const auto existing = getUserPresetNames();

    if (! containsIgnoringCase (existing, base))
        return base;

    for (int suffix = 1; suffix <= 9999; ++suffix)
        if (const auto candidate = base + juce::String (suffix); ! containsIgnoringCase (existing, candidate))
            return candidate;

    return base + "_New";
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    return containsIgnoringCase (getUserPresetNames(), name.trim());
}

//==============================================================================
std::unique_ptr<juce::AlertWindow> MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                                          juce::MessageBoxIconType iconType)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, iconType);

    if (&window->getLookAndFeel() != &dialogLookAndFeel)
        window->setLookAndFeel (&dialogLookAndFeel);

    return window;
}

// The prompt outlives its modal state: its callback reads the typed name, so
// the callback owns it and deletes it when done, whatever happened to the bar.
void MenuBar::showNamePrompt (const juce::String& title, const juce::String& message, const juce::String& initialName,
                              const juce::String& confirmButton, std::function<void (MenuBar&, const juce::String&)> onConfirm)
{
    if (processor == nullptr)
        return;

    std::shared_ptr<juce::AlertWindow> window = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor (presetNameEditor, initialName, "Preset Name:");
    window->addButton (confirmButton, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    fitDialogToEditor (*window);

    auto* prompt = window.get();
    prompt->enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<MenuBar> (this), window, onConfirm] (int result) mutable
        {
            if (safeThis != nullptr && safeThis->processor != nullptr && result == confirmResult)
                onConfirm (*safeThis, window->getTextEditorContents (presetNameEditor).trim());

            window.reset();
        }), false);
}

void MenuBar::showConfirmation (const juce::String& title, const juce::String& message,
                                const juce::String& confirmButton, std::function<void (MenuBar&)> onConfirm)
{
    auto window = createDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    window->addButton (confirmButton, confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    fitDialogToEditor (*window);

    window.release()->enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<MenuBar> (this), onConfirm] (int result)
        {
            if (safeThis != nullptr && safeThis->processor != nullptr && result == confirmResult)
                onConfirm (*safeThis);
        }), true);
}

void MenuBar::showMessage (const juce::String& title, const juce::String& message)
{
    auto window = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    window->addButton ("OK", confirmResult, juce::KeyPress (juce::KeyPress::returnKey));
    fitDialogToEditor (*window);

    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window.get());
    window.release()->enterModalState (true, juce::ModalCallbackFunction::create ([] (int) {}), true);

    juce::Timer::callAfterDelay (successMessageMilliseconds, [safeWindow]
    {
        if (safeWindow != nullptr)
            safeWindow->exitModalState (cancelResult);
    });
}

// Never larger than the editor, at least 175 pixels tall where the editor
// allows it, and centred over the editor.
void MenuBar::fitDialogToEditor (juce::AlertWindow& window)
{
    juce::Component* reference = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (reference == nullptr)
        reference = getTopLevelComponent();

    const auto referenceSize = reference->getScreenBounds();
    const auto width = juce::jmin (window.getWidth(), referenceSize.getWidth());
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

bool MenuBar::savePreset (const juce::String& name)
{
    if (processor == nullptr)
        return false;

    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return false;

    if (userPresetExists (trimmed))
    {
        showConfirmation ("Overwrite Preset?",
                          "A preset named " + quoted (trimmed) + " already exists.\nDo you want to overwrite it?",
                          "Overwrite",
                          [trimmed] (MenuBar& bar)
                          {
                              if (bar.processor->saveUserPreset (trimmed))
                                  bar.reportSaved (trimmed);
                          });
        return false;
    }

    if (! processor->saveUserPreset (trimmed))
        return false;

    reportSaved (trimmed);
    return true;
}

//==============================================================================
void MenuBar::showRenameDialog (const juce::String& presetName)
{
    showNamePrompt ("Rename Preset", "Enter a new name:", presetName, "Rename",
                    [presetName] (MenuBar& bar, const juce::String& newName) { bar.renamePreset (presetName, newName); });
}

void MenuBar::reportRenamed (const juce::String& oldName, const juce::String& newName)
{
    updatePresetButtonText();
    showMessage ("Success", "Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".");
}

void MenuBar::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    if (processor == nullptr)
        return;

    const auto from = oldName.trim();
    const auto to = newName.trim();

    if (from.isEmpty() || to.isEmpty() || from.equalsIgnoreCase (to))
        return;

    if (userPresetExists (to))
    {
        showConfirmation ("Overwrite Preset?",
                          "A preset named " + quoted (to) + " already exists.\nDo you want to overwrite it?",
                          "Overwrite",
                          [from, to] (MenuBar& bar) { bar.renameOverwriting (from, to); });
        return;
    }

    if (processor->renameUserPreset (from, to))
        reportRenamed (from, to);
}

juce::String MenuBar::findFreeBackupName (const juce::String& presetName) const
{
    const auto base = presetName + "__backup";
    auto candidate = base;

    for (int suffix = 1; containsIgnoringCase (getUserPresetNames(), candidate); ++suffix)
        candidate = base + juce::String (suffix);

    return candidate;
}

// The preset being replaced is moved aside first, so that a failed rename
// can give it its name back instead of losing it.
void MenuBar::renameOverwriting (const juce::String& oldName, const juce::String& newName)
{
    if (processor == nullptr)
        return;

    const auto backupName = findFreeBackupName (newName);

    if (! processor->renameUserPreset (newName, backupName))
        return;

    if (processor->renameUserPreset (oldName, newName))
    {
        processor->deleteUserPreset (backupName);
        reportRenamed (oldName, newName);
    }
    else
    {
        processor->renameUserPreset (backupName, newName);
    }
}

//==============================================================================
void MenuBar::showDeleteDialog (const juce::String& presetName)
{
    if (processor == nullptr)
        return;

    showConfirmation ("Delete Preset?", "Are you sure you want to delete " + quoted (presetName) + "?", "Delete",
                      [presetName] (MenuBar& bar)
                      {
                          if (! bar.processor->deleteUserPreset (presetName))
                              return;

                          bar.updatePresetButtonText();
                          bar.showMessage ("Success", "Preset " + quoted (presetName) + " has been deleted.");
                      });
}
