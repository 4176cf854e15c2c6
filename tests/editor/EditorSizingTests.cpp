/*
 * Checks the editor's size from three sides: the opening size and limits computed for a display
 * area, the constrainer that holds host resizes to them, and the split of the window between menu
 * bar and panel. The first needs only numbers, while the other two build a real editor and read
 * the bounds of its children. The 3:2 ratio applies to the whole window, menu bar included, so the
 * panel alone is flatter.
 */
#include "TemporaryHome.h"
#include "editor/TorvaneAudioProcessorEditor.h"
#include "processor/TorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    using Size = TorvaneAudioProcessorEditor::Size;

    void expectSize (const Size& actual, const Size& expected, const char* what)
    {
        EXPECT_EQ (actual.width, expected.width) << what;
        EXPECT_EQ (actual.height, expected.height) << what;
        EXPECT_EQ (actual.minimumWidth, expected.minimumWidth) << what;
        EXPECT_EQ (actual.minimumHeight, expected.minimumHeight) << what;
        EXPECT_EQ (actual.maximumWidth, expected.maximumWidth) << what;
        EXPECT_EQ (actual.maximumHeight, expected.maximumHeight) << what;
    }
}

TEST (EditorSizing, OpeningSizeAndLimitsFollowTheUserArea)
{
    struct Case
    {
        int displayWidth;
        int displayHeight;
        // Opening size first, then minimum, then maximum, each as width and height.
        Size expected;
        const char* what;
    };
    // Heights are widths divided by 1.5 and rounded: 1600 gives 1067 and 640 gives 427. The last
    // two rows differ only in display height and share their limits, so a low display changes the
    // opening size alone.
    const Case cases[] {
        // Three quarters of the height at 3:2.
        { 1920, 1040, { 1170, 780, 720, 480, 1600, 1067 }, "full HD minus a task bar" },
        // 675 wide would be below the minimum width, so it is raised to 720.
        { 1920, 600, { 720, 480, 720, 480, 1600, 1067 }, "very flat display" },
        // 1920 wide would pass the maximum: 1600 at 3:2.
        { 3840, 2560, { 1600, 1067, 720, 480, 1600, 1067 }, "large display" },
        // Narrower than the minimum: minimum and maximum both become the display width.
        { 640, 1000, { 640, 427, 640, 427, 640, 427 }, "narrow display" },
        // Narrow and low: 427 > 400, so the height rule makes it narrower still.
        { 640, 400, { 600, 400, 640, 427, 640, 427 }, "narrow, low display" },
    };

    const PluginInfo info;

    for (const auto& c : cases)
        expectSize (TorvaneAudioProcessorEditor::sizeForUserArea ({ 0, 0, c.displayWidth, c.displayHeight }, info),
                    c.expected, c.what);
}

TEST (EditorSizing, HostResizeKeepsTheAspectRatioWithinTheLimitsAndTheMenuStrip)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr) << "needs a display: run under xvfb-run as scripts/test.sh does";
    // The limits shrink on a small display, as the narrow cases above show, so the fixed numbers
    // below hold only when the largest window fits.
    ASSERT_GE (display->userArea.getWidth(), 1600) << "needs the virtual display of scripts/test.sh";
    ASSERT_GE (display->userArea.getHeight(), 1067) << "needs the virtual display of scripts/test.sh";

    TorvaneAudioProcessor processor;
    // The caller owns the returned editor. It is declared after the processor so that it is
    // destroyed first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (dynamic_cast<TorvaneAudioProcessorEditor*> (editor.get()), nullptr);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.5);
    EXPECT_EQ (constrainer->getMinimumWidth(), 720);
    EXPECT_EQ (constrainer->getMinimumHeight(), 480);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1600);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1067);
    EXPECT_TRUE (editor->isResizable());

    struct Request
    {
        int width;
        int height;
    };
    // In turn: too wide, below both minimums, within the limits but square, and a size that
    // already fits.
    const Request requests[] { { 2400, 1000 }, { 300, 300 }, { 900, 900 }, { 1170, 780 } };

    for (const auto& request : requests)
    {
        // This goes through the constrainer, as a plain setSize would not.
        editor->setBoundsConstrained ({ 0, 0, request.width, request.height });
        const auto w = editor->getWidth();
        const auto h = editor->getHeight();
        const auto what = juce::String (request.width) + " x " + juce::String (request.height);

        // Whole pixels cannot always give exactly 3:2: 1600 x 1067 is about 1.4995, hence the
        // tolerance.
        EXPECT_NEAR ((double) w / (double) h, 1.5, 0.01) << what;
        EXPECT_GE (w, 720) << what;
        EXPECT_LE (w, 1600) << what;
        EXPECT_GE (h, 480) << what;
        EXPECT_LE (h, 1067) << what;

        // The top 9 % (rounded) is the menu bar's strip; the panel takes the rest.
        const auto strip = (int) std::lround (0.09 * h);
        auto* panel = editor->getChildComponent (0);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, strip, w, h - strip)) << what;
    }
}

TEST (EditorSizing, MenuBarAboveThePanelFillsTheWindow)
{
    TemporaryHome home;
    TorvaneAudioProcessor processor;
    TorvaneAudioProcessorEditor editor (processor);

    const juce::Rectangle<int> sizes[] { { 1170, 780 }, { 800, 533 }, { 1600, 1067 }, { 1001, 667 } };

    for (const auto& size : sizes)
    {
        editor.setSize (size.getWidth(), size.getHeight());
        // Only the bar's height is rounded and the panel takes the remainder, so no row of pixels
        // is lost or shared: 533 splits into 48 and 485.
        const auto barHeight = (int) std::lround (0.09 * size.getHeight());

        // Child order is also drawing order in JUCE, so the bar at index 1 lies in front of the
        // panel at index 0.
        ASSERT_EQ (editor.getNumChildComponents(), 2);
        auto* panel = dynamic_cast<TorvaneGUI*> (editor.getChildComponent (0));
        auto* bar = dynamic_cast<MenuBar*> (editor.getChildComponent (1));
        ASSERT_NE (panel, nullptr);
        ASSERT_NE (bar, nullptr) << "the bar is above the panel";

        EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 0, size.getWidth(), barHeight));
        EXPECT_EQ (panel->getBounds(),
                   juce::Rectangle<int> (0, barHeight, size.getWidth(), size.getHeight() - barHeight));
    }

    // Written-out numbers check the split without repeating the formula: 9 % of 780 is 70.2, so
    // the bar gets 70 and the panel 710.
    editor.setSize (1170, 780);
    EXPECT_EQ (editor.getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 70, 1170, 710));
}
