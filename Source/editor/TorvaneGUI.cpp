/*
 * Wires the panel's controls to the processor and keeps what they show in step with it. The knobs
 * and the power button go through parameter attachments, while a mode or oversampling click writes
 * an index to the processor and the button lights once a tick reads it back. Each tick takes the
 * power state first, then the buttons and read-outs, then a sample of the meters and curve that
 * decides what is repainted. Knobs, their specs, read-outs and slider attachments are parallel
 * arrays joined by index, so their orders must agree.
 */
#include "editor/TorvaneGUI.h"

#include "BinaryData.h"
#include "editor/PanelGeometry.h"
#include "processor/ParameterLayout.h"
#include "processor/TorvaneAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    struct KnobSpec
    {
        const char* name;
        const char* parameterId;
    };

    // In the order of the knob members; the names also choose the read-out format.
    constexpr KnobSpec knobSpecs[] {
        { "Input", ParameterIds::input },     { "Shape", ParameterIds::shape },
        { "Ceiling", ParameterIds::ceiling }, { "Drive", ParameterIds::output },
        { "Master", ParameterIds::master },   { "Mix", ParameterIds::mix },
        { "Edge", ParameterIds::edge },       { "Low Protect", ParameterIds::lowProtect },
    };

    // Returns null if the embedded text does not parse as XML, so the logo member can be empty
    // after construction.
    std::shared_ptr<juce::Drawable> loadLogo()
    {
        const auto svg =
            juce::String::fromUTF8 (TorvaneBinaryData::TorvaneLogo_svg, TorvaneBinaryData::TorvaneLogo_svgSize);

        if (auto xml = juce::XmlDocument::parse (svg))
            return juce::Drawable::createFromSVG (*xml);

        return nullptr;
    }
}

TorvaneGUI::TorvaneGUI (TorvaneAudioProcessor& p)
    : processor (p)
{
    // The body is painted edge to edge, so nothing behind the panel needs painting.
    setOpaque (true);
    logo = loadLogo();

    setUpKnobs();
    setUpValueLabels();
    setUpSegmentButtons();
    attachToParameters();
    installClickHandlers();

    knobCaptions = { { { &ceilingKnob, "CEILING" },
                       { &driveKnob, "DRIVE" },
                       { &mixKnob, "MIX" },
                       { &edgeKnob, "EDGE" },
                       { &lowProtectKnob, "LOW PROTECT" } } };

    // This follows attachToParameters(), which has already moved the knobs to the parameters'
    // values. The first read-outs and the first sample therefore hold real values, and the first
    // tick has something true to compare with.
    readPowerState();
    rewriteValueLabels();
    readings = takeReadings();
    startTimer (33);
}

TorvaneGUI::~TorvaneGUI()
{
    // The look-and-feel objects are members of this panel, and JUCE requires that no component
    // still refers to one when it is destroyed.
    for (auto* knob : knobs())
        knob->setLookAndFeel (nullptr);

    for (auto* button : segmentButtons())
        button->setLookAndFeel (nullptr);
}

// The order must match knobSpecs: index 3, for instance, is driveKnob, which gets the name "Drive"
// and the parameter ParameterIds::output.
std::array<juce::Slider*, 8> TorvaneGUI::knobs()
{
    return { &inputKnob, &shapeKnob, &ceilingKnob, &driveKnob, &masterKnob, &mixKnob, &edgeKnob, &lowProtectKnob };
}

std::array<juce::TextButton*, 7> TorvaneGUI::segmentButtons()
{
    return { &softButton,
             &hardButton,
             &punchButton,
             &oversamplingButtons[0],
             &oversamplingButtons[1],
             &oversamplingButtons[2],
             &oversamplingButtons[3] };
}

void TorvaneGUI::setUpKnobs()
{
    const auto all = knobs();

    for (size_t i = 0; i < all.size(); ++i)
    {
        auto& knob = *all[i];
        knob.setName (knobSpecs[i].name);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&knobLookAndFeel);
    }

    for (auto* knob : all)
        addAndMakeVisible (*knob);
}

void TorvaneGUI::setUpValueLabels()
{
    const auto all = knobs();

    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        auto& label = valueLabels[i];
        auto* knob = all[i];
        // The captured knob pointer stays valid because knob and label are members of the same
        // panel.
        label.onValueEdited = [this, knob] (const juce::String& text) { applyTypedValue (*knob, text); };
        label.setJustificationType (juce::Justification::centred);
        // A single or a double click opens the editor, and losing the focus keeps the typed text
        // instead of discarding it.
        label.setEditable (true, true, false);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::textColourId, accentColour);
        addAndMakeVisible (label);
    }
}

