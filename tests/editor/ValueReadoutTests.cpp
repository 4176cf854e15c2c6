/*
 * Covers the way between a knob's value and the text beside it, in both directions.
 * formatKnobValue turns the value into text; applyTypedValue turns typed text into a knob value,
 * which passes on to the parameter and back into the read-out. The fixture tests go through the
 * label's own editor instead, with timerCallback as the refresh that must not disturb an open
 * editor. The last test measures the longest texts against the space each read-out gets.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using EditorTestSupport::findChild;

TEST (ValueReadout, FormatsDecibelsWithSignAndPercentagesAsWholeNumbers)
{
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        double value;
        const char* expected;
    };
    // Values that round to zero lose their sign: -0.0004 gives "0.0 dB" and -0.4 gives "0%", not
    // "-0%". Halves round away from zero, so 99.5 becomes 100% and -40.5 becomes -41%. The plus
    // sign appears on decibels above zero only.
    const Case cases[] {
        { "Input", -24.0, 24.0, -0.0004, "0.0 dB" }, { "Drive", -24.0, 24.0, 2.0, "+2.0 dB" },
        { "Master", -24.0, 24.0, 1.5, "+1.5 dB" },   { "Ceiling", -12.0, 0.0, -12.0, "-12.0 dB" },
        { "Output", -24.0, 24.0, -3.26, "-3.3 dB" }, { "Mix", 0.0, 100.0, 0.4, "0%" },
        { "Shape", 0.0, 100.0, 99.5, "100%" },       { "Low Protect", 0.0, 100.0, 40.0, "40%" },
        { "Edge", -100.0, 100.0, -0.4, "0%" },       { "Edge", -100.0, 100.0, -40.5, "-41%" },
    };

    for (const auto& c : cases)
    {
        juce::Slider knob;
        knob.setName (c.name);
        // The range has to come before the value, because a slider clamps to its current range and
        // the default one would not hold -12.
        knob.setRange (c.minimum, c.maximum);
        knob.setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (TorvaneGUI::formatKnobValue (knob), c.expected) << c.name << " " << c.value;
    }
}

TEST (ValueReadout, TypedTextSetsTheKnobAndItsParameter)
{
    struct Case
    {
        const char* knob;
        const char* parameterId;
        float before;
        const char* typed;
        float after;
        const char* shown;
    };
    // Empty or blank text leaves the knob at its old value, whereas "abc" counts as 0. Numbers
    // beyond the knob's range stop at its end: "+5 dB" gives 0 on Ceiling, and "-250 %" gives -100
    // on Edge. Surrounding blanks, a tab and a missing unit make no difference.
    const Case cases[] {
        { "Input", "input", 0.0f, "-3 dB", -3.0f, "-3.0 dB" },
        { "Input", "input", 0.0f, " -3 ", -3.0f, "-3.0 dB" },
        { "Input", "input", 0.0f, "\t-3dB", -3.0f, "-3.0 dB" },
        { "Input", "input", -5.0f, "abc", 0.0f, "0.0 dB" },
        { "Ceiling", "ceiling", -5.0f, "+5 dB", 0.0f, "0.0 dB" },
        { "Input", "input", -5.0f, "", -5.0f, "-5.0 dB" },
        { "Input", "input", -5.0f, "   ", -5.0f, "-5.0 dB" },
        { "Mix", "mix", 20.0f, "150", 100.0f, "100%" },
        { "Mix", "mix", 20.0f, "50%", 50.0f, "50%" },
        { "Edge", "edge", 0.0f, "-250 %", -100.0f, "-100%" },
    };

    for (const auto& c : cases)
    {
        // New objects for each row, so nothing carries over. The panel is declared after the
        // processor it refers to and is therefore destroyed first.
        TorvaneAudioProcessor processor;
        TorvaneGUI panel (processor);
        processor.setParameterValue (c.parameterId, c.before);

        auto* knob = findChild<juce::Slider> (panel, c.knob);
        ASSERT_NE (knob, nullptr) << c.knob;
        // The knob must already have followed the parameter; otherwise the rows that expect no
        // change would prove nothing.
        ASSERT_DOUBLE_EQ (knob->getValue(), c.before) << c.knob;

        panel.applyTypedValue (*knob, c.typed);

        const auto what = juce::String (c.knob) + " <- \"" + c.typed + "\"";
        EXPECT_NEAR (knob->getValue(), c.after, 1.0e-6) << what;
        EXPECT_NEAR (processor.parameters.getRawParameterValue (c.parameterId)->load(), c.after, 1.0e-6f) << what;

        // Read-outs follow the knobs' child order.
        std::vector<juce::Slider*> knobs;
        for (auto* child : panel.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                knobs.push_back (slider);

        // A knob that is not a direct child would give knobs.size() here, which the bounds check
        // below is there to stop before the labels are indexed.
        const auto index = (size_t) std::distance (knobs.begin(), std::find (knobs.begin(), knobs.end(), knob));
        const auto labels = EditorTestSupport::valueLabels (panel);
        ASSERT_LT (index, labels.size()) << what;
        EXPECT_EQ (labels[index]->getText(), c.shown) << what;
    }
}

using ReadOutEditing = EditorTestSupport::PanelFixture;

// Whatever is typed, the read-out then shows the knob's value formatted, also
// when the knob did not move (no number typed, or the same value).
TEST_F (ReadOutEditing, EditingTheReadOutAppliesTheTextAndShowsTheFormattedValue)
{
    ASSERT_EQ (labels.size(), 8u);
    auto& inputReadout = *labels[0];
    EXPECT_EQ (inputReadout.getText(), "0.0 dB");

    // The rows build on each other. The unit alone, " dB", keeps the -3 set by the first row, and
    // "-3" then types the value the knob already has, so the text must be reformatted without any
    // change of value.
    const struct
    {
        const char* typed;
        float value;
        const char* shown;
    } cases[] { { "-3 dB", -3.0f, "-3.0 dB" },
                { " dB", -3.0f, "-3.0 dB" },
                { "-3", -3.0f, "-3.0 dB" },
                { "+4.5", 4.5f, "+4.5 dB" } };

    for (const auto& c : cases)
    {
        inputReadout.showEditor();
        auto* editor = inputReadout.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (c.typed);
        // False keeps the typed text and so commits the edit; true would discard it.
        inputReadout.hideEditor (false);
        panel.timerCallback();

        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("input")->load(), c.value) << c.typed;
        EXPECT_EQ (inputReadout.getText(), c.shown) << c.typed;
    }
}

TEST_F (ReadOutEditing, RefreshLeavesAnOpenEditorAlone)
{
    ASSERT_EQ (labels.size(), 8u);

    labels[0]->showEditor();
    ASSERT_NE (labels[0]->getCurrentTextEditor(), nullptr);

    processor.setParameterValue ("input", 6.0f);
    processor.setParameterValue ("mix", 30.0f);
    panel.timerCallback();

    // Input's label keeps its old text although the parameter is now 6, while Mix, which is not
    // being edited, is refreshed by the same tick.
    EXPECT_EQ (labels[0]->getText(), "0.0 dB");
    EXPECT_EQ (labels[5]->getText(), "30%");

    // Closes the editor and discards its contents, so the stale text is not applied to the knob.
    labels[0]->hideEditor (true);
}

// A read-out shows its whole text, never cut off with "...", at every editor
// size from the smallest to the largest, for the longest text of each knob;
// and no two read-outs overlap. A small knob's "+24.0 dB" once read "+24.0 ...".
TEST (ValueReadout, EveryReadOutShowsItsLongestTextWholeAtEverySize)
{
    // In the panel's knob order, each knob's longest texts.
    const std::vector<std::vector<const char*>> longest {
        { "+24.0 dB", "-24.0 dB" }, { "100%" }, { "-12.0 dB" }, { "+24.0 dB", "-24.0 dB" },
        { "+24.0 dB", "-24.0 dB" }, { "100%" }, { "-100%" },    { "100%" },
    };

    TorvaneAudioProcessor processor;
    TorvaneGUI panel (processor);

    // The panel's sizes for the smallest, the first-opened and the largest editor.
    for (const auto width : { 720, 1170, 1600 })
    {
        // Keeps the 1170 to 710 proportion: a width of 720 gives a height of 437, and 1600 gives
        // 971.
        panel.setSize (width, juce::roundToInt (width * 710.0 / 1170.0));
        const auto labels = EditorTestSupport::valueLabels (panel);
        // The loop below indexes longest by label, so a differing count has to stop the test here.
        ASSERT_EQ (labels.size(), longest.size());

        for (size_t i = 0; i < labels.size(); ++i)
        {
            // The text is drawn inside the label's border, so the room for it is smaller than the
            // label's bounds.
            const auto textArea = labels[i]->getBorderSize().subtractedFrom (labels[i]->getLocalBounds());
            const auto font = labels[i]->getFont();

            for (const auto* text : longest[i])
                EXPECT_LE (juce::GlyphArrangement::getStringWidth (font, text), (float) textArea.getWidth())
                    << text << " in read-out " << i << " at width " << width;

            EXPECT_LE (font.getHeight(), (float) textArea.getHeight()) << "read-out " << i << " at width " << width;

            // Starting at i + 1 compares each pair once. Read-outs that merely share an edge do
            // not intersect and pass.
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE (labels[i]->getBounds().intersects (labels[j]->getBounds()))
                    << "read-outs " << i << " and " << j << " at width " << width;
        }
    }
}
