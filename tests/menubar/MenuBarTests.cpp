/*
 * Checks the bar's layout, its preset label, its two popup menus and the actions behind their item
 * IDs. Apart from the last test, no menu is opened on screen: a test builds one with
 * createPresetsMenu or createSettingsMenu, copies it into plain entries, and hands an ID to the
 * matching handle method as if the user had picked it. The effect is then read from the processor,
 * the label, the dialogs or the stored preferences. Preset IDs are a base plus a list index, so
 * the menus and their handlers must agree on both the bases and the order of the lists.
 */
#include "menubar/MenuBarTestSupport.h"

#include "ProcessorSnapshot.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <vector>

using MenuBarTestSupport::arrow;
using MenuBarTestSupport::messageOf;

namespace
{
    // A plain copy of one menu item. Since subMenu holds the same type, a whole menu becomes a
    // tree that tests can index and compare.
    struct MenuEntry
    {
        juce::String text;
        int itemId;
        bool ticked;
        bool separator;
        bool header;
        std::vector<MenuEntry> subMenu;
    };

    // The iterator stays on one level, so submenus are read by recursion. Everything is copied,
    // which keeps the result usable after a temporary menu passed in here is gone.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.text, item.itemID, item.isTicked, item.isSeparator, item.isSectionHeader,
                                 item.subMenu != nullptr ? entriesOf (*item.subMenu) : std::vector<MenuEntry>() });
        }

        return entries;
    }

    // Looks at the given level and does not descend, so ticks inside a submenu need their own call
    // on that entry's subMenu.
    std::vector<juce::String> tickedTexts (const std::vector<MenuEntry>& entries)
    {
        std::vector<juce::String> ticked;

        for (const auto& entry : entries)
            if (entry.ticked)
                ticked.push_back (entry.text);

        return ticked;
    }

    using MenuBarTest = MenuBarTestSupport::MenuBarFixture;
}

TEST (MenuBarLayout, ButtonsFollowTheBarSize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> presets, save, settings;
        float iconSide;
        int presetsMenuWidth, settingsMenuWidth, itemHeight;
    };

    // The two sizes show which measure drives what. The presets button is 24% of the bar's width
    // (1170 gives 281, 1000 gives 240), while the save button is 1.8 times its height (126 and 72)
    // and the gear 0.8 times (56 and 32), with an icon half the gear's side. The presets menu is 4
    // times the height at 70, which is 280, but at 40 it is 180 and not 160, so its width stops
    // shrinking in proportion. The settings menu does the same: 196 is 2.8 times 70, yet 40 gives
    // 130 and not 112.
    const Case cases[] {
        { 1170, 70, { 360, 8, 281, 46 }, { 653, 8, 126, 46 }, { 1053, 7, 56, 56 }, 28.0f, 280, 196, 23 },
        { 1000, 40, { 308, 6, 240, 24 }, { 558, 6, 72, 24 }, { 900, 4, 32, 32 }, 16.0f, 180, 130, 13 },
    };

    for (const auto& c : cases)
    {
        // Declared before the bar so that the temporary home is in place while the bar is built
        // and until it is destroyed.
        TemporaryHome home;
        MenuBar bar;
        bar.setSize (c.width, c.height);

        const auto what = juce::String (c.width) + " x " + juce::String (c.height);
        EXPECT_EQ (bar.presetButton.getBounds(), c.presets) << what;
        EXPECT_EQ (bar.saveButton.getBounds(), c.save) << what;
        EXPECT_EQ (bar.settingsButton.getBounds(), c.settings) << what;

        const auto iconArea = bar.settingsButton.getIconModeIconArea();
        EXPECT_FLOAT_EQ (iconArea.getWidth(), c.iconSide) << what;
        EXPECT_FLOAT_EQ (iconArea.getHeight(), c.iconSide) << what;
        EXPECT_EQ (iconArea.getCentre(), bar.settingsButton.getLocalBounds().toFloat().getCentre()) << what;

        const auto presetsOptions = bar.presetsMenuOptions();
        EXPECT_EQ (presetsOptions.getMinimumWidth(), c.presetsMenuWidth) << what;
        EXPECT_EQ (presetsOptions.getStandardItemHeight(), c.itemHeight) << what;
        EXPECT_EQ (presetsOptions.getTargetComponent(), &bar.presetButton) << what;

        const auto settingsOptions = bar.settingsMenuOptions();
        EXPECT_EQ (settingsOptions.getMinimumWidth(), c.settingsMenuWidth) << what;
        EXPECT_EQ (settingsOptions.getTargetComponent(), &bar.settingsButton) << what;
    }
}

