#include "FactoryPresetSettings.h"

// The factory table is not part of the shared code yet: until it is, no name
// matches.
std::optional<std::vector<ParameterSetting>> factoryPresetSettings (const juce::String& name)
{
    juce::ignoreUnused (name);
    return std::nullopt;
}
