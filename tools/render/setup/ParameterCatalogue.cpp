#include "ParameterCatalogue.h"

#include "processor/ParameterLayout.h"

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

    const auto& range = parameter->getNormalisableRange();

    if (setting.plainValue < range.start || setting.plainValue > range.end)
    {
        error = setting.id + "=" + juce::String (setting.plainValue) + " is out of range: "
              + juce::String (range.start) + " to " + juce::String (range.end);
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
    const auto& range = state.getParameter (setting.id)->getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (setting.plainValue));
}

juce::StringArray ParameterCatalogue::describe() const
{
    juce::StringArray lines;

    for (auto* id : ParameterIds::all)
    {
        const auto* parameter = state.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        auto line = juce::String (id).paddedRight (' ', 14)
                  + juce::String (range.start) + " to " + juce::String (range.end);

        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
            line << " (" << choice->choices.joinIntoString (", ") << ")";

        lines.add (line + ", default " + juce::String (range.convertFrom0to1 (parameter->getDefaultValue())));
    }

    return lines;
}
