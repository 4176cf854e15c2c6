/*
 * Answers questions about parameters from a parameter state of its own, so no plug-in has to be
 * loaded. A setting goes through check first; hostName, normalisedValue, range and plainValue then
 * use the looked-up parameter without testing it for null, so they need an ID that exists.
 */
#include "ParameterCatalogue.h"

#include "processor/ParameterLayout.h"

// The state keeps a reference to owner, so owner must stay declared before it in the class.
ParameterCatalogue::ParameterCatalogue()
    : state (owner, nullptr, "PARAMETERS", createParameterLayout())
{
}

bool ParameterCatalogue::check (const ParameterSetting& setting, juce::String& error) const
{
    const auto* parameter = state.getParameter (setting.id);

    if (parameter == nullptr)
    {
        error = "unknown parameter \"" + setting.id + "\"; the IDs are "
                + juce::StringArray (ParameterIds::all.data(), (int) ParameterIds::all.size()).joinIntoString (", ");
        return false;
    }

    const auto& parameterRange = parameter->getNormalisableRange();

    // Both ends of the range are allowed. A value between two grid steps passes too, and
    // normalisedValue snaps it later.
    if (setting.plainValue < parameterRange.start || setting.plainValue > parameterRange.end)
    {
        error = setting.id + "=" + juce::String (setting.plainValue) + " is out of range: "
                + juce::String (parameterRange.start) + " to " + juce::String (parameterRange.end);
        return false;
    }

    return true;
}

juce::String ParameterCatalogue::hostName (const ParameterSetting& setting) const
{
    return state.getParameter (setting.id)->getName (64);
}

float ParameterCatalogue::normalisedValue (const ParameterSetting& setting) const
{
    // Snapping comes before normalising: on a grid of 0.1, 1.26 is sent as the position of 1.3.
    const auto parameterRange = range (setting.id);
    return parameterRange.convertTo0to1 (parameterRange.snapToLegalValue (setting.plainValue));
}

juce::NormalisableRange<float> ParameterCatalogue::range (const juce::String& id) const
{
    return state.getParameter (id)->getNormalisableRange();
}

float ParameterCatalogue::plainValue (const juce::String& id, float normalised) const
{
    const auto parameterRange = range (id);
    return parameterRange.snapToLegalValue (parameterRange.convertFrom0to1 (normalised));
}

juce::StringArray ParameterCatalogue::describe() const
{
    juce::StringArray lines;

    for (auto* id : ParameterIds::all)
    {
        const auto* parameter = state.getParameter (id);
        const auto& parameterRange = parameter->getNormalisableRange();
        auto line = juce::String (id).paddedRight (' ', 14) + juce::String (parameterRange.start) + " to "
                    + juce::String (parameterRange.end);

        // A choice's plain value is an index, so the labels are listed in index order, counting
        // from 0.
        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
            line << " (" << choice->choices.joinIntoString (", ") << ")";

        lines.add (line + ", default " + juce::String (parameterRange.convertFrom0to1 (parameter->getDefaultValue())));
    }

    return lines;
}
