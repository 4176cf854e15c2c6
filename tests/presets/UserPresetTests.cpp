/*
 * Tests user presets through the whole processor: parameters are set, a preset is saved, loaded,
 * renamed or deleted, and then parameter values, files and the current preset are checked. The
 * current preset is a name with two flags, user and modified, which currentOf gathers into one
 * record for comparison. Saving or loading a preset makes it current and clears the modified flag,
 * and a later parameter change sets it. Some tests write the XML by hand to control exactly what a
 * load finds.
 */
#include "ProcessorSnapshot.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    // Compared as a whole, so a test that expects a certain name also notices a wrong flag.
    struct CurrentPreset
    {
        juce::String name;
        bool isUser;
        bool modified;

        bool operator== (const CurrentPreset& other) const
        {
            return name == other.name && isUser == other.isUser && modified == other.modified;
        }
    };

    // GoogleTest finds this operator because it shares the struct's namespace, and uses it in
    // failure messages. A saved, unmodified Bass prints as (Bass, 1, 0).
    std::ostream& operator<< (std::ostream& out, const CurrentPreset& preset)
    {
        return out << "(" << preset.name << ", " << preset.isUser << ", " << preset.modified << ")";
    }

    CurrentPreset currentOf (const TorvaneAudioProcessor& processor)
    {
        return { processor.getCurrentPresetName(), processor.isCurrentPresetUser(),
                 processor.isCurrentPresetModified() };
    }

    // Nothing is escaped, so pass only text without quotes, ampersands or angle brackets. The
    // first piece must be a juce::String, as two plain character pointers cannot be added.
    juce::String paramLine (const char* id, const char* value)
    {
        return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    }
}

TEST (UserPresets, FreshInstanceHasNoPresetLoaded)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;

    // "Presets" is the name shown when no preset is loaded, so the user flag is false with it.
    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Presets", false, false }));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
}

TEST (UserPresets, KnobTurnMarksTheLoadedPresetAndSavingClearsTheMark)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.setParameterValue ("shape", 70.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Bass"));
    // Moved away from the saved 70, so that the check after loading shows the value came from the
    // file.
    processor.setParameterValue ("shape", 20.0f);

    ASSERT_TRUE (processor.loadUserPreset ("Bass"));
    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 70.0f);
    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Bass", true, false }));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass");

    // The star belongs to the display name alone; the preset's name stays "Bass".
    processor.setParameterValue ("ceiling", -3.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass *");

    ASSERT_TRUE (processor.saveUserPreset ("Bass"));
    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Bass", true, false }));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass");
}

TEST (UserPresets, EveryParameterMarksThePresetModified)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;

    for (auto* id : ParameterIds::all)
    {
        // Loaded again in each round to clear the mark left by the parameter before, so each one
        // has to set it by itself.
        processor.loadFactoryPreset ("Clipper Glue");
        auto* parameter = processor.parameters.getParameter (id);
        // Host values run from 0 to 1. Jumping to the farther end, such as 0.3 to 1 or 1 to 0,
        // makes a real change for switches and choices as well as for knobs.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (processor.isCurrentPresetModified()) << id;
    }
}

TEST (UserPresets, LoadingKeepsMasterAndSetsEverythingElseFromTheFile)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.setParameterValue ("master", 12.0f);
    processor.setParameterValue ("mode", 0.0f);
    processor.setParameterValue ("edge", -40.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Loud"));

    // All three values are moved off the saved ones. After loading, mode and edge must be back at
    // 0 and -40, while master stays at -3 although 12 was saved.
    processor.setParameterValue ("master", -3.0f);
    processor.setParameterValue ("mode", 1.0f);
    processor.setParameterValue ("edge", 25.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Loud"));

    EXPECT_FLOAT_EQ (plainValue (processor, "master"), -3.0f);
    EXPECT_EQ (processor.getMode(), 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "edge"), -40.0f);
    // The master level differs from the one in the file, yet this alone does not count as a
    // modification.
    EXPECT_FALSE (processor.isCurrentPresetModified());
}

TEST (UserPresets, FileWithoutMixSetsMixToItsDefault)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // Set away from the default of 100, so a mix left over from before the load would show.
    processor.setParameterValue ("mix", 30.0f);
    home.presetsFolder().getChildFile ("Dry.xml").replaceWithText ("<PARAMETERS>" + paramLine ("shape", "12.0")
                                                                   + "</PARAMETERS>");

    ASSERT_TRUE (processor.loadUserPreset ("Dry"));

    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 12.0f);
}