TEST (MenuBarLayout, TheBarShowsPresetsSaveAndTheSettingsGear)
{
    TemporaryHome home;
    MenuBar bar;

    // Three children and no more: the true-peak badge is not a child component of a fresh bar.
    EXPECT_EQ (bar.getNumChildComponents(), 3);
    EXPECT_EQ (bar.getIndexOfChildComponent (&bar.presetButton), 0);
    EXPECT_EQ (bar.getIndexOfChildComponent (&bar.saveButton), 1);
    EXPECT_EQ (bar.getIndexOfChildComponent (&bar.settingsButton), 2);
    EXPECT_TRUE (bar.settingsButton.isVisible());
    EXPECT_TRUE (bar.settingsButton.getLabel().isEmpty());
    EXPECT_TRUE ((bool) bar.settingsButton.onClick);
    EXPECT_EQ (bar.saveButton.getLabel(), "Save");
}

TEST (MenuBarLabel, WithoutAProcessorShowsPresets)
{
    TemporaryHome home;
    MenuBar bar;
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + arrow);

    // A refresh with no processor must leave the label as the constructor set it.
    bar.updatePresetButtonText();
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + arrow);
}

TEST_F (MenuBarTest, LabelShowsTheCurrentPresetTrimmedAndMarkedWhenModified)
{
    struct Case
    {
        const char* name;
        bool modified;
        juce::String shown;
    };
    // The modified mark is added before trimming: "  Kick Bus  " plus " *" loses its leading
    // spaces, but the two trailing ones now stand inside the text, which gives three spaces before
    // the star. A blank name shows as "Presets", and so does an unmodified "Preset", while a
    // modified "Preset" keeps its own spelling.
    const Case cases[] {
        { "Presets", false, "Presets" },
        { "Preset", false, "Presets" },
        { "Preset", true, "Preset *" },
        { "  Kick Bus  ", false, "Kick Bus" },
        { "  Kick Bus  ", true, "Kick Bus   *" },
        { "   ", false, "Presets" },
        { "", false, "Presets" },
        { "", true, "Presets *" },
    };

    for (const auto& c : cases)
    {
        processor.setCurrentPreset (c.name, true, c.modified);
        bar.updatePresetButtonText();
        EXPECT_EQ (label(), c.shown + arrow) << "'" << c.name << "' modified " << c.modified;
    }
}

TEST_F (MenuBarTest, TimerPicksUpAFactoryLoadAndTheNextKnobTurn)
{
    const auto name = processor.getFactoryPresetNames()[2];
    processor.loadFactoryPreset (name);
    // Nothing here asks the bar to refresh, so the label can change only while messages are
    // dispatched. The wait ends early on a match, and the check after it reports the actual text
    // if the 5000 ms run out.
    MessagePump::dispatchUntil ([&] { return label() == name + arrow; }, 5000);
    EXPECT_EQ (label(), name + arrow);

    processor.parameters.getParameter (ParameterIds::ceiling)->setValueNotifyingHost (0.2f);
    MessagePump::dispatchUntil ([&] { return label() == name + " *" + arrow; }, 5000);
    EXPECT_EQ (label(), name + " *" + arrow);

    const auto ticked = tickedTexts (entriesOf (bar.createPresetsMenu()));
    EXPECT_EQ (ticked, std::vector<juce::String> { name }) << "the factory entry stays ticked while modified";
}

