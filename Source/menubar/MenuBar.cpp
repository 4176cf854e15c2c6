/*
 * Builds the bar and its two popup menus, and turns the chosen menu item into a call on the
 * processor or a dialog. Menus are built afresh on each opening and shown asynchronously, so a
 * choice comes back later as a number, which the handlers map to a preset, an action or a setting
 * by its ID range. A timer polls the processor for the preset name and the true-peak state, and
 * both updates redraw only on a change. The processor may be null, and the bar then shows its
 * plain caption and no badge.
 */
#include "menubar/MenuBar.h"

#include "editor/PixelRounding.h"
#include "processor/TorvaneAudioProcessor.h"

#include "BinaryData.h"

namespace
{
    const juce::String presetsCaption { "Presets" };
    const juce::String menuArrow = juce::String ("  ") + juce::String::charToString ((juce::juce_wchar) 0x25BE);

    // Indexed by ResolutionMode, so the order must follow the enum.
    const std::array<const char*, 4> resolutionModeNames { "Auto", "Low", "Medium", "High" };
}

// Takes a plain int because handleSettingsMenuResult passes in a number worked out from an item
// ID, which can be far outside the enum.
bool MenuBar::isResolutionMode (int mode) noexcept
{
    return mode >= Auto && mode <= High;
}

juce::String MenuBar::graphicsModeText (ResolutionMode mode)
{
    // The enum value is the index into the preference words, so that list has to keep the enum's
    // order. Other numbers give an empty string without touching the list.
    return isResolutionMode (mode) ? PreferencesFile::getGraphicsModes()[mode] : juce::String();
}

MenuBar::MenuBar()
{
    // The bar is filled edge to edge, so nothing behind it needs painting.
    setOpaque (true);
    presetButton.setLabel (presetsCaption + menuArrow);
    saveButton.setLabel ("Save");
    settingsButton.setIcon (juce::Drawable::createFromImageData (TorvaneBinaryData::SettingsIcon_svg,
                                                                 (size_t) TorvaneBinaryData::SettingsIcon_svgSize));

    // The buttons are members, so the component tree only refers to them, and their callbacks can
    // capture this because they go when the bar goes.
    addAndMakeVisible (presetButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (settingsButton);

    presetButton.onClick = [this] { showPresetsMenu(); };
    saveButton.onClick = [this] { showSaveDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Polling starts here, before a processor is set; until then each callback finds null and the
    // caption stays as it is.
    startTimer (125);
}

MenuBar::~MenuBar() = default;

// The pointer is not owned and the timer keeps using it, so it must be set to null or replaced
// before the processor goes away. Both displays are refreshed at once instead of at the next timer
// callback.
void MenuBar::setProcessor (TorvaneAudioProcessor* newProcessor)
{
    processor = newProcessor;
    updatePresetButtonText();
    updateTruePeakBadge();
}

// Both settings can change from the host (a state restored) as well as here.
void MenuBar::timerCallback()
{
    updatePresetButtonText();
    updateTruePeakBadge();
}

void MenuBar::updateTruePeakBadge()
{
    const auto shown = processor != nullptr && processor->isTruePeakCeiling();

    if (shown == truePeakBadgeShown)
        return;

    truePeakBadgeShown = shown;
    // Only the badge's rectangle is redrawn, for showing and hiding alike.
    repaint (getTruePeakBadgeBounds());
}

// As wide as the gear, just left of it.
juce::Rectangle<int> MenuBar::getTruePeakBadgeBounds() const
{
    // Follows the gear's current bounds, so it is meaningful once resized has run. A gear at x 900
    // and 40 wide puts the badge at 900 - 40 - 10 = 850, leaving a gap of 10.
    const auto gear = settingsButton.getBounds();
    return gear.withX (gear.getX() - gear.getWidth() - gear.getWidth() / 4);
}

void MenuBar::updatePresetButtonText()
{
    auto text = presetsCaption;

    if (processor != nullptr)
        text = processor->getCurrentPresetDisplayName().trim();

    // "Preset" alone would read like a broken caption, so it shows as the
    // no-preset caption unless modified.
    if (text.isEmpty() || text == "Preset")
        text = presetsCaption;

    // The arrow is added after the comparisons above, which look at the bare name. setLabel
    // ignores an unchanged text, so calling this often costs no repaint.
    presetButton.setLabel (text + menuArrow);
}

// Stores whatever number it is given but saves only a valid mode, so an unknown value leaves the
// preference file alone and ticks nothing in the menu. It does not call onResolutionModeChanged.
void MenuBar::setResolutionMode (ResolutionMode mode)
{
    resolutionMode = mode;

    if (isResolutionMode (mode))
        saveGraphicsMode (graphicsModeText (mode));
}

void MenuBar::saveGraphicsMode (const juce::String& mode)
{
    preferences.saveGraphicsMode (mode);
}

void MenuBar::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    // The bar is declared opaque, so this fill must cover all of it on every paint; a gap would
    // show stale pixels.
    g.fillRect (getLocalBounds());

    if (truePeakBadgeShown)
    {
        const auto badge = getTruePeakBadgeBounds();
        g.setColour (juce::Colour (0xFFB8C4D0));
        g.setFont (juce::FontOptions (juce::jmax (0.45f * (float) badge.getHeight(), 10.0f), juce::Font::bold));
        g.drawText ("TP", badge, juce::Justification::centred, false);
    }
}

void MenuBar::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    menuLookAndFeel.scaleToBarHeight (h);

    // Worked through for a bar 1000 by 50: the margin is 6, the preset button is 240 by 33 at
    // (308, 6), and Save is 90 wide at x 558, 10 after it. The gear is 40 square at (900, 5) with
    // an icon of 20.
    const auto margin = juce::jmax (0.12f * h, 6.0f);
    const auto presetWidth = roundedToInt (0.24f * w);
    const auto buttonHeight = roundedToInt (juce::jmax (18.0f, 0.9f * h - 2.0f * margin));
    const auto buttonY = roundedToInt (margin);
    // Four fifths of the preset button lie left of the bar's centre, which leaves room for Save on
    // its right.
    const auto presetX = 0.5f * w - 0.8f * (float) presetWidth;

    presetButton.setBounds (roundedToInt (presetX), buttonY, presetWidth, buttonHeight);
    saveButton.setBounds (roundedToInt ((float) presetWidth + presetX + 0.01f * w), buttonY, roundedToInt (1.8f * h),
                          buttonHeight);

    const auto settingsSide = (float) ((double) h * 0.8);
    settingsButton.setBounds (roundedToInt (0.9f * w), (int) ((h - settingsSide) * 0.5f), (int) settingsSide,
                              (int) settingsSide);

    const auto iconSide = (float) ((double) settingsSide * 0.5);
    settingsButton.setIconSize (iconSide, iconSide);
    // setIconSize doesn't repaint, and setBounds may not either when the bounds stay the same.
    settingsButton.repaint();
}

