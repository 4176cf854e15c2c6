#include "EditorTestSupport.h"

#include "MessagePump.h"
#include "ProcessorHarness.h"
#include "TemporaryHome.h"
#include "WindowReadBack.h"
#include "menubar/MenuBar.h"
#include "processor/ParameterLayout.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace
{
    using namespace WindowReadBack;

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

    // Compositing a cached layer may round an anti-aliased edge differently
    // from drawing it in place, by a step or two of 255.
    constexpr int cachingTolerance = 2;

    // The window is painted region by region, each with its own origin, and
    // JUCE rounds an anti-aliased edge a few steps differently at another
    // origin, even where nothing is cached (the menu bar). A part left stale
    // differs by far more.
    constexpr int windowTolerance = 8;

    // The component as drawn with every cache of the panel put aside.
    juce::Image drawnFromScratch (juce::Component& component, TorvaneGUI& panel)
    {
        panel.setCachesStaticLayers (false);
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        panel.setCachesStaticLayers (true);
        return image;
    }

    // What changes between ticks, one at a time, as a session brings them:
    // each leaves the panel in the state the next starts from.
    struct PanelChange
    {
        const char* what;
        std::function<void (TorvaneAudioProcessor&, TorvaneGUI&)> apply;
    };

    void playNoise (TorvaneAudioProcessor& processor, float peak, int seed)
    {
        ProcessorHarness::process (processor, ProcessorHarness::noise (2, 2048, peak, seed), 512);
    }

    const std::vector<PanelChange>& panelChanges()
    {
        static const std::vector<PanelChange> changes {
            { "at rest", [] (auto&, auto&) {} },
            { "meters moving", [] (auto& processor, auto&) { playNoise (processor, 1.4f, 1); } },
            { "meters falling", [] (auto& processor, auto&) { playNoise (processor, 0.05f, 2); } },
            { "knobs turned",
              [] (auto& processor, auto&) {
                  processor.setParameterValue (ParameterIds::input, 7.5f);
                  processor.setParameterValue (ParameterIds::shape, 85.0f);
                  processor.setParameterValue (ParameterIds::mix, 30.0f);
                  playNoise (processor, 0.9f, 3);
              } },
            { "mode changed", [] (auto& processor, auto&) { processor.setParameterValue (ParameterIds::mode, 1.0f); } },
            { "power off", [] (auto& processor, auto&) { processor.setParameterValue (ParameterIds::power, 0.0f); } },
            { "power on", [] (auto& processor, auto&) { processor.setParameterValue (ParameterIds::power, 1.0f); } },
            { "graphics mode changed",
              [] (auto&, auto& panel) {
                  panel.graphicsMode = 1;
                  panel.repaint();
              } },
        };
        return changes;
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

// The panel drawn from its cached layers, after each change and a tick,
// against the same state drawn from scratch, at the smallest, the usual and
// the largest size the editor takes.
TEST (EditorRender, CachedDrawingMatchesDrawingFromScratch)
{
    for (const auto size : { juce::Point<int> (720, 437), juce::Point<int> (1170, 710), juce::Point<int> (1600, 971) })
    {
        TorvaneAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        TorvaneGUI panel (processor);
        panel.setSize (size.x, size.y);

        for (const auto& change : panelChanges())
        {
            change.apply (processor, panel);
            panel.timerCallback();

            const auto cached = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
            const auto difference = compareImages (cached, drawnFromScratch (panel, panel));
            EXPECT_LE (difference.largest, cachingTolerance)
                << change.what << " at " << size.x << " x " << size.y << ": " << difference.pixels
                << " pixels differ in " << difference.area.toString();
        }
    }
}

// What the window shows after the ticks have repainted only what changed,
// read back from the display, against the same state drawn from scratch.
TEST (EditorRender, WindowRepaintedByTicksMatchesDrawingFromScratch)
{
    ASSERT_TRUE (hasDisplay()) << "needs a display: run under xvfb-run as scripts/test.sh does";

    TemporaryHome home;
    TorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto editor = openEditorWindow (processor);
    auto& panel = *EditorTestSupport::findChild<TorvaneGUI> (*editor, {});
    auto& bar = *EditorTestSupport::findChild<MenuBar> (*editor, {});

    auto changes = panelChanges();
    changes.back().apply = [&bar] (auto&, auto&) { bar.onResolutionModeChanged (MenuBar::Low); };

    for (const auto& change : changes)
    {
        change.apply (processor, panel);

        // Drawing from scratch repaints everything, so it comes only once the
        // window has settled, or it would hide a part the ticks left stale.
        const auto onScreen = settledWindow (*editor);
        const auto difference = compareImages (onScreen, drawnFromScratch (*editor, panel));
        EXPECT_LE (difference.largest, windowTolerance)
            << change.what << ": " << difference.pixels << " pixels differ in " << difference.area.toString();

        // Drawing from scratch repainted everything; this starts the next change from the caches.
        MessagePump::dispatchFor (100);
    }

    editor->removeFromDesktop();
}