TEST_F (MenuBarTest, PresetsMenuWithoutUserPresetsEndsAfterTheFactoryEntries)
{
    const auto factoryNames = processor.getFactoryPresetNames();
    processor.loadFactoryPreset (factoryNames[1]);

    const auto entries = entriesOf (bar.createPresetsMenu());
    // One header plus the factory names, so neither a separator nor a "User Presets" header may
    // follow when there are no user presets. Asserting the size first keeps the indexing below in
    // range.
    ASSERT_EQ (entries.size(), (size_t) factoryNames.size() + 1);

    EXPECT_TRUE (entries[0].header);
    EXPECT_EQ (entries[0].text, "Factory Presets");

    for (int i = 0; i < factoryNames.size(); ++i)
    {
        const auto& entry = entries[(size_t) i + 1];
        EXPECT_EQ (entry.text, factoryNames[i]);
        EXPECT_EQ (entry.itemId, 1000 + i);
        EXPECT_EQ (entry.ticked, i == 1) << entry.text;
        EXPECT_FALSE (entry.separator || entry.header);
    }
}

TEST_F (MenuBarTest, PresetsMenuListsUserPresetsWithTheirActions)
{
    addUserPresets ({ "Drums", "bass", "Vocals" });
    const auto factoryCount = (size_t) processor.getFactoryPresetNames().size();

    const auto entries = entriesOf (bar.createPresetsMenu());
    // One factory header and its entries, then a separator and the user header, then three
    // presets. With F factory presets the separator is at F + 1, the user header at F + 2 and the
    // first user preset at F + 3.
    ASSERT_EQ (entries.size(), 1 + factoryCount + 2 + 3);

    EXPECT_TRUE (entries[factoryCount + 1].separator);
    EXPECT_TRUE (entries[factoryCount + 2].header);
    EXPECT_EQ (entries[factoryCount + 2].text, "User Presets");

    // The order ignores case; a plain character comparison would put "bass" after "Vocals".
    const std::vector<juce::String> sorted { "bass", "Drums", "Vocals" };

    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const auto& entry = entries[factoryCount + 3 + i];
        EXPECT_EQ (entry.text, sorted[i]);
        EXPECT_FALSE (entry.ticked);
        ASSERT_EQ (entry.subMenu.size(), 3u);

        // The index is the place in the sorted list, not the order of saving: "Drums" is saved
        // first but sits at 1, so its actions are 2001, 5001 and 8001.
        const auto index = (int) i;
        EXPECT_EQ (entry.subMenu[0].text, "Load");
        EXPECT_EQ (entry.subMenu[0].itemId, 2000 + index);
        EXPECT_EQ (entry.subMenu[1].text, "Rename");
        EXPECT_EQ (entry.subMenu[1].itemId, 5000 + index);
        EXPECT_EQ (entry.subMenu[2].text, "Delete");
        EXPECT_EQ (entry.subMenu[2].itemId, 8000 + index);
        EXPECT_TRUE (tickedTexts (entry.subMenu).empty());
    }
}

TEST_F (MenuBarTest, CurrentUserPresetNamedLikeAFactoryPresetTicksNothing)
{
    const auto factoryName = processor.getFactoryPresetNames()[0];
    addUserPresets ({ factoryName.toRawUTF8() });
    ASSERT_TRUE (processor.loadUserPreset (factoryName));

    // Matching by name alone would tick the factory entry here, so the tick must also depend on
    // whether the current preset is a user preset. The user entry itself carries no tick either.
    EXPECT_TRUE (tickedTexts (entriesOf (bar.createPresetsMenu())).empty());
}

