/*
 * Drives the save, rename and delete dialogs of the menu bar as a user would, then checks the
 * preset files, the processor's current preset and the label. A test opens a dialog through the
 * bar; the helpers find the topmost one by its title, type into it, click a button and deliver the
 * queued messages, which brings up the next dialog. The fixture's processor, editor and temporary
 * home live for a whole test, so tests that loop over cases clear presets or close dialogs where a
 * row leaves some behind. Stored contents are compared either as whole file text or by the "shape"
 * value alone.
 */
#include "menubar/MenuBarTestSupport.h"

#include "ProcessorSnapshot.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <map>

using MenuBarTestSupport::arrow;
using MenuBarTestSupport::messageOf;

namespace
{
    class PresetDialogs : public MenuBarTestSupport::MenuBarFixture
    {
    protected:
        // Only the topmost dialog counts; one lying under another is reported as not open. A
        // missing dialog throws because there is nothing to return a reference to, and the
        // exception ends the test instead of letting it click on the wrong window.
        juce::AlertWindow& openDialog (const juce::String& title)
        {
            auto* dialog = MessagePump::topDialog();

            if (dialog == nullptr || dialog->getName() != title)
            {
                ADD_FAILURE() << "expected the dialog \"" << title << "\" to be open";
                throw std::runtime_error ("no dialog");
            }

            return *dialog;
        }

        // The dialog's answer is handled through queued messages, so they are delivered before
        // returning and the caller can look for the follow-up dialog at once. Answering can delete
        // the dialog, so the reference passed in must not be used afterwards. A missing button
        // leaves only this helper, not the calling test.
        void press (juce::AlertWindow& dialog, const juce::String& buttonName)
        {
            auto* button = dialog.getButton (buttonName);
            ASSERT_NE (button, nullptr) << buttonName;
            EditorTestSupport::clickWithMouse (*button);
            MessagePump::deliverQueuedMessages();
        }

        void answerPrompt (const juce::String& title, const juce::String& typed, const juce::String& buttonName)
        {
            auto& prompt = openDialog (title);
            prompt.getTextEditor ("presetName")->setText (typed);
            press (prompt, buttonName);
        }

        // Reads the message but leaves it open, so a loop has to close it before its next row.
        juce::String successMessage()
        {
            auto& message = openDialog ("Success");
            EXPECT_EQ (message.getNumButtons(), 1);
            return messageOf (message);
        }

        static juce::StringArray buttonNames (const juce::AlertWindow& dialog)
        {
            juce::StringArray names;

            for (int i = 0; i < dialog.getNumButtons(); ++i)
                names.add (dialog.getButton (i)->getName());

            return names;
        }

        // A preset that does not exist gives an empty string, not a failure.
        juce::String presetText (const juce::String& name) const
        {
            return home.presetsFolder().getChildFile (name + ".xml").loadFileAsString();
        }

        // Two user presets with different contents, Drums current.
        void makeDrumsAndKick()
        {
            // Saving makes a preset the current one, so Drums has to be saved last. The different
            // shapes make the two file texts differ, without which later comparisons could not
            // tell which preset a file came from.
            setParameter (ParameterIds::shape, 0.1f);
            ASSERT_TRUE (processor.saveUserPreset ("Kick"));
            setParameter (ParameterIds::shape, 0.9f);
            ASSERT_TRUE (processor.saveUserPreset ("Drums"));
            kickText = presetText ("Kick");
            drumsText = presetText ("Drums");
            ASSERT_NE (kickText, drumsText);
        }

        // Takes the host's 0 to 1 range, not the plain value: 0.1 for "shape" is stored as 10 and
        // 0.95 as 95.
        void setParameter (const char* id, float normalisedValue)
        {
            processor.parameters.getParameter (id)->setValueNotifyingHost (normalisedValue);
        }

