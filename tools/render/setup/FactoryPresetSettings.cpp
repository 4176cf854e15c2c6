/*
 * Turns a factory preset's table of values into parameter settings, keeping the table's order.
 */
#include "FactoryPresetSettings.h"

#include "presets/FactoryPresets.h"

std::optional<std::vector<ParameterSetting>> factoryPresetSettings (const juce::String& name)
{
    // Checked first, so find is called only with a listed name.
    if (! FactoryPresets::getNames().contains (name))
        return std::nullopt;

    std::vector<ParameterSetting> settings;

    for (const auto& [parameterId, plainValue] : FactoryPresets::valuesToApply (FactoryPresets::find (name)))
        settings.push_back ({ parameterId, plainValue });

    return settings;
}