juce::StringArray MenuBar::getUserPresetNames() const
{
    return processor != nullptr ? processor->getUserPresetNames() : juce::StringArray();
}

// The factory entry of the current preset is ticked (a user preset of the
// same name is not that preset); user presets get Load, Rename and Delete.
juce::PopupMenu MenuBar::createPresetsMenu()
{
    // The sizes are set before the menu is built, so a menu created without a preceding resize
    // still matches the bar.
    menuLookAndFeel.scaleToBarHeight ((float) getHeight());

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);

    if (processor == nullptr)
        return menu;

    const auto currentName = processor->getCurrentPresetName();
    const auto currentIsUser = processor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");

    const auto factoryNames = processor->getFactoryPresetNames();

    // The ID carries the list index: the third factory preset gets 1002.
    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem (factoryItemBase + i, factoryNames[i], true, ! currentIsUser && currentName == factoryNames[i]);

    const auto userNames = getUserPresetNames();

    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    for (int i = 0; i < userNames.size(); ++i)
    {
        // A user preset's own row only opens its submenu; the choice comes from the three actions.
        // The second user preset has Load 2001, Rename 5001 and Delete 8001.
        juce::PopupMenu actions;
        actions.setLookAndFeel (&menuLookAndFeel);
        actions.addItem (loadItemBase + i, "Load", true, false);
        actions.addItem (renameItemBase + i, "Rename", true, false);
        actions.addItem (deleteItemBase + i, "Delete", true, false);
        menu.addSubMenu (userNames[i], actions, true);
    }

    return menu;
}

// Menus hang below their button and widen with the bar, never below a
// readable minimum.
juce::PopupMenu::Options MenuBar::menuOptions (juce::Component& target, float widthInBarHeights, float minimumWidth)
{
    // For a bar 50 high the presets menu is at least 4 x 50 = 200 wide and the settings menu 2.8 x
    // 50 = 140. At 30 high the presets menu would get 120, so its minimum of 180 applies.
    return juce::PopupMenu::Options()
        .withTargetComponent (&target)
        .withMinimumWidth (roundedToInt (juce::jmax (widthInBarHeights * (float) getHeight(), minimumWidth)))
        .withStandardItemHeight (menuLookAndFeel.itemHeight);
}

juce::PopupMenu::Options MenuBar::presetsMenuOptions()
{
    return menuOptions (presetButton, 4.0f, 180.0f);
}

