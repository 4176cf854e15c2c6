#include "EditorTestSupport.h"

#include "MessagePump.h"
#include "TemporaryHome.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
    bool isAccentLike (juce::Colour c)
    {
        return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 190 && c.getBlue() < 90;
    }

    juce::File writePng (const juce::Image& image, const char* fileName)
    {
        const auto file = juce::File (TORVANE_SNAPSHOT_DIR).getChildFile (fileName);
        file.deleteFile();

        if (auto stream = file.createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *stream);

        std::cout << "Snapshot: " << file.getFullPathName() << std::endl;
        return file;
    }

    // The editor with every other window of the process (menus, dialogs)
    // drawn over it where it sits on the screen.
    juce::Image snapshotWithPopups (juce::Component& editor)
    {
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        juce::Graphics g (image);
        const auto origin = editor.getScreenPosition();
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != &editor && window->isVisible())
                g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f),
                               window->getScreenX() - origin.x, window->getScreenY() - origin.y);

        return image;
    }

    // The processor's editor shown in a window on the virtual display, with
    // focus (menus close themselves otherwise), after its timers have run.
    std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (TorvaneAudioProcessor& processor)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

        editor->setSize (1170, 780);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
        editor->setVisible (true);
        editor->toFront (true);

        MessagePump::dispatchFor (600);
        return editor;
    }

    bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

TEST (EditorRender, SnapshotOfTheOpenWindowShowsTheLivePanel)
{
    ASSERT_TRUE (hasDisplay()) << "needs a display: run under xvfb-run as scripts/test.sh does";

    TorvaneAudioProcessor processor;
    const auto editor = openEditorWindow (processor);
    ASSERT_NE (editor->getPeer(), nullptr);

    // Only the panel's timer selects segments, so this shows that it ran.
    auto* punch = EditorTestSupport::findChild<juce::Button> (*editor, "Punch");
    ASSERT_NE (punch, nullptr);
    EXPECT_TRUE (punch->getToggleState());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor->removeFromDesktop();

    const auto file = writePng (image, "TorvaneEditorSnapshot.png");
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    ASSERT_EQ (image.getWidth(), 1170);
    ASSERT_EQ (image.getHeight(), 780);

    std::set<juce::uint32> colours;
    int accentPixels = 0;

    for (int y = 0; y < image.getHeight(); y += 2)
    {
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto pixel = image.getPixelAt (x, y);
            colours.insert (pixel.getARGB());
            accentPixels += isAccentLike (pixel) ? 1 : 0;
        }
    }

    EXPECT_GT (colours.size(), 200u) << "the snapshot looks blank";
    EXPECT_GT (accentPixels, 500) << "no read-outs, curve or selected segments in the accent colour";
}

TEST (EditorRender, SnapshotsWithThePresetsMenuAndTheSaveDialogOpen)
{
    ASSERT_TRUE (hasDisplay()) << "needs a display: run under xvfb-run as scripts/test.sh does";

    TemporaryHome home;
    TorvaneAudioProcessor processor;
    ASSERT_TRUE (processor.saveUserPreset ("Drum Bus"));
    processor.loadFactoryPreset (processor.getFactoryPresetNames()[1]);

    const auto editor = openEditorWindow (processor);
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsWithEditor = desktop.getNumComponents();

    auto* presetsButton = EditorTestSupport::findChild<juce::Button> (*editor, "Preset");
    ASSERT_NE (presetsButton, nullptr);
    EditorTestSupport::clickWithMouse (*presetsButton);

    EXPECT_TRUE (MessagePump::dispatchUntil ([&] { return desktop.getNumComponents() > windowsWithEditor; }, 10000))
        << "the presets menu is open";
    EXPECT_TRUE (writePng (snapshotWithPopups (*editor), "TorvaneEditorPresetsMenu.png").existsAsFile());

    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::dispatchFor (200);

    auto* saveButton = EditorTestSupport::findChild<juce::Button> (*editor, "Save");
    ASSERT_NE (saveButton, nullptr);
    EditorTestSupport::clickWithMouse (*saveButton);
    MessagePump::dispatchUntil ([] { return MessagePump::topDialog() != nullptr; }, 10000);

    auto* dialog = MessagePump::topDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_TRUE (writePng (snapshotWithPopups (*editor), "TorvaneEditorSaveDialog.png").existsAsFile());

    MessagePump::closeAllDialogs();
    editor->removeFromDesktop();
}