TEST (UserPresets, MissingOrUnreadableFileChangesNothing)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // Broken.xml stops inside an attribute, Cut.xml inside the root tag, and Folder.xml is no file
    // at all. Each must fail before any parameter is touched.
    home.presetsFolder().getChildFile ("Broken.xml").replaceWithText ("<PARAMETERS><PARAM id=\"shape\" value=");
    home.presetsFolder().getChildFile ("Cut.xml").replaceWithText ("<PARAMETERS uiCurrentPresetName=\"X\"");
    home.presetsFolder().getChildFile ("Folder.xml").createDirectory();
    processor.loadFactoryPreset ("808 Grip");
    // Turning a parameter after the factory preset is loaded sets the modified flag, so the test
    // can see that a failed load keeps that flag too.
    processor.setParameterValue ("master", 5.0f);
    const auto valuesBefore = allPlainValues (processor);

    for (auto* name : { "Missing", "Broken", "Cut", "Folder" })
    {
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_EQ (allPlainValues (processor), valuesBefore) << name;
        EXPECT_EQ (currentOf (processor), (CurrentPreset { "808 Grip", false, true })) << name;
    }
}

TEST (UserPresets, ValuesThatAreNotNumbersGiveTheDefault)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // 80 differs from the default of 40, so the result shows that "nan" gave the default and did
    // not just leave the old value. The edge line after it is still read.
    processor.setParameterValue ("shape", 80.0f);
    home.presetsFolder().getChildFile ("Nan.xml").replaceWithText ("<PARAMETERS>" + paramLine ("shape", "nan")
                                                                   + paramLine ("edge", "12.0") + "</PARAMETERS>");

    ASSERT_TRUE (processor.loadUserPreset ("Nan"));

    EXPECT_FLOAT_EQ (plainValue (processor, "shape"), 40.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "edge"), 12.0f);
}

TEST (UserPresets, CurrentPresetAttributesInAFileAreIgnored)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // The attributes claim another name, a factory preset and a modified state. All three must
    // lose to what the load itself says.
    home.presetsFolder()
        .getChildFile ("Tagged.xml")
        .replaceWithText ("<PARAMETERS uiCurrentPresetName=\"Other\" uiCurrentPresetIsUser=\"0\""
                          " uiCurrentPresetModified=\"1\">"
                          + paramLine ("shape", "12.0") + "</PARAMETERS>");

    ASSERT_TRUE (processor.loadUserPreset ("Tagged"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Tagged", true, false }));
}

TEST (UserPresets, DeletingTheCurrentModifiedPresetResetsTheDisplay)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("Kick"));
    // Marks the preset first, so the reset has to clear the modified flag as well as the name.
    processor.setParameterValue ("input", 4.0f);

    ASSERT_TRUE (processor.deleteUserPreset ("Kick"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Presets", false, false }));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
}

TEST (UserPresets, DeletingAUserPresetNamedLikeTheCurrentFactoryPresetKeepsIt)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // Saving makes the user preset current, and loading the factory one then takes its place. The
    // names are equal, so only the user flag tells them apart when the file is deleted.
    ASSERT_TRUE (processor.saveUserPreset ("Warm Masters"));
    processor.loadFactoryPreset ("Warm Masters");

    ASSERT_TRUE (processor.deleteUserPreset ("Warm Masters"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Warm Masters", false, false }));
}

// The current preset is its file: a rename or a delete moves it exactly when
// the name given addresses that file. File names on Linux keep letter case.
TEST (UserPresets, CurrentPresetFollowsARenameOrDeleteOfItsOwnFileOnly)
{
    struct Case
    {
        const char* other;        // another preset saved before the current one, or nullptr
        const char* current;
        const char* operatedOn;
        const char* renamedTo;    // nullptr deletes
        CurrentPreset after;
    };

    // "Bass!" sanitises to Bass and so reaches the current file, while "BASS" is another file. A
    // row whose file is not the current one keeps "Bass" and its modified mark; a rename of the
    // current file takes the new name and clears the mark.
    const Case cases[] {
        { "BASS", "Bass", "BASS", "Sub", { "Bass", true, true } },
        { "BASS", "Bass", "Bass!", "Sub", { "Sub", true, false } },
        { nullptr, "My Kick!", "My Kick", "Sub", { "Sub", true, false } },
        { "BASS", "Bass", "BASS", nullptr, { "Bass", true, true } },
        { nullptr, "My Kick!", "My Kick", nullptr, { "Presets", false, false } },
    };

    for (const auto& c : cases)
    {
        // Made anew for each row, so no file or current preset carries over from the row before.
        TemporaryHome home;
        TorvaneAudioProcessor processor;

        if (c.other != nullptr)
        {
            ASSERT_TRUE (processor.saveUserPreset (c.other));
        }

        // Saved last, because the preset saved most recently is the current one.
        ASSERT_TRUE (processor.saveUserPreset (c.current));
        processor.setParameterValue ("shape", 90.0f);

        const auto done = c.renamedTo != nullptr ? processor.renameUserPreset (c.operatedOn, c.renamedTo)
                                                 : processor.deleteUserPreset (c.operatedOn);
        ASSERT_TRUE (done) << c.operatedOn;
        EXPECT_EQ (currentOf (processor), c.after) << c.current << ", " << c.operatedOn;
    }
}

TEST (UserPresets, FailedRenameOrRenameOfAnotherPresetLeavesTheCurrentOne)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("Other"));
    ASSERT_TRUE (processor.saveUserPreset ("Taken"));
    // Kick is saved after the other two and is therefore current.
    ASSERT_TRUE (processor.saveUserPreset ("Kick"));
    processor.setParameterValue ("shape", 90.0f);

    EXPECT_FALSE (processor.renameUserPreset ("Kick", "Taken"));
    EXPECT_FALSE (processor.renameUserPreset ("Kick", " "));
    // This rename succeeds but concerns another file, so Kick keeps its modified mark, which a
    // rename of Kick itself would clear.
    EXPECT_TRUE (processor.renameUserPreset ("Other", "Snare"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Kick", true, true }));
}

TEST (UserPresets, CurrentNameKeepsItsSpellingWhileTheFileIsSanitised)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("My Kick!"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "My Kick!", true, false }));
    EXPECT_EQ (processor.presetManager.getUserPresetNames(), juce::StringArray { "My Kick" });
}