TEST_F (MenuBarTest, PresetsMenuResultsLoadFactoryAndUserPresets)
{
    const auto factoryNames = processor.getFactoryPresetNames();
    bar.handlePresetsMenuResult (1000 + 3);
    EXPECT_EQ (processor.getCurrentPresetName(), factoryNames[3]);
    EXPECT_FALSE (processor.isCurrentPresetUser());
    // The handler updates the label itself; no messages are dispatched between the call and this
    // check.
    EXPECT_EQ (label(), factoryNames[3] + arrow);

    addUserPresets ({ "Alpha", "Beta" });
    bar.handlePresetsMenuResult (2000 + 1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Beta");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (label(), "Beta" + arrow);
}

TEST_F (MenuBarTest, PresetsMenuResultsOutsideTheListsChangeNothing)
{
    addUserPresets ({ "Alpha", "Beta" });
    // A current preset that carries the modified mark gives the label two things to lose, the name
    // and the star, so an unwanted load would show.
    processor.setCurrentPreset ("Alpha", true, true);
    bar.updatePresetButtonText();

    const auto factoryCount = processor.getFactoryPresetNames().size();
    // A dismissed menu reports 0. The rest sit at the edges of the ranges: 999 is just below the
    // factory IDs, 1000 + factoryCount is one past the last of them, and with two user presets the
    // index 2 is one too far for load, rename and delete alike. 910001 is a valid choice in the
    // settings menu, but the presets handler must ignore it.
    const int results[] { 0,      -1,     999,   1000 + factoryCount, 1999, 2000 + 2, 4999, 5000 + 2, 7999, 8000 + 2,
                          910000, 910001, 999999 };

    for (const auto result : results)
    {
        const ProcessorSnapshot before (processor);
        bar.handlePresetsMenuResult (result);

        EXPECT_TRUE (ProcessorSnapshot (processor) == before) << result;
        EXPECT_EQ (MessagePump::topDialog(), nullptr) << result;
        EXPECT_EQ (userPresets(), juce::StringArray ({ "Alpha", "Beta" })) << result;
        EXPECT_EQ (label(), "Alpha *" + arrow) << result;
    }
}

TEST_F (MenuBarTest, PresetsMenuResultResolvesAgainstTheListAsItIsNow)
{
    addUserPresets ({ "Alpha", "Beta", "Gamma" });
    // Deleted through the manager, without telling the bar, as could happen while a menu is open.
    // The list is now Beta, Gamma, and the ID carries just an index into it.
    ASSERT_TRUE (processor.presetManager.deletePresetFile ("Alpha"));

    // Index 1 was Beta when the menu opened; it is Gamma now. Index 2 is gone.
    bar.handlePresetsMenuResult (2000 + 1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Gamma");

    bar.handlePresetsMenuResult (2000 + 2);
    EXPECT_EQ (processor.getCurrentPresetName(), "Gamma");
}

TEST_F (MenuBarTest, RenameAndDeleteResultsOpenTheirDialogs)
{
    addUserPresets ({ "Alpha", "Beta" });

    bar.handlePresetsMenuResult (5000 + 1);
    auto* rename = MessagePump::topDialog();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getName(), "Rename Preset");
    EXPECT_EQ (rename->getTextEditorContents ("presetName"), "Beta");
    // Closing the first dialog makes sure that topDialog finds the delete dialog next, and not
    // this one. The fixture's destructor closes the second.
    MessagePump::closeAllDialogs();

    bar.handlePresetsMenuResult (8000 + 0);
    auto* remove = MessagePump::topDialog();
    ASSERT_NE (remove, nullptr);
    EXPECT_EQ (remove->getName(), "Delete Preset?");
    EXPECT_EQ (messageOf (*remove), "Are you sure you want to delete \"Alpha\"?");
}

TEST_F (MenuBarTest, MenuResultsDoNothingWithoutAProcessor)
{
    // Saved in the same home, so index 0 would be valid for each user preset action if the bar had
    // a processor. The results must therefore be ignored for lack of a processor, not because the
    // list is empty.
    addUserPresets ({ "Alpha" });
    MenuBar unattached;
    unattached.setSize (1170, 70);

    for (const auto result : { 1000, 2000, 5000, 8000 })
    {
        unattached.handlePresetsMenuResult (result);
        EXPECT_EQ (MessagePump::topDialog(), nullptr) << result;
    }

    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_TRUE (entriesOf (unattached.createPresetsMenu()).empty());
}

TEST_F (MenuBarTest, SettingsMenuTicksTheCurrentModeAndReportsEveryChoice)
{
    std::vector<MenuBar::ResolutionMode> reported;
    // The callback holds a reference to the local vector while the bar belongs to the fixture and
    // outlives it, so no menu choice may be reported after the test body ends.
    bar.onResolutionModeChanged = [&] (MenuBar::ResolutionMode mode) { reported.push_back (mode); };

    bar.setResolutionMode (MenuBar::Medium);
    ASSERT_EQ (storedGraphicsMode (home.preferencesFile()), "medium");

    const auto entries = entriesOf (bar.createSettingsMenu());
    // A header and four modes, then from index 5 a second header with two processing items.
    ASSERT_EQ (entries.size(), 8u);
    EXPECT_TRUE (entries[0].header);
    EXPECT_EQ (entries[0].text, "Display Resolution");

    const char* names[] { "Auto", "Low", "Medium", "High" };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (entries[(size_t) i + 1].text, names[i]);
        EXPECT_EQ (entries[(size_t) i + 1].itemId, 910001 + i);
    }

    EXPECT_EQ (tickedTexts (entries), std::vector<juce::String> { "Medium" });

    // The mode is the ID minus 910001, so 910004 is 3, High. Picking High twice reports it twice,
    // even though nothing changes the second time. 910000 and 910005 lie just outside the four
    // modes and report none.
    for (const auto result : { 910004, 910004, 910002, 0, 910000, 910005, 1000 })
        bar.handleSettingsMenuResult (result);

    // Medium is missing although the callback was in place when it was set: setResolutionMode does
    // not report, a menu choice does.
    EXPECT_EQ (reported, (std::vector<MenuBar::ResolutionMode> { MenuBar::High, MenuBar::High, MenuBar::Low }));
    EXPECT_EQ (bar.resolutionMode, MenuBar::Low);
    EXPECT_EQ (tickedTexts (entriesOf (bar.createSettingsMenu())), std::vector<juce::String> { "Low" });
    EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), "medium") << "menu choices are not stored";
}