        void clearPresetsFolder()
        {
            // Folders are removed along with files, since a test can leave a folder named like a
            // preset file here.
            for (const auto& entry :
                 home.presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                entry.deleteRecursively();
        }

        // User presets storing "shape" 10, 20, 30 ... in the order named; the
        // current settings store 95 and belong to no preset.
        void makePresetsWithShapes (const std::vector<const char*>& names)
        {
            clearPresetsFolder();

            for (size_t i = 0; i < names.size(); ++i)
            {
                // The first name gets 0.1 and stores 10, the second gets 0.2 and stores 20. The
                // range ends at 1, so more than ten names would no longer get distinct values.
                setParameter (ParameterIds::shape, 0.1f * (float) (i + 1));
                ASSERT_TRUE (processor.saveUserPreset (names[i])) << names[i];
            }

            setParameter (ParameterIds::shape, 0.95f);
            processor.setCurrentPreset ({}, false, false);
        }

        // Each preset file by name with the "shape" it stores.
        std::map<juce::String, double> storedShapes() const
        {
            std::map<juce::String, double> shapes;

            // Folders are skipped, and a file that does not parse or has no "shape" is left out,
            // so a damaged preset shows up as a missing entry in the comparison.
            for (const auto& file : home.presetsFolder().findChildFiles (juce::File::findFiles, false, "*.xml"))
                if (const auto xml = juce::XmlDocument::parse (file))
                    if (const auto* shape = xml->getChildByAttribute ("id", ParameterIds::shape))
                        shapes[file.getFileNameWithoutExtension()] = shape->getDoubleAttribute ("value");

            return shapes;
        }

        void openNamePrompt (const char* renaming)
        {
            if (renaming != nullptr)
                bar.showRenameDialog (renaming);
            else
                bar.showSaveDialog();
        }

        juce::String kickText, drumsText;
    };
}

TEST_F (PresetDialogs, DefaultNameIsTheCurrentUserPresetOrAFreeMyPreset)
{
    struct Case
    {
        std::vector<const char*> existing;
        const char* currentUser;
        const char* offered;
    };
    // With no usable current user preset, the first free name of MyPreset, MyPreset1, MyPreset2 is
    // offered. Taken names are compared with their letter case, so "mypreset" leaves "MyPreset"
    // free. A current user preset is offered under its trimmed name even when its file exists, and
    // a name of blanks counts as none.
    const Case cases[] {
        { {}, nullptr, "MyPreset" },
        { { "MyPreset", "MyPreset1" }, nullptr, "MyPreset2" },
        { { "mypreset" }, nullptr, "MyPreset" },
        { { "MyPreset" }, nullptr, "MyPreset1" },
        { { "MyPreset", "Drums" }, "Drums", "Drums" },
        { { "MyPreset" }, "  Pad  ", "Pad" },
        { { "MyPreset" }, "   ", "MyPreset1" },
    };

    for (const auto& c : cases)
    {
        clearPresetsFolder();

        for (auto* name : c.existing)
            addUserPresets ({ name });

        // Rows without a user preset make a factory preset current, whose name must not be offered
        // for saving.
        processor.setCurrentPreset (c.currentUser != nullptr ? c.currentUser : "Warm Masters", c.currentUser != nullptr,
                                    false);
        EXPECT_EQ (bar.getDefaultPresetName(), c.offered) << c.offered;
    }

    // The last row left MyPreset as the only file, so a blank base turns into "MyPreset" and moves
    // on to "MyPreset1", while "Kick" is free and is merely trimmed.
    EXPECT_EQ (bar.makeUniquePresetName ("  "), "MyPreset1");
    EXPECT_EQ (bar.makeUniquePresetName (" Kick "), "Kick");
}

// A bar with no processor cannot look up taken names, so it does not even trim the base name, and
// its three dialog calls must return without opening anything.
TEST (PresetDialogNames, WithoutAProcessorTheBaseNamesAreUsedAsTheyAre)
{
    TemporaryHome home;
    MenuBar bar;

    EXPECT_EQ (bar.getDefaultPresetName(), "MyPreset");
    EXPECT_EQ (bar.makeUniquePresetName (" Kick "), " Kick ");
    EXPECT_FALSE (bar.savePreset ("Kick"));

    bar.showSaveDialog();
    bar.showRenameDialog ("Kick");
    bar.showDeleteDialog ("Kick");
    EXPECT_EQ (MessagePump::topDialog(), nullptr);
}

TEST_F (PresetDialogs, SaveUnderANewTrimmedName)
{
    EditorTestSupport::clickWithMouse (bar.saveButton);

    auto& prompt = openDialog ("Save Preset");
    EXPECT_EQ (messageOf (prompt), "Enter a name:");
    EXPECT_EQ (prompt.getTextEditorContents ("presetName"), "MyPreset");
    EXPECT_EQ (buttonNames (prompt), juce::StringArray ({ "Save", "Cancel" }));
    EXPECT_NE (dynamic_cast<DialogLookAndFeel*> (&prompt.getLookAndFeel()), nullptr);

    // Outer blanks are cut before the name becomes a file name, a label and a message; the blank
    // inside "My Kick" stays.
    answerPrompt ("Save Preset", "  My Kick  ", "Save");

    EXPECT_EQ (userPresets(), juce::StringArray ({ "My Kick" }));
    EXPECT_EQ (processor.getCurrentPresetName(), "My Kick");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (label(), "My Kick" + arrow);
    EXPECT_EQ (successMessage(), "Preset \"My Kick\" has been saved.");
}

TEST_F (PresetDialogs, SaveOverAnExistingPresetAsksFirst)
{
    makeDrumsAndKick();
    setParameter (ParameterIds::shape, 0.5f);
    ASSERT_TRUE (processor.isCurrentPresetModified());

    bar.showSaveDialog();
    // Drums was saved last and is still current although modified, so its own name is offered and
    // accepting it leads to the overwrite question.
    EXPECT_EQ (openDialog ("Save Preset").getTextEditorContents ("presetName"), "Drums");

    // Return presses "Save".
    static_cast<juce::Component&> (openDialog ("Save Preset")).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // A key press only triggers the button, whose click arrives through the message loop, so the
    // loop has to run before the next dialog can be expected.
    MessagePump::dispatchFor (100);

    auto& confirmation = openDialog ("Overwrite Preset?");
    EXPECT_EQ (messageOf (confirmation), "A preset named \"Drums\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ (buttonNames (confirmation), juce::StringArray ({ "Overwrite", "Cancel" }));
    EXPECT_EQ (presetText ("Drums"), drumsText) << "nothing is written before the answer";

    press (confirmation, "Overwrite");

    EXPECT_NE (presetText ("Drums"), drumsText);
    EXPECT_FALSE (processor.isCurrentPresetModified());
    EXPECT_EQ (label(), "Drums" + arrow);
    EXPECT_EQ (successMessage(), "Preset \"Drums\" has been saved.");
}

TEST_F (PresetDialogs, CancelOrABlankNameChangesNothing)
{
    makeDrumsAndKick();
    setParameter (ParameterIds::shape, 0.5f);
    // Taken after the parameter change, so that the unsaved edit is part of what a cancelled
    // dialog must preserve.
    const ProcessorSnapshot before (processor);

    struct Step
    {
        const char* title;
        const char* typed;
        const char* button;
    };
    // Each flow is a chain of dialogs whose first title decides how it is opened. " Kick! " is
    // trimmed, loses the "!" and so meets the existing Kick. "Drums!" while renaming Drums comes
    // out as the name it already has, so it ends without a question and without a change.
    const std::vector<std::vector<Step>> flows {
        { { "Save Preset", "New One", "Cancel" } },
        { { "Save Preset", "   ", "Save" } },
        { { "Save Preset", "", "Save" } },
        { { "Save Preset", " Kick! ", "Save" }, { "Overwrite Preset?", nullptr, "Cancel" } },
        { { "Rename Preset", "Snare", "Cancel" } },
        { { "Rename Preset", "  ", "Rename" } },
        { { "Rename Preset", "Drums!", "Rename" } },
        { { "Rename Preset", "Kick", "Rename" }, { "Overwrite Preset?", nullptr, "Cancel" } },
        { { "Rename Preset", "Kick!", "Rename" }, { "Overwrite Preset?", nullptr, "Cancel" } },
        { { "Delete Preset?", nullptr, "Cancel" } },
    };

    for (const auto& flow : flows)
    {
        const juce::String firstTitle (flow.front().title);

        if (firstTitle == "Save Preset")
            bar.showSaveDialog();
        else if (firstTitle == "Rename Preset")
            bar.showRenameDialog ("Drums");
        else
            bar.showDeleteDialog ("Drums");

        for (const auto& step : flow)
        {
            // A null text marks a question without a name field, where looking for the editor
            // "presetName" would fail.
            if (step.typed != nullptr)
                answerPrompt (step.title, step.typed, step.button);
            else
                press (openDialog (step.title), step.button);
        }

        const auto what = firstTitle + " / " + flow.back().button;
        // No dialog may remain, so a blank name closes the prompt quietly, with neither a success
        // nor a failure message.
        EXPECT_EQ (MessagePump::topDialog(), nullptr) << what;
        EXPECT_EQ (userPresets(), juce::StringArray ({ "Drums", "Kick" })) << what;
        EXPECT_EQ (presetText ("Drums"), drumsText) << what;
        EXPECT_EQ (presetText ("Kick"), kickText) << what;
        EXPECT_TRUE (ProcessorSnapshot (processor) == before) << what;
    }
}

TEST_F (PresetDialogs, RenameToAFreeName)
{
    makeDrumsAndKick();

    bar.showRenameDialog ("Drums");
    auto& prompt = openDialog ("Rename Preset");
    EXPECT_EQ (messageOf (prompt), "Enter a new name:");
    EXPECT_EQ (prompt.getTextEditorContents ("presetName"), "Drums");
    EXPECT_EQ (buttonNames (prompt), juce::StringArray ({ "Rename", "Cancel" }));

    answerPrompt ("Rename Preset", " Snare ", "Rename");

    EXPECT_EQ (userPresets(), juce::StringArray ({ "Kick", "Snare" }));
    // The file moves with its contents unchanged; a rename does not store the processor's settings
    // anew.
    EXPECT_EQ (presetText ("Snare"), drumsText);
    EXPECT_EQ (label(), "Snare" + arrow) << "the current preset follows its file";
    EXPECT_EQ (successMessage(), "Preset \"Drums\" was renamed to \"Snare\".");
}

TEST_F (PresetDialogs, RenameOntoAnExistingPresetMovesItAsideUntilDone)
{
    struct Case
    {
        std::vector<const char*> otherPresets;
    };
    // The extra presets occupy names that a set-aside Kick might take, also in another letter
    // case. They belong to the user, so they have to survive the rename while the temporary copy
    // of Kick disappears.
    const Case cases[] { { {} }, { { "Kick__backup" } }, { { "kick__BACKUP", "Kick__backup1" } } };

    for (const auto& c : cases)
    {
        clearPresetsFolder();

        makeDrumsAndKick();
        addUserPresets (c.otherPresets);
        // Worked out before the rename from what is really in the folder. With Drums, Kick and
        // Kick__backup present, dropping Drums leaves Kick and Kick__backup: the name Kick stays
        // in the list although its contents are replaced.
        const auto expectedAfter = [&] {
            auto names = userPresets();
            names.removeString ("Drums");
            return names;
        }();

        bar.showRenameDialog ("Drums");
        answerPrompt ("Rename Preset", "Kick", "Rename");

        auto& confirmation = openDialog ("Overwrite Preset?");
        EXPECT_EQ (messageOf (confirmation), "A preset named \"Kick\" already exists.\nDo you want to overwrite it?");
        press (confirmation, "Overwrite");

        const auto what = juce::String (c.otherPresets.size()) + " backup names taken";
        EXPECT_EQ (userPresets(), expectedAfter) << what << ": no backup is left behind";
        EXPECT_EQ (presetText ("Kick"), drumsText) << what;
        EXPECT_EQ (processor.getCurrentPresetName(), "Kick") << what;
        EXPECT_EQ (successMessage(), "Preset \"Drums\" was renamed to \"Kick\".") << what;
        MessagePump::closeAllDialogs();
    }
}

TEST_F (PresetDialogs, FailedRenameOntoAnExistingPresetGivesItsNameBack)
{
    makeDrumsAndKick();

    bar.showRenameDialog ("Drums");
    answerPrompt ("Rename Preset", "Kick", "Rename");

    // Drums disappears while the confirmation is open, so moving it onto Kick
    // fails after Kick was moved aside.
    ASSERT_TRUE (home.presetsFolder().getChildFile ("Drums.xml").deleteFile());
    press (openDialog ("Overwrite Preset?"), "Overwrite");

    EXPECT_EQ (userPresets(), juce::StringArray ({ "Kick" }));
    EXPECT_EQ (presetText ("Kick"), kickText);

    auto& failure = openDialog ("Rename Failed");
    EXPECT_EQ (messageOf (failure), "Preset \"Drums\" could not be renamed to \"Kick\".");
    EXPECT_EQ (buttonNames (failure), juce::StringArray ({ "OK" }));
}

// A typed name stands for the file it is stored in: "Kick!" is the preset
// Kick. File names on Linux keep their letter case, so "Drums" and "drums"
// are two presets and neither replaces the other.
TEST_F (PresetDialogs, OverwriteQuestionComesExactlyWhenAFileWouldBeReplaced)
{
    // In the first row Kick stores 10 and Drums 20; saving as "Kick!" asks about Kick, then puts
    // the current 95 in place of the 10. In the second row the rename carries the 20 of Drums onto
    // Kick and Drums is gone. The last row changes nothing but letter case, so no other file is in
    // the way and the 10 just moves to the new name.
    struct Case
    {
        std::vector<const char*> existing;
        const char* renaming;                   // nullptr opens the save dialog
        const char* typed;
        const char* replaced;                   // the preset the question names; nullptr when none may come
        std::map<juce::String, double> after;   // file base name, stored shape
        const char* success;
    };

    // Kept as written: its rows span two lines, aligned by hand.
    // clang-format off
    const Case cases[] {
        { { "Kick", "Drums" }, nullptr, "Kick!", "Kick",  { { "Drums", 20 }, { "Kick", 95 } },
          "Preset \"Kick\" has been saved." },
        { { "Kick", "Drums" }, "Drums", "Kick!", "Kick",  { { "Kick", 20 } },
          "Preset \"Drums\" was renamed to \"Kick\"." },
        { { "drums", "Kick" }, nullptr, "Drums", nullptr, { { "drums", 10 }, { "Kick", 20 }, { "Drums", 95 } },
          "Preset \"Drums\" has been saved." },
        { { "drums", "Kick" }, "Kick",  "Drums", nullptr, { { "drums", 10 }, { "Drums", 20 } },
          "Preset \"Kick\" was renamed to \"Drums\"." },
        { { "drums" },         "drums", "Drums", nullptr, { { "Drums", 10 } },
          "Preset \"drums\" was renamed to \"Drums\"." },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto what =
            juce::String (c.renaming != nullptr ? "rename " + juce::String (c.renaming) : "save") + " as " + c.typed;
        makePresetsWithShapes (c.existing);

        openNamePrompt (c.renaming);
        answerPrompt (c.renaming != nullptr ? "Rename Preset" : "Save Preset", c.typed,
                      c.renaming != nullptr ? "Rename" : "Save");

        // When no question is expected nothing is pressed, so an unexpected one would stay on top
        // and make the search for the success message fail.
        if (c.replaced != nullptr)
        {
            auto& confirmation = openDialog ("Overwrite Preset?");
            EXPECT_EQ (messageOf (confirmation), "A preset named \"" + juce::String (c.replaced)
                                                     + "\" already exists.\nDo you want to overwrite it?")
                << what;
            press (confirmation, "Overwrite");
        }

        EXPECT_EQ (successMessage(), c.success) << what;
        EXPECT_EQ (storedShapes(), c.after) << what;
        MessagePump::closeAllDialogs();
    }
}

TEST_F (PresetDialogs, RefusedOrFailedSaveRenameAndDeleteSayWhatFailed)
{
    const juce::String nameWithoutFileCharacters ("A preset name needs at least one letter, digit, \"_\" or \"-\".");

    // A null preset means the save dialog and a null typed text means delete, which has no name
    // field. The word in "dialog" serves three uses: it picks the way to open, forms the prompt's
    // title and names the button to press.
    struct Case
    {
        const char* dialog;
        const char* preset;
        const char* typed;
        const char* title;
        juce::String message;
    };

    // "!!!" keeps no character a file name may hold; Blocked.xml is a folder;
    // Ghost was listed but its file has gone.
    const Case cases[] {
        { "Save", nullptr, "!!!", "Save Failed", nameWithoutFileCharacters },
        { "Rename", "Kick", "!!!", "Rename Failed", nameWithoutFileCharacters },
        { "Save", nullptr, "Blocked", "Save Failed", "Preset \"Blocked\" could not be saved." },
        { "Rename", "Ghost", "Snare", "Rename Failed", "Preset \"Ghost\" could not be renamed to \"Snare\"." },
        { "Delete", "Ghost", nullptr, "Delete Failed", "Preset \"Ghost\" could not be deleted." },
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.dialog) + " " + (c.typed != nullptr ? c.typed : c.preset);
        makePresetsWithShapes ({ "Preset", "Kick" });
        // The file inside keeps Blocked.xml a folder with content, so a save under that name has
        // nowhere to write.
        ASSERT_TRUE (home.presetsFolder().getChildFile ("Blocked.xml").getChildFile ("inside").create());
        const auto before = storedShapes();

        if (juce::String (c.dialog) == "Delete")
        {
            bar.showDeleteDialog (c.preset);
            press (openDialog ("Delete Preset?"), "Delete");
        }
        else
        {
            openNamePrompt (c.preset);
            answerPrompt (c.dialog + juce::String (" Preset"), c.typed, c.dialog);
        }

        auto& failure = openDialog (c.title);
        EXPECT_EQ (messageOf (failure), c.message) << what;
        EXPECT_EQ (buttonNames (failure), juce::StringArray ({ "OK" })) << what;
        // A refused or failed action must leave each stored preset as it was, not merely report
        // the problem.
        EXPECT_EQ (storedShapes(), before) << what;
        MessagePump::closeAllDialogs();
    }
}

TEST_F (PresetDialogs, DeleteAfterConfirmation)
{
    makeDrumsAndKick();
    // Makes the current preset modified, so the label check below also covers an edit that was
    // pending when its preset was deleted.
    setParameter (ParameterIds::shape, 0.5f);

    bar.showDeleteDialog ("Drums");
    auto& confirmation = openDialog ("Delete Preset?");
    EXPECT_EQ (messageOf (confirmation), "Are you sure you want to delete \"Drums\"?");
    EXPECT_EQ (buttonNames (confirmation), juce::StringArray ({ "Delete", "Cancel" }));
    press (confirmation, "Delete");

    EXPECT_EQ (userPresets(), juce::StringArray ({ "Kick" }));
    // With the current preset deleted none is current, so the label falls back to its general text
    // and carries no mark of the edit.
    EXPECT_EQ (label(), "Presets" + arrow);
    EXPECT_EQ (successMessage(), "Preset \"Drums\" has been deleted.");
}

TEST_F (PresetDialogs, SuccessMessageClosesItselfAfterThreeSeconds)
{
    bar.showMessage ("Success", "Preset \"X\" has been saved.");
    ASSERT_NE (MessagePump::topDialog(), nullptr);

    // Stops half a second short of the limit, leaving slack for timers that do not fire to the
    // millisecond.
    MessagePump::dispatchFor (2500);
    ASSERT_NE (MessagePump::topDialog(), nullptr) << "still open before three seconds";

    // Polls in steps of 100 ms and ends as soon as the message is gone. A slow machine gets up to
    // 3000 ms more, while a message that stays open fails the check below instead of hanging the
    // test.
    for (int waited = 0; waited < 3000 && MessagePump::topDialog() != nullptr; waited += 100)
        MessagePump::dispatchFor (100);

    EXPECT_EQ (MessagePump::topDialog(), nullptr);
}

TEST_F (PresetDialogs, DialogsAreFittedToTheEditorAndCentredOnIt)
{
    struct Case
    {
        juce::Rectangle<int> editorBounds;
    };
    // The first editor has ample room, so the dialog is at least 175 high. The second is only 150
    // high, which lowers the minimum to 150 as well; together with the upper limit the dialog must
    // then be exactly 150 high.
    const Case cases[] { { { 100, 80, 1170, 780 } }, { { 300, 200, 260, 150 } } };

    for (const auto& c : cases)
    {
        editor.setBounds (c.editorBounds);
        bar.showDeleteDialog ("Some Preset");
        auto& dialog = openDialog ("Delete Preset?");

        const auto bounds = dialog.getBounds();
        EXPECT_LE (bounds.getWidth(), c.editorBounds.getWidth());
        EXPECT_LE (bounds.getHeight(), c.editorBounds.getHeight());
        EXPECT_GE (bounds.getHeight(), juce::jmin (175, c.editorBounds.getHeight()));
        // A difference of one pixel is allowed because halving an odd size rounds.
        EXPECT_NEAR (bounds.getCentreX(), c.editorBounds.getCentreX(), 1);
        EXPECT_NEAR (bounds.getCentreY(), c.editorBounds.getCentreY(), 1);
        MessagePump::closeAllDialogs();
    }
}

TEST_F (PresetDialogs, DialogButtonsSitInTheLowerPartAboutTheCentre)
{
    // The message is opened first and so lies beneath the confirmation; it can be found only once
    // the confirmation has closed.
    bar.showMessage ("Success", "Preset \"X\" has been saved.");
    bar.showDeleteDialog ("X");

    auto& confirmation = openDialog ("Delete Preset?");
    confirmation.setSize (400, 200);
    // The snapshot paints the dialog at its new size, so the drawing code has run before the
    // button bounds are read.
    confirmation.createComponentSnapshot (confirmation.getLocalBounds());
    // The first button spans 74 to 194 and the second 206 to 326, a gap of 12 about the centre at
    // 200 with 74 left on either side. Both end at 180, which is 20 above the bottom edge.
    EXPECT_EQ (confirmation.getButton (0)->getBounds(), juce::Rectangle<int> (74, 144, 120, 36));
    EXPECT_EQ (confirmation.getButton (1)->getBounds(), juce::Rectangle<int> (206, 144, 120, 36));
    // Closes the dialog without pressing a button; delivering the messages lets that take effect
    // and brings the message to the top.
    confirmation.exitModalState (0);
    MessagePump::deliverQueuedMessages();

    auto& message = openDialog ("Success");
    message.setSize (400, 200);
    message.createComponentSnapshot (message.getLocalBounds());
    // A single button is wider, 136 instead of 120, and spans 132 to 268, again centred on 200.
    EXPECT_EQ (message.getButton (0)->getBounds(), juce::Rectangle<int> (132, 144, 136, 36));
}

TEST_F (PresetDialogs, PromptAnsweredAfterTheEditorIsGoneDoesNoPresetWork)
{
    auto& desktop = juce::Desktop::getInstance();
    // A second editor on the same processor can be destroyed while the fixture's own stays alive.
    // The windows are counted before the prompt opens, so an equal count at the end means that the
    // prompt is gone.
    auto doomedEditor = std::make_unique<TorvaneAudioProcessorEditor> (processor);
    const auto windowsBefore = desktop.getNumComponents();

    MenuBarTestSupport::menuBarOf (*doomedEditor).showSaveDialog();
    auto& prompt = openDialog ("Save Preset");
    // The prompt outlives the editor that opened it, and its answer has to notice that the menu
    // bar no longer exists before touching it.
    doomedEditor.reset();

    press (prompt, "Save");

    // With the editor alive, "Save" would have stored a preset under the offered name; here no
    // file and no follow-up message may appear.
    EXPECT_TRUE (userPresets().isEmpty());
    EXPECT_EQ (MessagePump::topDialog(), nullptr);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "the prompt window is deleted all the same";
}
