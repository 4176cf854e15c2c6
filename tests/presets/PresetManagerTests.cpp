/*
 * Checks how preset names become XML files on disk and what happens to those files, using real
 * files under a temporary home. Tests that touch the disk make a TemporaryHome first and a
 * PresetManager second, then act through the manager. Expected paths come from the home and not
 * from the manager, so a wrong folder fails the test. The name functions are static and are also
 * tested alone, with a lambda in place of the folder where they ask which names are taken.
 */
#include "CreationWatch.h"
#include "FolderListing.h"
#include "TemporaryHome.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    // Builds the smallest tree that can be saved as a preset. Its one child sits at index 0, where
    // the loading tests look up the value again. The tests pass whole numbers, which a float holds
    // exactly, so the value can be compared after its trip through text and back.
    juce::ValueTree presetTree (float shape)
    {
        juce::ValueTree tree ("PARAMETERS");
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", "shape", nullptr);
        param.setProperty ("value", shape, nullptr);
        tree.appendChild (param, nullptr);
        return tree;
    }
}

TEST (PresetManager, ConstructionCreatesTheVersionFolderAndItsPresetsFolder)
{
    // The home comes before the manager so that it is in place when the manager works out its
    // folders. Locals are destroyed in reverse order, so it also outlasts the manager.
    TemporaryHome home;
    PresetManager manager;

    EXPECT_EQ (manager.getBaseFolder(), home.dataFolder());
    EXPECT_EQ (manager.getPresetsFolder(), home.presetsFolder());
    EXPECT_TRUE (home.presetsFolder().isDirectory());

    // The settings file is opened but never given a key, so it is never written.
    EXPECT_TRUE (entryNames (home.dataFolder()) == juce::StringArray { "Presets" });
}

TEST (PresetManager, SanitisesNamesToAsciiFileNames)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        // False when no character of the name is kept and "Preset" is only the fallback. This
        // tells "!!!" from a preset really called "Preset", though both map to Preset.xml.
        bool namesAFile;
    };
    // Characters are dropped, not replaced, and the ends are trimmed after that: "! Lead" becomes
    // " Lead" and then "Lead", while "! !" leaves one space, trims to nothing and takes the
    // fallback. The bytes C3 A4 are one UTF-8 letter outside ASCII, so it goes as a whole. A hex
    // escape runs on while hex digits follow, so take care which letter comes after one.
    const Case cases[] {
        { "  My Kick!  ", "My Kick", true },
        { "My Kick", "My Kick", true },
        { "!!!", "Preset", false },
        { "", "Preset", false },
        { "   ", "Preset", false },
        { "! !", "Preset", false },
        { "Preset", "Preset", true },
        { "___", "___", true },
        { "B\xc3\xa4ss Dr\xc3\xbcm", "Bss Drm", true },
        { "a/b\\c:d.e", "abcde", true },
        { "! Lead", "Lead", true },
        { "Kick !", "Kick", true },
        { "Kick_01-b", "Kick_01-b", true },
    };

    TemporaryHome home;
    PresetManager manager;

    for (const auto& c : cases)
    {
        // The plain juce::String constructor expects ASCII, so names with UTF-8 bytes must be
        // decoded explicitly.
        const auto name = juce::String::fromUTF8 (c.name);
        EXPECT_EQ (PresetManager::sanitisePresetName (name), c.fileName) << c.name;
        EXPECT_EQ (PresetManager::canNamePresetFile (name), c.namesAFile) << c.name;
        EXPECT_EQ (manager.getPresetFile (name), home.presetsFolder().getChildFile (juce::String (c.fileName) + ".xml"))
            << c.name;
    }
}

// Linux file names keep letter case, so names that differ in case alone are
// two presets there.
TEST (PresetManager, NamesAreOnePresetExactlyWhenTheyShareAFile)
{
    // The "Kick" and "kick" rows hold only where file names keep case, so the test stops here on
    // any other file system.
    ASSERT_TRUE (juce::File::areFileNamesCaseSensitive());

    struct Case
    {
        const char* name;
        const char* otherName;
        bool same;
    };
    const Case cases[] {
        { "Kick", "Kick", true },    { "Kick", "Kick!", true }, { " My Kick", "My Kick ", true },
        { "!!!", "Preset", true },   { "Kick", "kick", false }, { "Drums", "DRUMS!", false },
        { "Kick", "Kick 2", false },
    };

    for (const auto& c : cases)
    {
        // Asked in both orders, because being the same preset must not depend on which name comes
        // first.
        EXPECT_EQ (PresetManager::isSamePreset (c.name, c.otherName), c.same) << c.name << " / " << c.otherName;
        EXPECT_EQ (PresetManager::isSamePreset (c.otherName, c.name), c.same) << c.otherName << " / " << c.name;
    }
}