// Each of the ceiling's settings has its item under "Processing"; the
// True-Peak Ceiling shows on the bar while it is on.
TEST_F (MenuBarTest, SettingsMenuTurnsTheCeilingSettingsOnAndOffAndTellsTheHost)
{
    // Stands in for the host and counts the notices that say non-parameter state has changed.
    // Parameter changes are ignored, because these settings are not parameters.
    struct ChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            stateChanges += details.nonParameterStateChanged ? 1 : 0;
        }

        int stateChanges = 0;
    } host;

    struct Item
    {
        const char* text;
        int itemId;
        size_t entry;
        bool (TorvaneAudioProcessor::*isOn)() const;
        bool showsOnTheBar;
    };

    const Item items[] {
        { "Oversampled Ceiling", MenuBar::oversampledCeilingItem, 6, &TorvaneAudioProcessor::isCeilingOversampled,
          false },
        { "True-Peak Ceiling", MenuBar::truePeakCeilingItem, 7, &TorvaneAudioProcessor::isTruePeakCeiling, true },
    };

    processor.addListener (&host);

    for (const auto& item : items)
    {
        SCOPED_TRACE (item.text);
        host.stateChanges = 0;
        // Builds the menu anew on each call, so the tick reflects the processor's state at that
        // moment. It returns a value, which rules out ASSERT macros in here, hence EXPECT.
        const auto entryOf = [&] {
            const auto entries = entriesOf (bar.createSettingsMenu());
            EXPECT_TRUE (entries[5].header);
            EXPECT_EQ (entries[5].text, "Processing");
            return entries[item.entry];
        };

        EXPECT_EQ (entryOf().text, item.text);
        EXPECT_EQ (entryOf().itemId, item.itemId);
        EXPECT_FALSE (entryOf().ticked);
        EXPECT_FALSE (bar.isTruePeakBadgeShown());

        bar.handleSettingsMenuResult (item.itemId);
        // The outer parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_TRUE ((processor.*item.isOn)());
        EXPECT_TRUE (entryOf().ticked);
        EXPECT_EQ (host.stateChanges, 1);
        EXPECT_EQ (bar.isTruePeakBadgeShown(), item.showsOnTheBar);
        EXPECT_EQ (bar.resolutionMode, MenuBar::Auto) << "the resolution is another setting";

        // The same ID toggles the setting back off. This also leaves the processor as it was, so
        // the next item starts with both settings off.
        bar.handleSettingsMenuResult (item.itemId);
        EXPECT_FALSE ((processor.*item.isOn)());
        EXPECT_FALSE (entryOf().ticked);
        EXPECT_EQ (host.stateChanges, 2);
        EXPECT_FALSE (bar.isTruePeakBadgeShown());
        EXPECT_FALSE (processor.isCurrentPresetModified()) << "a setting, not a change to the preset";
    }

    // The listener is a local object and the processor outlives it, so it has to be removed before
    // the test returns. The checks above are EXPECTs, which let a failing run get this far.
    processor.removeListener (&host);
}