TEST (UserPresets, SavedFileIsIndentedXmlWithEveryParameterIncludingMaster)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    // Moved off its usual level, so the master line in the file must come from the live value.
    processor.setParameterValue ("master", -3.5f);
    ASSERT_TRUE (processor.saveUserPreset ("Default"));

    // The raw bytes are compared, which fixes line ends, indentation and number format too. The
    // other lines hold defaults, so a new parameter or a changed default means changing the text
    // below.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (home.presetsFolder().getChildFile ("Default.xml").loadFileAsData (bytes));

    // The parameter state keeps its children sorted by ID.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<PARAMETERS>\r\n"
                                  "  <PARAM id=\"ceiling\" value=\"-1.0\"/>\r\n"
                                  "  <PARAM id=\"edge\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"input\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"lowProtect\" value=\"50.0\"/>\r\n"
                                  "  <PARAM id=\"master\" value=\"-3.5\"/>\r\n"
                                  "  <PARAM id=\"mix\" value=\"100.0\"/>\r\n"
                                  "  <PARAM id=\"mode\" value=\"2.0\"/>\r\n"
                                  "  <PARAM id=\"output\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"oversampling\" value=\"2.0\"/>\r\n"
                                  "  <PARAM id=\"power\" value=\"1.0\"/>\r\n"
                                  "  <PARAM id=\"shape\" value=\"40.0\"/>\r\n"
                                  "</PARAMETERS>\r\n";

    EXPECT_EQ (bytes.toString(), expected);
}

TEST (UserPresets, FailedSaveChangesNeitherFilesNorTheCurrentPreset)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    const auto blocked = home.presetsFolder().getChildFile ("Blocked.xml");
    // A folder that already has the preset's file name makes the save fail. The file inside shows
    // whether the folder was replaced or emptied.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());
    processor.loadFactoryPreset ("Loud Mix Bus");

    EXPECT_FALSE (processor.saveUserPreset ("Blocked"));

    EXPECT_EQ (currentOf (processor), (CurrentPreset { "Loud Mix Bus", false, false }));
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    // Counts direct children only, so the one entry is Blocked.xml itself and a leftover temporary
    // file would make it two.
    EXPECT_EQ (home.presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
