/*
 * Drives the panel with simulated clicks, knob moves and host-side parameter changes, and checks
 * that panel and processor agree. A control writes its parameter at once, while the segments and
 * read-outs take their look from the parameters when timerCallback runs, so the tests call it by
 * hand before looking. The power button's toggle state is the exception and follows without that
 * call. ParameterWrites records the normalised values written, which exposes missing or repeated
 * writes.
 */
#include "EditorTestSupport.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <iterator>
#include <thread>

using EditorTestSupport::clickWithMouse;
using EditorTestSupport::findChild;
using EditorTestSupport::ParameterWrites;

using PanelControls = EditorTestSupport::PanelFixture;

TEST_F (PanelControls, ClickOnASegmentWritesItsIndexEvenWhenAlreadySelected)
{
    struct Case
    {
        const char* segment;
        const char* parameterId;
        float index;
    };
    // The second row clicks Hard while it is already selected, and that click must still write
    // index 1. Rows share one processor, so their order matters to the checks after the loop.
    const Case cases[] {
        { "Hard", "mode", 1.0f },       { "Hard", "mode", 1.0f },       { "Soft", "mode", 0.0f },
        { "Punch", "mode", 2.0f },      { "8X", "oversampling", 3.0f }, { "Off", "oversampling", 0.0f },
        { "2X", "oversampling", 1.0f }, { "4X", "oversampling", 2.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh recorder for each row, so values[0] belongs to this click and the size check
        // catches a second write.
        ParameterWrites writes (parameter (c.parameterId));
        clickWithMouse (button (c.segment));

        ASSERT_EQ (writes.values.size(), 1u) << c.segment;
        EXPECT_FLOAT_EQ (parameter (c.parameterId).convertFrom0to1 (writes.values[0]), c.index) << c.segment;
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (c.parameterId)->load(), c.index) << c.segment;

        panel.timerCallback();
        EXPECT_TRUE (button (c.segment).getToggleState()) << c.segment;
    }

    // Punch was the last mode clicked and 4X the last oversampling choice; both have index 2.
    EXPECT_EQ (processor.getMode(), 2);
    EXPECT_EQ (processor.getOversamplingIndex(), 2);
}

TEST_F (PanelControls, SegmentClicksDoNotToggleTheSegmentThemselves)
{
    auto& hard = button ("Hard");
    EXPECT_FALSE (hard.getToggleState());

    clickWithMouse (hard);
    // The highlight waits for the tick; a button that toggled itself on the click would already be
    // on here.
    EXPECT_FALSE (hard.getToggleState());

    panel.timerCallback();
    EXPECT_TRUE (hard.getToggleState());
    EXPECT_FALSE (button ("Punch").getToggleState());
}

TEST_F (PanelControls, OneClickOnThePowerButtonTogglesPowerExactlyOnce)
{
    auto& power = button ("Power");
    ASSERT_TRUE (processor.isPowerOn());

    // Power starts on, so the first click must turn it off. Several writes per click are accepted
    // if all carry the new value; a double toggle would write 0 and then 1, and fail.
    for (const auto expectedOn : { false, true, false })
    {
        ParameterWrites writes (parameter ("power"));
        clickWithMouse (power);

        ASSERT_FALSE (writes.values.empty());

        for (auto value : writes.values)
            EXPECT_FLOAT_EQ (value, expectedOn ? 1.0f : 0.0f);

        EXPECT_EQ (processor.isPowerOn(), expectedOn);
        EXPECT_EQ (power.getToggleState(), expectedOn);
    }
}

// A host's automation and its state restores can reach the parameter from
// another thread; the button catches up later on the message thread, and that
// must show the change, not answer it with a click that undoes it.
TEST_F (PanelControls, PowerSetFromAnotherThreadStaysAsTheHostSetIt)
{
    auto& power = button ("Power");

    for (const auto on : { false, true, false, true })
    {
        // Joining first means the write is finished before messages are dispatched, and keeps the
        // captured loop variable alive while the thread uses it.
        std::thread hostThread ([&] { parameter ("power").setValueNotifyingHost (on ? 1.0f : 0.0f); });
        hostThread.join();
        MessagePump::dispatchFor (50);

        EXPECT_EQ (processor.isPowerOn(), on);
        EXPECT_EQ (power.getToggleState(), on);
    }
}

