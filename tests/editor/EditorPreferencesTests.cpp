/*
 * Opens real editors on a temporary home folder and checks how the stored graphics mode reaches
 * them. Opening reads the preferences file, hands the mode to both the panel and the menu bar, and
 * leaves a normalised word in the file. A later menu choice changes the open panel but not the
 * file.
 */
#include "TemporaryHome.h"
#include "editor/EditorTestSupport.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "menubar/MenuBar.h"

#include <gtest/gtest.h>

namespace
{
    // An editor as a host opens it, with the two parts the preference reaches.
    struct OpenedEditor
    {
        // Members are built in this order and destroyed in reverse: the editor needs the
        // processor, and the two references point at components inside the editor.
        TorvaneAudioProcessor processor;
        TorvaneAudioProcessorEditor editor { processor };
        TorvaneGUI& panel = *EditorTestSupport::findChild<TorvaneGUI> (editor, {});
        MenuBar& bar = *EditorTestSupport::findChild<MenuBar> (editor, {});
    };
}

TEST (EditorPreferences, OpeningAppliesTheStoredModeAndLeavesItNormalised)
{
    struct Case
    {
        const char* what;
        const char* fileText;
        int mode;
        const char* stored;
    };
    const Case cases[] {
        { "no file", nullptr, 0, "auto" },
        { "blanks, capital", "<Preferences graphicsMode=\" High \"/>", 3, "high" },
        { "low", "<Preferences graphicsMode=\"low\"/>", 1, "low" },
        { "medium", "<Preferences graphicsMode=\"MEDIUM\"/>", 2, "medium" },
        { "unknown word", "<Preferences graphicsMode=\"ultra\"/>", 0, "auto" },
        { "not xml", "graphicsMode=high", 0, "auto" },
    };

    for (const auto& c : cases)
    {
        // A fresh home for each case, made before the editor opens, keeps one case's file from
        // deciding the next one's mode.
        TemporaryHome home;

        if (c.fileText != nullptr)
        {
            ASSERT_TRUE (home.dataFolder().createDirectory());
            ASSERT_TRUE (home.preferencesFile().replaceWithText (c.fileText));
        }

        OpenedEditor opened;

        EXPECT_EQ (opened.panel.graphicsMode, c.mode) << c.what;
        EXPECT_EQ ((int) opened.bar.resolutionMode, c.mode) << c.what;
        EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), c.stored) << c.what;
    }
}

TEST (EditorPreferences, MenuChoiceAppliesToThisEditorOnly)
{
    TemporaryHome home;
    OpenedEditor opened;

    opened.bar.handleSettingsMenuResult (MenuBar::resolutionItemBase + MenuBar::Medium);
    EXPECT_EQ (opened.panel.graphicsMode, 2);

    // Calls the bar's callback directly, since 9 matches no mode; the panel must keep the 2 set
    // above.
    opened.bar.onResolutionModeChanged ((MenuBar::ResolutionMode) 9);
    EXPECT_EQ (opened.panel.graphicsMode, 2) << "values outside the four modes are ignored";

    EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), "auto");
    // The first editor is still open at mode 2 here, so the 0 can only come from the stored
    // "auto".
    EXPECT_EQ (OpenedEditor().panel.graphicsMode, 0) << "the next editor opens with the stored mode";
}
