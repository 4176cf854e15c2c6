#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One factory preset: plain values of the parameters it sets. "mode" and
// "oversampling" are choice indices. "power" is always switched on and
// "master" is never touched, so neither is stored.
struct FactoryPreset
{
    const char* name;
    float mode;
    float input;
    float shape;
    float ceiling;
    float output;
    float mix;
    float edge;
    float lowProtect;
    float oversampling;
};

struct FactoryPresetValue
{
    const char* parameterId;
    float plainValue;
};

namespace FactoryPresets
{
    // The names in menu order.
    juce::StringArray getNames();

    // The preset whose name equals name exactly (case and blanks included), or
    // the fallback row, which holds the parameter defaults.
    const FactoryPreset& find (const juce::String& name);

    // What loading the preset sets, in the order it is set: power on, then
    // the stored values. "master" is not among them.
    std::array<FactoryPresetValue, 10> valuesToApply (const FactoryPreset&);
}