TEST (PresetManager, PresetExistsWhenTheFileItsNameMapsToIsThere)
{
    TemporaryHome home;
    PresetManager manager;
    const auto folder = home.presetsFolder();

    // One file starts with a capital and one does not, so a lookup in the wrong case is tried both
    // ways. Preset.xml is there for "!!!", which reaches it through the fallback name.
    for (auto* file : { "Kick.xml", "drums.xml", "Preset.xml" })
        folder.getChildFile (file).replaceWithText ("<PARAMETERS/>");

    // A folder with a preset's file name does not count as a preset.
    folder.getChildFile ("Dir.xml").createDirectory();

    struct Case
    {
        const char* name;
        bool exists;
    };
    const Case cases[] {
        { "Kick", true },   { "Kick!", true }, { " Kick ", true }, { "kick", false },  { "drums", true },
        { "Drums", false }, { "!!!", true },   { "Dir", false },   { "Snare", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (manager.presetExists (c.name), c.exists) << c.name;
}

TEST (PresetManager, UniqueAndBackupNamesAreTheFirstFreeNumberedNames)
{
    using Names = std::vector<const char*>;
    // One row for either function: backup picks makeBackupName, and taken lists the names that the
    // lambda below reports as in use.
    struct Case
    {
        bool backup;
        const char* name;
        Names taken;
        const char* expected;
    };
    // The number is the first gap, not one past the highest: with MyPreset and MyPreset2 taken the
    // answer is MyPreset1. A backup name starts from Kick__backup whether or not Kick itself is
    // taken, and its number is added without a separator.
    const Case cases[] {
        { false, "MyPreset", {}, "MyPreset" },
        { false, "MyPreset", { "MyPreset" }, "MyPreset1" },
        { false, "MyPreset", { "MyPreset", "MyPreset1" }, "MyPreset2" },
        { false, "MyPreset", { "MyPreset", "MyPreset2" }, "MyPreset1" },
        { false, "MyPreset", { "mypreset" }, "MyPreset" },
        { true, "Kick", {}, "Kick__backup" },
        { true, "Kick", { "Kick", "Kick__backup" }, "Kick__backup1" },
        { true, "Kick", { "Kick__backup", "Kick__backup1" }, "Kick__backup2" },
    };

    for (const auto& c : cases)
    {
        // Compares text exactly, including case, so "mypreset" leaves "MyPreset" free. With a
        // juce::String on one side, == compares characters and not pointers.
        const auto isTaken = [&c] (const juce::String& name) {
            return std::find_if (c.taken.begin(), c.taken.end(), [&name] (auto* taken) { return name == taken; })
                   != c.taken.end();
        };

        const auto made = c.backup ? PresetManager::makeBackupName (c.name, isTaken)
                                   : PresetManager::makeUniqueName (c.name, isTaken);
        EXPECT_EQ (made, c.expected) << c.expected;
    }

    // This predicate counts its calls and reports each name as taken, so the search runs to its
    // limit. "Pad_New" is returned without being asked about; one more question would make the
    // count 10001.
    int asked = 0;
    EXPECT_EQ (PresetManager::makeUniqueName ("Pad", [&asked] (const juce::String&) { return ++asked > 0; }),
               "Pad_New");
    EXPECT_EQ (asked, 10000) << "Pad, then Pad1 to Pad9999";
}

TEST (PresetManager, ListsPlainXmlFilesOnlySortedIgnoringCase)
{
    TemporaryHome home;
    PresetManager manager;
    const auto folder = home.presetsFolder();

    for (auto* name : { "beta.xml", "Alpha.xml", "gamma.XML", "notes.txt", "Hand & Made.xml" })
        folder.getChildFile (name).replaceWithText ("<PARAMETERS/>");

    // Neither entry may be listed: x.xml is a folder despite its ending, and deep.xml lies one
    // level down. create() also makes the missing folder "sub".
    folder.getChildFile ("x.xml").createDirectory();
    folder.getChildFile ("sub").getChildFile ("deep.xml").create();

    // JUCE matches "*.xml" ignoring case on every system; a name that would
    // not survive sanitising is listed under its own spelling.
    EXPECT_EQ (manager.getUserPresetNames(), (juce::StringArray { "Alpha", "beta", "gamma", "Hand & Made" }));
}

TEST (PresetManager, DeletedPresetsFolderListsNothingAndSavingRecreatesIt)
{
    TemporaryHome home;
    PresetManager manager;

    // The folder is removed after the manager was built, so listing and saving cannot rely on the
    // constructor having made it.
    ASSERT_TRUE (home.presetsFolder().deleteRecursively());
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());

    EXPECT_TRUE (manager.savePresetFile ("Kick", presetTree (55.0f)));
    EXPECT_TRUE (home.presetsFolder().getChildFile ("Kick.xml").existsAsFile());
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray { "Kick" });
}