void TorvaneGUI::setUpSegmentButtons()
{
    // These replace the captions the buttons were built with and follow the order of
    // segmentButtons().
    const std::array<const char*, 7> texts { "SOFT", "HARD", "PUNCH", "OFF", "2X", "4X", "8X" };
    const auto buttons = segmentButtons();

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setButtonText (texts[i]);
        // The buttons do not flip themselves. timerCallback() lights them from the processor's
        // value, so they follow a change made elsewhere just as they follow a click.
        buttons[i]->setClickingTogglesState (false);
        buttons[i]->setLookAndFeel (&segmentedLookAndFeel);
    }

    for (auto* button : buttons)
        addAndMakeVisible (*button);

    addAndMakeVisible (powerButton);
}

void TorvaneGUI::attachToParameters()
{
    auto& state = processor.parameters;
    const auto all = knobs();

    // A parameter missing from the state leaves its knob unattached. An attachment also gives the
    // knob the parameter's range, which applyTypedValue() clamps to. The attachments are declared
    // after the controls in the class, so they are destroyed before the controls they listen to.
    for (size_t i = 0; i < all.size(); ++i)
        if (state.getParameter (knobSpecs[i].parameterId) != nullptr)
            sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                state, knobSpecs[i].parameterId, *all[i]);

    if (state.getParameter (ParameterIds::power) != nullptr)
        powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, ParameterIds::power, powerButton);
}

void TorvaneGUI::installClickHandlers()
{
    const std::array<juce::TextButton*, 3> modeButtons { &softButton, &hardButton, &punchButton };

    // A button's position is the value it writes: Punch writes 2, the number timerCallback() tests
    // for. The index is captured by value because the loop variable is gone by the time of a
    // click.
    for (int i = 0; i < (int) modeButtons.size(); ++i)
        modeButtons[(size_t) i]->onClick = [this, i] { selectParameterIndex (ParameterIds::mode, i); };

    for (int i = 0; i < (int) oversamplingButtons.size(); ++i)
        oversamplingButtons[(size_t) i].onClick = [this, i] { selectParameterIndex (ParameterIds::oversampling, i); };

    // A click flips the button and its attachment writes what the button then
    // shows. Nothing else may write on a click: the attachment also clicks the
    // button when it brings in a change made elsewhere (a host's automation, a
    // restored state), and a handler that toggled the parameter then would
    // undo that change whenever it arrived from another thread.
    powerButton.setClickingTogglesState (true);
}

void TorvaneGUI::selectParameterIndex (const char* parameterId, int index)
{
    processor.setParameterValue (parameterId, (float) index);
}

// Switching the plug-in on or off changes the look of nearly everything, so
// the whole panel is repainted then, and only then.
void TorvaneGUI::readPowerState()
{
    const auto isOn = processor.isPowerOn();

    // The state is held twice, for the panel and in the button, and both copies must agree with
    // the processor before the repaint is skipped.
    if (isOn == powerOn && isOn == powerButton.isOn)
        return;

    powerOn = powerButton.isOn = isOn;
    repaint();
}

// Levels are reduced to counts of lit segments, so a level that moves without lighting or clearing
// a segment compares equal and costs no repaint. powerOn must be current before the call, since it
// decides whether the meters read zero.
TorvaneGUI::Readings TorvaneGUI::takeReadings() const
{
    const auto litLevel = [this] (float level) {
        return PanelGeometry::litSegments (shownLevel (level, powerOn), PanelGeometry::levelSegments);
    };
    const auto clipAmount = shownLevel (processor.getClipAmount(), powerOn);

    return { { litLevel (processor.getInputLevel (0)), litLevel (processor.getInputLevel (1)),
               litLevel (processor.getOutputLevel (0)), litLevel (processor.getOutputLevel (1)) },
             PanelGeometry::litSegments (clipAmount, PanelGeometry::clipSegments),
             clipAmountText (clipAmount),
             currentCurveInputs() };
}

