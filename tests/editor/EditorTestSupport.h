#pragma once

#include "editor/TorvaneGUI.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace EditorTestSupport
{
    // The first component of type T with the given name among all descendants.
    template <typename T>
    T* findChild (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* match = dynamic_cast<T*> (child); match != nullptr && child->getName() == name)
                return match;

            if (auto* nested = findChild<T> (*child, name))
                return nested;
        }

        return nullptr;
    }

    // The panel's read-outs in child order, which is the knob order.
    inline std::vector<TorvaneGUI::EditableValueLabel*> valueLabels (juce::Component& panel)
    {
        std::vector<TorvaneGUI::EditableValueLabel*> labels;

        for (auto* child : panel.getChildren())
            if (auto* label = dynamic_cast<TorvaneGUI::EditableValueLabel*> (child))
                labels.push_back (label);

        return labels;
    }

    // A press and release of the left mouse button over the button, through
    // the same path as a real click: listeners (attachments) first, then onClick.
    inline void clickWithMouse (juce::Button& button)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();

        auto eventWith = [&] (juce::ModifierKeys modifiers) {
            return juce::MouseEvent (source, centre, modifiers, juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &button, &button, now, centre, now, 1,
                                     false);
        };

        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (eventWith (juce::ModifierKeys::leftButtonModifier));
        component.mouseUp (eventWith ({}));
    }

    // Every value the parameter is set to, as the host would be told.
    class ParameterWrites final : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit ParameterWrites (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }
        ~ParameterWrites() override { parameter.removeListener (this); }

        std::vector<float> values;

    private:
        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override {}

        juce::AudioProcessorParameter& parameter;
    };

    class ClickCounter final : public juce::Button::Listener
    {
    public:
        void buttonClicked (juce::Button*) override { ++clicks; }

        int clicks = 0;
    };

    // A processor and its panel at 1170 x 710, after one timer tick.
    struct PanelFixture : ::testing::Test
    {
        PanelFixture()
        {
            panel.setSize (1170, 710);
            panel.timerCallback();
        }

        juce::Button& button (const char* name)
        {
            auto* found = findChild<juce::Button> (panel, name);
            EXPECT_NE (found, nullptr) << name;
            return *found;
        }

        juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

        TorvaneAudioProcessor processor;
        TorvaneGUI panel { processor };
        const std::vector<TorvaneGUI::EditableValueLabel*> labels = valueLabels (panel);
    };
}