TEST (PresetManager, SavedTreeLoadsBackUnderAnySpellingThatSanitisesAlike)
{
    TemporaryHome home;
    PresetManager manager;

    ASSERT_TRUE (manager.savePresetFile ("My Kick!", presetTree (55.0f)));

    juce::ValueTree loaded;
    ASSERT_TRUE (manager.loadPresetFile ("  My Kick  ", loaded));
    EXPECT_TRUE (loaded.hasType ("PARAMETERS"));
    EXPECT_DOUBLE_EQ (static_cast<double> (loaded.getChild (0).getProperty ("value")), 55.0);
    // The listed name comes from the file, so the exclamation mark given when saving is gone.
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray { "My Kick" });
}

TEST (PresetManager, SavingOverwritesAnExistingPresetWithoutLeavingTemporaries)
{
    TemporaryHome home;
    PresetManager manager;

    ASSERT_TRUE (manager.savePresetFile ("Kick", presetTree (10.0f)));
    ASSERT_TRUE (manager.savePresetFile ("Kick", presetTree (90.0f)));

    juce::ValueTree loaded;
    ASSERT_TRUE (manager.loadPresetFile ("Kick", loaded));
    EXPECT_DOUBLE_EQ (static_cast<double> (loaded.getChild (0).getProperty ("value")), 90.0);
    // Lists the whole folder, so a temporary file left beside Kick.xml would fail here even though
    // the new value loads.
    EXPECT_TRUE (entryNames (home.presetsFolder()) == juce::StringArray { "Kick.xml" });
}

TEST (PresetManager, LoadFailsForMissingMalformedOrFolderEntries)
{
    TemporaryHome home;
    PresetManager manager;
    const auto folder = home.presetsFolder();

    // A complete document to cut from. Each cut keeps the text it searches for, so the three files
    // end in "<PARAMETERS", "</PARAM" and "<PARAM id=".
    const auto complete = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n"
                                        "  <PARAM id=\"shape\" value=\"55.0\"/>\r\n</PARAMETERS>\r\n");

    // JUCE's own parser would take the first two cuts as complete documents.
    folder.getChildFile ("CutInRootTag.xml")
        .replaceWithText (complete.upToFirstOccurrenceOf ("<PARAMETERS", true, false));
    folder.getChildFile ("CutInEndTag.xml").replaceWithText (complete.upToLastOccurrenceOf ("</PARAM", true, false));
    folder.getChildFile ("CutInChild.xml").replaceWithText (complete.upToFirstOccurrenceOf ("<PARAM id=", true, false));
    folder.getChildFile ("NotXml.xml").replaceWithText ("shape = 55");
    folder.getChildFile ("Empty.xml").create();
    folder.getChildFile ("Dir.xml").createDirectory();

    for (auto* name : { "Missing", "CutInRootTag", "CutInEndTag", "CutInChild", "NotXml", "Empty", "Dir" })
    {
        juce::ValueTree loaded;
        EXPECT_FALSE (manager.loadPresetFile (name, loaded)) << name;
        // A failed load must leave the caller's tree invalid and not hand over the part that could
        // be read.
        EXPECT_FALSE (loaded.isValid()) << name;
    }

    // Unloadable files are still listed: the user can see and delete them.
    EXPECT_EQ (manager.getUserPresetNames(),
               (juce::StringArray { "CutInChild", "CutInEndTag", "CutInRootTag", "Empty", "NotXml" }));
}

