#include "TestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "menubar/MenuBar.h"

#include <gtest/gtest.h>

TEST (EditorPreferences, OpeningAppliesTheStoredModeAndLeavesItNormalised)
{
    struct Case { const char* what; const char* fileText; int mode; const char* stored; };
    const Case cases[] {
        { "no file",       nullptr,                                         0, "auto" },
        { "blanks, capital", "<Preferences graphicsMode=\" High \"/>",       3, "high" },
        { "low",           "<Preferences graphicsMode=\"low\"/>",            1, "low" },
        { "medium",        "<Preferences graphicsMode=\"MEDIUM\"/>",         2, "medium" },
        { "unknown word",  "<Preferences graphicsMode=\"ultra\"/>",          0, "auto" },
        { "not xml",       "graphicsMode=high",                             0, "auto" },
    };

    for (const auto& c : cases)
    {
        TemporaryHome home;

        if (c.fileText != nullptr)
        {
            ASSERT_TRUE (home.dataFolder().createDirectory());
            ASSERT_TRUE (home.preferencesFile().replaceWithText (c.fileText));
        }

        TorvaneAudioProcessor processor;
        TorvaneAudioProcessorEditor editor (processor);

        auto* panel = EditorTestSupport::findChild<TorvaneGUI> (editor, {});
        auto* bar = EditorTestSupport::findChild<MenuBar> (editor, {});
        ASSERT_NE (panel, nullptr);
        ASSERT_NE (bar, nullptr);

        EXPECT_EQ (panel->graphicsMode, c.mode) << c.what;
        EXPECT_EQ ((int) bar->resolutionMode, c.mode) << c.what;
        EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), c.stored) << c.what;
    }
}

TEST (EditorPreferences, MenuChoiceAppliesToThisEditorOnly)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    TorvaneAudioProcessorEditor editor (processor);

    auto* panel = EditorTestSupport::findChild<TorvaneGUI> (editor, {});
    auto* bar = EditorTestSupport::findChild<MenuBar> (editor, {});
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (bar, nullptr);

    bar->handleSettingsMenuResult (MenuBar::resolutionItemBase + MenuBar::Medium);
    EXPECT_EQ (panel->graphicsMode, 2);

    bar->onResolutionModeChanged ((MenuBar::ResolutionMode) 9);
    EXPECT_EQ (panel->graphicsMode, 2) << "values outside the four modes are ignored";

    EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), "auto");
    EXPECT_EQ (TorvaneAudioProcessorEditor (processor).getNumChildComponents(), 2);
    EXPECT_EQ (storedGraphicsMode (home.preferencesFile()), "auto") << "the next editor opens with the stored mode";
}
