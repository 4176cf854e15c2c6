/*
 * Holds the built-in presets as a constant table and turns a chosen row into pairs of parameter ID
 * and value. A caller takes a name from getNames, passes it to find and hands the resulting row to
 * valuesToApply. The rows last as long as the program, so the reference that find returns can be
 * kept.
 */
#include "presets/FactoryPresets.h"

#include "processor/ParameterLayout.h"

#include <array>

namespace
{
    // Rows are filled by position, so the numbers must follow the member order of FactoryPreset;
    // two swapped columns would still compile. The array size has to change with the rows, since a
    // missing row would leave an entry with a null name.
    constexpr std::array<FactoryPreset, 10> presets { {
        //  name                mode input shape ceiling output  mix   edge  lowProtect oversampling
        { "Punchy Drums", 2, 6.0f, 56, -1.0f, 2.0f, 100, 18, 52, 2 },
        { "Loud Mix Bus", 0, 3.0f, 34, -1.0f, 1.0f, 80, 8, 68, 2 },
        { "Snare Forward", 2, 8.0f, 62, -1.8f, 0.5f, 88, 36, 34, 1 },
        { "Clipper Glue", 1, 4.0f, 46, -0.8f, 1.5f, 72, 4, 72, 2 },
        { "Warm Masters", 0, 2.0f, 24, -1.2f, 0.0f, 64, -10, 84, 3 },
        { "Parallel Smash", 2, 10.0f, 72, -2.2f, 0.0f, 42, 20, 40, 2 },
        { "Vocal Peak Tame", 0, 3.0f, 28, -1.4f, -0.5f, 68, 6, 78, 1 },
        { "808 Grip", 1, 5.0f, 52, -1.5f, 1.0f, 100, -8, 92, 2 },
        { "Aggro Guitars", 2, 7.0f, 58, -1.2f, 1.2f, 90, 28, 38, 1 },
        { "Clean Loudness", 0, 1.5f, 18, -0.8f, 0.5f, 100, 0, 88, 3 },
    } };

    // Kept apart from the table so that getNames does not list it.
    constexpr FactoryPreset fallback { "", 2, 0.0f, 40, -1.0f, 0.0f, 100, 0, 50, 2 };
}

juce::StringArray FactoryPresets::getNames()
{
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add (preset.name);

    return names;
}

const FactoryPreset& FactoryPresets::find (const juce::String& name)
{
    for (const auto& preset : presets)
        if (name == preset.name)
            return preset;

    return fallback;
}

std::array<FactoryPresetValue, 10> FactoryPresets::valuesToApply (const FactoryPreset& preset)
{
    return { {
        { ParameterIds::power, 1.0f },
        { ParameterIds::mode, preset.mode },
        { ParameterIds::input, preset.input },
        { ParameterIds::shape, preset.shape },
        { ParameterIds::ceiling, preset.ceiling },
        { ParameterIds::output, preset.output },
        { ParameterIds::mix, preset.mix },
        { ParameterIds::edge, preset.edge },
        { ParameterIds::lowProtect, preset.lowProtect },
        { ParameterIds::oversampling, preset.oversampling },
    } };
}