TEST (PresetManager, RenameMovesTheFileAndRefusesTakenBlankOrMissingNames)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool renamed;
    };
    // The rows run in order on the same two files. The refused renames must leave A.xml in place,
    // or the last row would have nothing to move to C.
    const Case cases[] {
        { "A", "B", false },   // B.xml exists
        { "A", "A!", false },   // same file
        { "A", "   ", false },   // blank, though it would map to Preset.xml
        { "A", "!!!", false },   // nothing of the name would be kept either
        { "Missing", "C", false }, { "A", "C", true },
    };

    TemporaryHome home;
    PresetManager manager;
    ASSERT_TRUE (manager.savePresetFile ("A", presetTree (1.0f)));
    ASSERT_TRUE (manager.savePresetFile ("B", presetTree (2.0f)));

    for (const auto& c : cases)
        EXPECT_EQ (manager.renamePresetFile (c.from, c.to), c.renamed) << c.from << " -> " << c.to;

    EXPECT_EQ (manager.getUserPresetNames(), (juce::StringArray { "B", "C" }));

    juce::ValueTree loaded;
    ASSERT_TRUE (manager.loadPresetFile ("C", loaded));
    // A was saved with 1 and B with 2, so the value shows whose contents are now in C.xml.
    EXPECT_DOUBLE_EQ (static_cast<double> (loaded.getChild (0).getProperty ("value")), 1.0);
}

TEST (PresetManager, DeleteRemovesOnlyAnExistingFile)
{
    TemporaryHome home;
    PresetManager manager;
    ASSERT_TRUE (manager.savePresetFile ("Kick", presetTree (1.0f)));
    // Creating a file inside makes Dir.xml a folder that is not empty. It must still be there
    // after the refused delete.
    ASSERT_TRUE (home.presetsFolder().getChildFile ("Dir.xml").getChildFile ("inside").create());

    EXPECT_FALSE (manager.deletePresetFile ("Snare"));
    EXPECT_FALSE (manager.deletePresetFile ("Dir"));
    EXPECT_TRUE (manager.deletePresetFile ("Kick!"));
    EXPECT_FALSE (home.presetsFolder().getChildFile ("Kick.xml").exists());
    EXPECT_TRUE (home.presetsFolder().getChildFile ("Dir.xml").isDirectory());
}

TEST (PresetManager, PresetsOfAnotherVersionAreNotListed)
{
    TemporaryHome home;
    PresetManager manager;
    // The other version's folder sits beside this one and holds a well-named file, so only its
    // place keeps it off the list.
    const auto otherVersion = home.dataFolder().getSiblingFile ("version_0.9.0").getChildFile ("Presets");
    ASSERT_TRUE (otherVersion.createDirectory());
    otherVersion.getChildFile ("Old.xml").replaceWithText ("<PARAMETERS/>");

    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
}

TEST (PresetManager, UnknownApplicationDataFolderFailsEverythingAndCreatesNothing)
{
    TemporaryHome home;
    // Set up before the manager and asked after the manager's scope has closed, so its
    // construction and destruction are covered too.
    const CreationWatch watch (home.folder.getChildFile ("cwd"));

    {
        // An empty juce::File stands for an unknown application data folder. The paths asked for
        // below must then be empty as well, and saving, loading, renaming and deleting must report
        // failure.
        PresetManager manager { juce::File() };
        juce::ValueTree loaded;

        EXPECT_EQ (manager.getBaseFolder(), juce::File());
        EXPECT_EQ (manager.getPresetsFolder(), juce::File());
        EXPECT_EQ (manager.getPresetFile ("Kick"), juce::File());
        EXPECT_FALSE (manager.savePresetFile ("Kick", presetTree (1.0f)));
        EXPECT_FALSE (manager.loadPresetFile ("Kick", loaded));
        EXPECT_FALSE (manager.renamePresetFile ("Kick", "Snare"));
        EXPECT_FALSE (manager.deletePresetFile ("Kick"));
        EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
    }

    EXPECT_TRUE (watch.nothingCreated());
    // On Linux, application data normally goes under .config, so this shows that the manager did
    // not fall back to it.
    EXPECT_FALSE (home.folder.getChildFile (".config").exists());
}
