#include "HostTestSupport.h"
#include "MessagePump.h"
#include "TemporaryHome.h"
#include "WindowReadBack.h"

#include <gtest/gtest.h>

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
    const auto withPunch = WindowReadBack::settledWindow (*editor).getClippedImage (panelArea);

    HostTestSupport::setParameter (*plugin, "Mode", 0.0f);    // Soft
    PluginHost::settle (*plugin, 48000.0, 512);

    const auto shown = MessagePump::dispatchUntil (
        [&] { return WindowReadBack::compareImages (panelOnScreen(), withPunch).pixels > 0; }, 15000);
    EXPECT_TRUE (shown) << "the window still shows Punch";

    editor.reset();
    plugin.reset();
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
