#include "FactoryPresetSettings.h"

#include "presets/FactoryPresets.h"

// The plug-in switches power on and keeps "master" when it loads a factory
// preset; the tool applies the same values in the same order.
std::optional<std::vector<ParameterSetting>> factoryPresetSettings (const juce::String& name)
{
    if (! FactoryPresets::getNames().contains (name))
        return std::nullopt;

    const auto& preset = FactoryPresets::find (name);

    return std::vector<ParameterSetting> {
        { "power", 1.0f },
        { "mode", preset.mode },
        { "input", preset.input },
        { "shape", preset.shape },
        { "ceiling", preset.ceiling },
        { "output", preset.output },
        { "mix", preset.mix },
        { "edge", preset.edge },
        { "lowProtect", preset.lowProtect },
        { "oversampling", preset.oversampling },
    };
}