TEST_F (PanelControls, HostChangeShowsOnTheNextTickWithoutClicking)
{
    EditorTestSupport::ClickCounter clicks;
    const char* segments[] { "Soft", "Hard", "Punch", "Off", "2X", "4X", "8X" };

    for (auto* name : segments)
        button (name).addListener (&clicks);

    EXPECT_TRUE (button ("Punch").getToggleState());

    ParameterWrites modeWrites (parameter ("mode"));
    processor.setParameterValue ("mode", 0.0f);
    processor.setParameterValue ("oversampling", 3.0f);

    EXPECT_TRUE (button ("Punch").getToggleState());
    EXPECT_FALSE (button ("Soft").getToggleState());

    panel.timerCallback();

    // In the order of segments: mode 0 lights Soft, oversampling 3 lights 8X.
    const bool expectedOn[] { true, false, false, false, false, false, true };

    for (size_t i = 0; i < std::size (segments); ++i)
        EXPECT_EQ (button (segments[i]).getToggleState(), expectedOn[i]) << segments[i];

    EXPECT_EQ (clicks.clicks, 0);
    // The one write is the setParameterValue call above; a segment that answered the refresh by
    // writing back would add another.
    EXPECT_EQ (modeWrites.values.size(), 1u);

    // The panel's buttons outlive the local counter, so it must be removed before it goes out of
    // scope.
    for (auto* name : segments)
        button (name).removeListener (&clicks);
}

TEST_F (PanelControls, PowerOffHidesReadOutsAndDimsCaptionsUntilPowerReturns)
{
    ASSERT_EQ (labels.size(), 8u);
    auto* powerButton = dynamic_cast<TorvaneGUI::PowerButton*> (&button ("Power"));
    ASSERT_NE (powerButton, nullptr);

    EXPECT_EQ (panel.captionColour(), juce::Colour (0xffeae5dd));

    processor.setParameterValue ("power", 0.0f);
    panel.timerCallback();

    for (auto* label : labels)
        EXPECT_FALSE (label->isVisible());

    EXPECT_EQ (panel.captionColour(), juce::Colour (0xffaeaaa4));
    EXPECT_FALSE (powerButton->isOn);
    // The Ceiling knob stays usable while power is off; only the look changes.
    EXPECT_TRUE (findChild<juce::Slider> (panel, "Ceiling")->isEnabled());

    processor.setParameterValue ("power", 1.0f);
    panel.timerCallback();

    for (auto* label : labels)
    {
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffff961e));
    }

    EXPECT_EQ (panel.captionColour(), juce::Colour (0xffeae5dd));
    EXPECT_TRUE (powerButton->isOn);
}

TEST_F (PanelControls, KnobsAreBoundToTheirParameters)
{
    struct Case
    {
        const char* knob;
        const char* parameterId;
        float value;
    };
    // The knob named Drive is bound to the parameter "output", so an id cannot be derived from a
    // knob's name.
    const Case cases[] {
        { "Input", "input", -6.0f },     { "Shape", "shape", 70.0f },
        { "Ceiling", "ceiling", -3.0f }, { "Drive", "output", 4.5f },
        { "Master", "master", -2.0f },   { "Mix", "mix", 35.0f },
        { "Edge", "edge", -20.0f },      { "Low Protect", "lowProtect", 80.0f },
    };

    for (const auto& c : cases)
    {
        auto* knob = findChild<juce::Slider> (panel, c.knob);
        ASSERT_NE (knob, nullptr) << c.knob;

        // The synchronous notification reaches the parameter before setValue returns, so the next
        // line can read it without dispatching messages.
        knob->setValue (c.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (c.parameterId)->load(), c.value) << c.knob;
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << c.knob;
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << c.knob;
    }
}