// Only the parts whose picture differs from the last sample's are repainted;
// with the transport stopped and nothing turned, nothing is.
void TorvaneGUI::showReadings (const Readings& latest)
{
    for (size_t i = 0; i < moving.levelBars.size(); ++i)
        if (latest.litLevelSegments[i] != readings.litLevelSegments[i])
            repaint (moving.levelBars[i]);

    if (latest.litClipSegments != readings.litClipSegments)
        repaint (moving.clipBar);

    if (latest.clipText != readings.clipText)
        repaint (moving.clipReadout);

    if (latest.curve != readings.curve)
        repaint (moving.curve);

    // Stored once the comparisons are done. repaint() merely marks an area, and the painting that
    // follows later on this thread draws from this new sample.
    readings = latest;
}

void TorvaneGUI::timerCallback()
{
    // Comes first because the read-outs and the meter sample below both depend on powerOn.
    readPowerState();

    const auto mode = processor.getMode();
    // With a notification, a changed toggle state would run the button's onClick and write the
    // parameter back to the processor.
    softButton.setToggleState (mode == 0, juce::dontSendNotification);
    hardButton.setToggleState (mode == 1, juce::dontSendNotification);
    punchButton.setToggleState (mode == 2, juce::dontSendNotification);

    const auto oversampling = processor.getOversamplingIndex();

    for (size_t i = 0; i < oversamplingButtons.size(); ++i)
        oversamplingButtons[i].setToggleState (oversampling == (int) i, juce::dontSendNotification);

    updateValueLabels();
    showReadings (takeReadings());
}

void TorvaneGUI::rewriteValueLabels()
{
    // NaN equals nothing, not even itself, so updateValueLabels() takes every knob as moved.
    shownKnobValues.fill (std::numeric_limits<double>::quiet_NaN());
    updateValueLabels();
}

// Formatting the read-outs would cost a tick more than all the rest of it, so
// a read-out is written only when its knob has moved since.
void TorvaneGUI::updateValueLabels()
{
    const auto all = knobs();

    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        auto& label = valueLabels[i];
        const auto value = all[i]->getValue();

        // A read-out being edited is left alone and its remembered value stays old, so a knob that
        // moved meanwhile is caught up with on a tick after the editing ends.
        if (! label.isBeingEdited() && ! juce::exactlyEqual (value, shownKnobValues[i]))
        {
            label.setText (formatKnobValue (*all[i]), juce::dontSendNotification);
            shownKnobValues[i] = value;
        }

        label.setVisible (powerOn);
    }
}

juce::String TorvaneGUI::formatKnobValue (const juce::Slider& knob)
{
    return formatKnobValue (knob.getName(), knob.getValue());
}

// The name, compared without regard to case, picks the unit, and a name outside the decibel list
// is shown as a percentage. "Drive" at 2.34 reads "+2.3 dB", and "Mix" at 49.6 reads "50%".
juce::String TorvaneGUI::formatKnobValue (const juce::String& knobName, double value)
{
    const auto name = knobName.toLowerCase();

    // Keeps tiny negative values from reading "-0.0".
    if (std::abs (value) < 0.0005)
        value = 0.0;

    static const juce::StringArray decibelKnobs { "input", "ceiling", "output", "drive", "master" };

    if (decibelKnobs.contains (name))
        return (value > 0.0 ? "+" : "") + juce::String (value, 1) + " dB";

    if (std::abs (value) < 0.5)
        value = 0.0;

    return juce::String ((int) std::round (value)) + "%";
}

void TorvaneGUI::applyTypedValue (juce::Slider& knob, const juce::String& text)
{
    // Everything from the unit onwards is cut and blanks are dropped, so "-6 dB" becomes "-6". An
    // empty entry, or a unit alone, leaves the knob where it is.
    const auto number = text.upToFirstOccurrenceOf ("dB", false, false)
                            .upToFirstOccurrenceOf ("%", false, false)
                            .removeCharacters (" \t");

    // A number beyond the knob's range lands on the nearest end. The synchronous notification lets
    // the attachment pass the value to the parameter before the read-outs are rewritten.
    if (number.isNotEmpty())
        knob.setValue (juce::jlimit (knob.getMinimum(), knob.getMaximum(), number.getDoubleValue()),
                       juce::sendNotificationSync);

    // The read-out holds what was typed: it shows the knob's value again,
    // moved or not.
    rewriteValueLabels();
}

juce::Colour TorvaneGUI::captionColour() const
{
    return powerOn ? textColour : textDimColour;
}
