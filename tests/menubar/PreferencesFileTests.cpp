/*
 * Checks how a graphics mode travels from free text to the preferences file and back. Each test
 * that touches the disk first sets up a temporary home, because constructing a PreferencesFile
 * already creates its data folder. The tests then load, save or do both as an editor would, and
 * compare the returned mode with what the file holds. Damaged files, a folder in the file's place
 * and an unknown data folder have to end in the default and not in an error.
 */
#include "CreationWatch.h"
#include "TemporaryHome.h"
#include "menubar/PreferencesFile.h"

#include <gtest/gtest.h>

namespace
{
    // What an opening editor does: read with "auto" as the default, then write
    // back what it applied.
    juce::String openEditor (PreferencesFile& preferences)
    {
        const auto mode = preferences.loadGraphicsMode ("auto");
        // The result of the save is dropped here, so a test that cares about a failed write has to
        // look at the disk or save again itself.
        preferences.saveGraphicsMode (mode);
        return mode;
    }
}

TEST (PreferencesFile, LivesInTheVersionFolderWhichConstructionCreates)
{
    TemporaryHome home;
    PreferencesFile preferences;

    EXPECT_EQ (preferences.getFolder(), home.dataFolder());
    EXPECT_EQ (preferences.getFile(), home.dataFolder().getChildFile ("preferences.xml"));
    EXPECT_TRUE (home.dataFolder().isDirectory());
    // Only the folder is made up front; the file first appears with a save.
    EXPECT_FALSE (preferences.getFile().exists());
}

TEST (PreferencesFile, NormalisesToTheFourModesOrAuto)
{
    struct Case
    {
        const char* text;
        const char* mode;
    };
    // Outer white space and letter case are forgiven, but blanks inside a word are not: " High "
    // becomes "high" while "hi gh" falls back to "auto".
    const Case cases[] {
        { "auto", "auto" },  { "low", "low" },     { "medium", "medium" },
        { "high", "high" },  { " High ", "high" }, { "\tMEDIUM\n", "medium" },
        { "ultra", "auto" }, { "", "auto" },       { "hi gh", "auto" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PreferencesFile::normaliseGraphicsMode (c.text), c.mode) << c.text;
}

TEST (PreferencesFile, OpeningReadsTheStoredModeAndWritesItBackNormalised)
{
    struct Case
    {
        const char* what;
        const char* fileText;
        const char* mode;
    };
    // The root name matches in any letter case, but the attribute name has to match exactly. Text
    // that does not parse counts as no stored mode, and the write-back then replaces it with a
    // well-formed file holding "auto".
    const Case cases[] {
        { "no file", nullptr, "auto" },
        { "blanks and capital", "<Preferences graphicsMode=\" High \"/>", "high" },
        { "unknown word", "<Preferences graphicsMode=\"ultra\"/>", "auto" },
        { "lower-case root", "<preferences graphicsMode=\"low\"/>", "low" },
        { "capital G", "<Preferences GraphicsMode=\"low\"/>", "auto" },
        { "other root", "<Settings graphicsMode=\"low\"/>", "auto" },
        { "no attribute", "<Preferences/>", "auto" },
        { "other content kept out", "<Preferences graphicsMode=\"medium\" x=\"1\"><a/></Preferences>", "medium" },
        { "not xml", "graphicsMode=high", "auto" },
        { "cut short", "<Preferences graphicsMode=\"low\"", "auto" },
        { "instruction inside", "<Preferences graphicsMode=\"low\"><?x?>t</Preferences>", "auto" },
        { "empty file", "", "auto" },
    };

    for (const auto& c : cases)
    {
        // A new home for each row keeps the file written by one row from being read by the next.
        TemporaryHome home;
        PreferencesFile preferences;

        if (c.fileText != nullptr)
        {
            ASSERT_TRUE (preferences.getFile().replaceWithText (c.fileText)) << c.what;
        }

        EXPECT_EQ (openEditor (preferences), c.mode) << c.what;
        EXPECT_EQ (storedGraphicsMode (preferences.getFile()), c.mode) << c.what;
    }
}

TEST (PreferencesFile, DefaultIsNormalisedToo)
{
    TemporaryHome home;
    PreferencesFile preferences;

    // No file exists yet, so the argument itself is what gets normalised and returned.
    EXPECT_EQ (preferences.loadGraphicsMode (" LOW "), "low");
    EXPECT_EQ (preferences.loadGraphicsMode ("sharp"), "auto");
}

TEST (PreferencesFile, SavedFileIsTheXmlDeclarationAndOneElement)
{
    TemporaryHome home;
    PreferencesFile preferences;

    ASSERT_TRUE (preferences.saveGraphicsMode ("Medium"));

    EXPECT_EQ (preferences.getFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preferences graphicsMode=\"medium\"/>\r\n");
}

TEST (PreferencesFile, ReadersOfTheSameFolderShareTheFile)
{
    TemporaryHome home;
    PreferencesFile editorSide;
    PreferencesFile menuBarSide;

    ASSERT_TRUE (menuBarSide.saveGraphicsMode ("high"));
    // This reader was constructed before the write, so the mode has to be read from disk on each
    // load; the second round shows that the first result is not kept.
    EXPECT_EQ (editorSide.loadGraphicsMode ("auto"), "high");

    ASSERT_TRUE (menuBarSide.saveGraphicsMode ("low"));
    EXPECT_EQ (editorSide.loadGraphicsMode ("auto"), "low");
}

TEST (PreferencesFile, FolderInTheFilesPlaceGivesTheDefaultAndIsKept)
{
    TemporaryHome home;
    PreferencesFile preferences;
    // Creating a file beneath preferences.xml turns that path into a folder with content, which
    // can be neither read as XML nor replaced by a file.
    ASSERT_TRUE (preferences.getFile().getChildFile ("inside").create());

    EXPECT_EQ (preferences.loadGraphicsMode ("medium"), "medium");
    EXPECT_FALSE (preferences.saveGraphicsMode ("high"));
    EXPECT_TRUE (preferences.getFile().getChildFile ("inside").existsAsFile());
}

TEST (PreferencesFile, UnknownApplicationDataFolderReadsTheDefaultAndWritesNothing)
{
    TemporaryHome home;
    // The watch is set up before the PreferencesFile, so construction is observed as well as the
    // load and the saves.
    const CreationWatch watch (home.folder.getChildFile ("cwd"));

    {
        PreferencesFile preferences { juce::File() };

        EXPECT_EQ (preferences.getFile(), juce::File());
        EXPECT_EQ (openEditor (preferences), "auto");
        EXPECT_FALSE (preferences.saveGraphicsMode ("high"));
    }

    EXPECT_TRUE (watch.nothingCreated());
    EXPECT_FALSE (home.folder.getChildFile (".config").exists());
}