// Set from elsewhere (a host restoring its state), the setting reaches the
// bar at the next refresh, inside the bar and clear of its buttons.
TEST_F (MenuBarTest, TheBarShowsTheTruePeakCeilingSetFromTheHost)
{
    processor.setTruePeakCeiling (true);
    // Called directly to stand for the refresh, so the test need not wait for messages.
    bar.updateTruePeakBadge();
    EXPECT_TRUE (bar.isTruePeakBadgeShown());

    const auto badge = bar.getTruePeakBadgeBounds();
    EXPECT_TRUE (bar.getLocalBounds().contains (badge));

    for (const auto* button : { &bar.presetButton, &bar.saveButton, &bar.settingsButton })
        EXPECT_FALSE (badge.intersects (button->getBounds())) << button->getName();
}

TEST_F (MenuBarTest, ResolutionModeIsStoredAsItsText)
{
    const std::pair<MenuBar::ResolutionMode, const char*> cases[] {
        { MenuBar::Auto, "auto" },
        { MenuBar::Low, "low" },
        { MenuBar::Medium, "medium" },
        { MenuBar::High, "high" },
    };

    for (const auto& [mode, text] : cases)
    {
        bar.setResolutionMode (mode);
        EXPECT_EQ (bar.resolutionMode, mode);
        EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), text);
    }

    // The mode in memory still changes to 7, while the file keeps "high" from the last case above.
    // That makes the order of the cases matter.
    bar.setResolutionMode ((MenuBar::ResolutionMode) 7);
    EXPECT_EQ (bar.resolutionMode, (MenuBar::ResolutionMode) 7);
    EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), "high") << "an unknown mode stores nothing";
}

TEST_F (MenuBarTest, MenuOpenedFromTheButtonOutlivingTheBarIsHarmless)
{
    auto& desktop = juce::Desktop::getInstance();
    // Held by pointer so that it can be destroyed in the middle of the test, while its menu is
    // still open. It gets its own desktop window, apart from the fixture's editor.
    auto doomed = std::make_unique<MenuBar>();
    doomed->setSize (1170, 70);
    doomed->setProcessor (&processor);
    doomed->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    doomed->setVisible (true);

    // An open menu closes itself unless one of the process's windows has focus.
    doomed->toFront (true);
    MessagePump::dispatchFor (300);
    // Taken once the bar's window is up, so a higher count after the click means that the menu's
    // window has appeared.
    const auto windowsWithBar = desktop.getNumComponents();

    EditorTestSupport::clickWithMouse (doomed->presetButton);
    ASSERT_TRUE (MessagePump::dispatchUntil ([&] { return desktop.getNumComponents() > windowsWithBar; }, 5000))
        << "the presets button opens the menu";

    // The menu's callback still runs after this; it must not touch the bar.
    doomed.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissal finishes through queued messages, so the loop has to run for the menu's callback
    // to be delivered after the bar is gone.
    MessagePump::dispatchFor (200);

    // The baseline included the bar's own window: with both the bar and the menu gone, the count
    // is one lower.
    EXPECT_EQ (desktop.getNumComponents(), windowsWithBar - 1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}