void MenuBar::showPresetsMenu()
{
    if (processor == nullptr)
        return;

    showMenu (createPresetsMenu(), presetsMenuOptions(), &MenuBar::handlePresetsMenuResult);
}

// The result arrives after the menu closes, by which time the editor (and
// this bar with it) may be gone.
void MenuBar::showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                        void (MenuBar::*handleResult) (int))
{
    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<MenuBar> (this), handleResult] (int result) {
        if (auto* bar = safeThis.getComponent())
            (bar->*handleResult) (result);
    });
}

// An ID of 0 means the menu was dismissed. Otherwise the range gives the action and the offset the
// index: 5002 is Rename for the third user preset. An index past the end of the freshly read list
// is ignored.
void MenuBar::handlePresetsMenuResult (int itemId)
{
    if (processor == nullptr || itemId == 0)
        return;

    if (itemId >= factoryItemBase && itemId < loadItemBase)
    {
        const auto factoryNames = processor->getFactoryPresetNames();
        const auto index = itemId - factoryItemBase;

        if (juce::isPositiveAndBelow (index, factoryNames.size()))
        {
            processor->loadFactoryPreset (factoryNames[index]);
            updatePresetButtonText();
        }

        return;
    }

    const auto userNames = getUserPresetNames();

    // The pointer refers into userNames, so it is valid only within this call; the dialogs copy
    // the name into their callbacks.
    auto userName = [&userNames] (int index) -> const juce::String* {
        return juce::isPositiveAndBelow (index, userNames.size()) ? &userNames.getReference (index) : nullptr;
    };

    if (itemId >= loadItemBase && itemId < renameItemBase)
    {
        if (const auto* name = userName (itemId - loadItemBase); name != nullptr && processor->loadUserPreset (*name))
            updatePresetButtonText();
    }
    else if (itemId >= renameItemBase && itemId < deleteItemBase)
    {
        if (const auto* name = userName (itemId - renameItemBase))
            showRenameDialog (*name);
    }
    else if (itemId >= deleteItemBase && itemId <= lastDeleteItem)
    {
        if (const auto* name = userName (itemId - deleteItemBase))
            showDeleteDialog (*name);
    }
}

juce::PopupMenu MenuBar::createSettingsMenu()
{
    menuLookAndFeel.scaleToBarHeight ((float) getHeight());

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Display Resolution");

    // The modes get the IDs 910001 to 910004, clear of the two ceiling items at 910011 and 910012.
    for (int mode = Auto; mode <= High; ++mode)
        menu.addItem (resolutionItemBase + mode, resolutionModeNames[(size_t) mode], true, resolutionMode == mode);

    menu.addSectionHeader ("Processing");
    // Without a processor the two ceiling items are disabled, so they can't be chosen, although
    // the menu's look draws them like enabled ones.
    menu.addItem (oversampledCeilingItem, "Oversampled Ceiling", processor != nullptr,
                  processor != nullptr && processor->isCeilingOversampled());
    menu.addItem (truePeakCeilingItem, "True-Peak Ceiling", processor != nullptr,
                  processor != nullptr && processor->isTruePeakCeiling());

    return menu;
}

juce::PopupMenu::Options MenuBar::settingsMenuOptions()
{
    return menuOptions (settingsButton, 2.8f, 130.0f);
}

void MenuBar::showSettingsMenu()
{
    showMenu (createSettingsMenu(), settingsMenuOptions(), &MenuBar::handleSettingsMenuResult);
}

// A resolution chosen here applies to this editor only; the stored preference
// changes only when an editor opens. The ceiling's settings belong to the
// plug-in instance, which keeps them with the host's state.
void MenuBar::handleSettingsMenuResult (int itemId)
{
    if (itemId == oversampledCeilingItem || itemId == truePeakCeilingItem)
    {
        if (processor == nullptr)
            return;

        // Flips the value the processor holds now, not the tick shown when the menu opened, since
        // the host may have changed it in between.
        if (itemId == oversampledCeilingItem)
            processor->setCeilingOversampled (! processor->isCeilingOversampled());
        else
            processor->setTruePeakCeiling (! processor->isTruePeakCeiling());

        updateTruePeakBadge();
        return;
    }

    // 910003 becomes 2, Medium. A dismissed menu gives 0 - 910001, which the range check turns
    // away.
    const auto mode = itemId - resolutionItemBase;

    if (! isResolutionMode (mode))
        return;

    // Assigned directly because setResolutionMode would also write the preference file.
    resolutionMode = (ResolutionMode) mode;

    if (onResolutionModeChanged)
        onResolutionModeChanged (resolutionMode);
}
