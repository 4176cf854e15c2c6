#include "HostTestSupport.h"
#include "MessagePump.h"
#include "TemporaryHome.h"
#include "WindowReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    using EditorHost = HostTestSupport::HostFormatTest;
}

// The editor as a DAW opens it: through the VST3 view or the LV2 UI of the
// loaded bundle, shown in a window, then closed before the plug-in is released.
TEST_P (EditorHost, EditorOpensInAWindowAndClosesBeforeThePlugin)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    auto plugin = HostTestSupport::loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << opening;
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());

        // The plug-in's window keeps 3:2 within its width limits.
        EXPECT_GE (editor->getWidth(), 720) << opening;
        EXPECT_LE (editor->getWidth(), 1600) << opening;
        EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 1.5, 0.01) << opening;
        EXPECT_TRUE (editor->isResizable()) << opening;

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_NE (editor->getPeer(), nullptr) << opening;

        // Closing deletes the window while it is still on screen, as a DAW
        // does: the plug-in's view is removed before its parent window goes.
        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr) << opening;
    }

    plugin.reset();
}

// The panel's timer runs in the event loop the host gives the plug-in's
// editor (the host's run loop for VST3, JUCE's own message thread in the
// plug-in for LV2): a mode set by the host reaches the window, where only the
// panel's timer shows it (the selector's segments and the transfer curve;
// the menu bar above, which marks the preset modified, is left out).
TEST_P (EditorHost, TheOpenWindowShowsAModeTheHostSets)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    auto plugin = HostTestSupport::loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    const auto panelArea = editor->getLocalBounds().withTrimmedTop (editor->getHeight() / 6);
    const auto panelOnScreen = [&] { return WindowReadBack::windowOnScreen (*editor).getClippedImage (panelArea); };
    const auto withPunch = WindowReadBack::settledWindow (*editor, 15000).getClippedImage (panelArea);
    ASSERT_TRUE (WindowReadBack::paintedAll (withPunch)) << "the window never painted";

    HostTestSupport::setParameter (*plugin, "Mode", 0.0f);    // Soft
    PluginHost::settle (*plugin, 48000.0, 512);

    const auto shown = MessagePump::dispatchUntil (
        [&] { return WindowReadBack::compareImages (panelOnScreen(), withPunch).pixels > 0; }, 15000);
    EXPECT_TRUE (shown) << "the window still shows Punch";

    editor.reset();
    plugin.reset();
}

namespace
{
    // The checked builds paint several times slower; a window that never
    // paints fails there all the same.
#ifdef TORVANE_CHECKED_BUILD
    constexpr int paintDeadlineMs = 30000;
#else
    constexpr int paintDeadlineMs = 1000;
#endif

    struct OpenEditor
    {
        OpenEditor (HostTestSupport::Format format, juce::Point<int> position)
            : plugin (HostTestSupport::loadBuiltPlugin (format))
        {
            if (plugin == nullptr)
                return;

            editor.reset (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                return;

            editor->setTopLeftPosition (position);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }

        ~OpenEditor()
        {
            editor.reset();
            plugin.reset();
        }

        // Of the part of the window that no later window covers: the server
        // keeps no picture of a covered part.
        juce::Image uncoveredPicture() const
        {
            return WindowReadBack::windowOnScreen (*editor).getClippedImage (uncoveredArea());
        }

        double blackPart() const { return WindowReadBack::blackFraction (uncoveredPicture()); }
        bool paintedAll() const { return WindowReadBack::paintedAll (uncoveredPicture()); }

        // A window to the right, opened later, frame and all.
        juce::Rectangle<int> uncoveredArea() const
        {
            auto area = editor->getLocalBounds();

            if (coveredBy != nullptr)
                area.setRight (coveredBy->editor->getScreenX() - editor->getScreenX() - 10);

            return area;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        const OpenEditor* coveredBy = nullptr;
    };

    // Delivers messages until every window's face is painted, or the deadline.
    bool allPaintWithin (const std::vector<const OpenEditor*>& windows, int milliseconds)
    {
        return MessagePump::dispatchUntil (
            [&] { return std::all_of (windows.begin(), windows.end(), [] (auto* w) { return w->paintedAll(); }); },
            milliseconds);
    }
}

// Every editor window paints its whole face soon after it opens, however many
// the process opened and closed before it, alone or beside another; a host's
// timing once left some LV2 windows black for good.
TEST_P (EditorHost, EveryWindowPaintsItsWholeFaceSoonAfterItOpens)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run as scripts/test.sh does";

    for (int opening = 0; opening < 10; ++opening)
    {
        const OpenEditor window (GetParam(), { 40 + 20 * opening, 40 });
        ASSERT_NE (window.editor, nullptr) << opening;

        EXPECT_TRUE (allPaintWithin ({ &window }, paintDeadlineMs))
            << "window " << opening << " still " << juce::roundToInt (100.0 * window.blackPart()) << " % black "
            << paintDeadlineMs << " ms after it opened";
    }

    OpenEditor left (GetParam(), { 0, 0 });
    ASSERT_NE (left.editor, nullptr);
    // Beside it, as far right as the display lets it be; where it overlaps
    // the first, the first is not looked at.
    const auto displayWidth = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getRight();
    const OpenEditor right (
        GetParam(), { juce::jmin (left.editor->getRight() + 10, displayWidth - left.editor->getWidth() - 20), 0 });
    ASSERT_NE (right.editor, nullptr);
    left.coveredBy = &right;

    EXPECT_TRUE (allPaintWithin ({ &left, &right }, paintDeadlineMs))
        << "windows side by side, still " << juce::roundToInt (100.0 * left.blackPart()) << " % and "
        << juce::roundToInt (100.0 * right.blackPart()) << " % black; at " << left.editor->getScreenBounds().toString()
        << " and " << right.editor->getScreenBounds().toString();
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorHost, HostTestSupport::allFormats, HostTestSupport::formatTestName);

// The shipped editor reads the display-resolution preference when it opens
// and leaves the file normalised.
TEST (EditorPreferencesHost, OpeningTheEditorNormalisesThePreferencesFile)
{
    const TemporaryHome home;
    const auto preferences = home.preferencesFile();
    ASSERT_TRUE (preferences.getParentDirectory().createDirectory());
    ASSERT_TRUE (preferences.replaceWithText ("<Preferences graphicsMode=\" High \"/>"));

    auto plugin = HostTestSupport::loadBuiltPlugin (HostTestSupport::Format::vst3);
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor.reset();
    plugin.reset();

    EXPECT_EQ (storedGraphicsMode (preferences), "high");
}
