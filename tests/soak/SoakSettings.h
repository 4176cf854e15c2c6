#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The plug-in's parameters as the soak sets them, by the names a host lists,
// and what the soak last set each to. The plug-in's floats move in steps of
// 0.01 of their own units, so the soak picks values on those steps: the value
// the plug-in runs at is then known exactly, not rounded by it.
namespace SoakSettings
{
    struct Parameter
    {
        const char* name;
        double start, end;
        int numChoices; // 0 for a continuous value
    };

    enum Index
    {
        power,
        mode,
        input,
        shape,
        ceiling,
        output,
        master,
        mix,
        edge,
        lowProtect,
        oversampling,
        numParameters
    };

    // clang-format off
    inline constexpr std::array<Parameter, numParameters> parameters { {
        { "Power", 0.0, 1.0, 2 },          { "Mode", 0.0, 2.0, 3 },
        { "Input", -24.0, 24.0, 0 },       { "Shape", 0.0, 100.0, 0 },
        { "Ceiling", -12.0, 0.0, 0 },      { "Output", -24.0, 24.0, 0 },
        { "Master", -24.0, 24.0, 0 },      { "Mix", 0.0, 100.0, 0 },
        { "Edge", -100.0, 100.0, 0 },      { "Low Protect", 0.0, 100.0, 0 },
        { "Oversampling", 0.0, 3.0, 4 },
    } };
    // clang-format on

    // The number of steps across a parameter's range: 0.01 apart, or one per choice.
    inline int numSteps (Index index)
    {
        const auto& p = parameters[(size_t) index];
        return p.numChoices > 0 ? p.numChoices - 1 : juce::roundToInt ((p.end - p.start) / 0.01);
    }

    // Each parameter's step, as the host hands it over normalised and the plug-in reads it.
    struct Values
    {
        std::array<int, numParameters> steps {};

        float normalised (Index index) const { return (float) steps[(size_t) index] / (float) numSteps (index); }

        double plain (Index index) const
        {
            const auto& p = parameters[(size_t) index];
            return p.start + (p.end - p.start) * steps[(size_t) index] / numSteps (index);
        }

        // Power on, mix 100 and master at most 0 dB: no output sample may pass the ceiling.
        bool ceilingMustHold() const
        {
            return steps[power] == 1 && steps[mix] == numSteps (mix) && plain (master) <= 0.0;
        }

        double ceilingGain() const { return std::pow (10.0, plain (ceiling) / 20.0); }
    };

    // The plug-in's defaults.
    inline Values defaults()
    {
        Values v;
        v.steps[power] = 1;
        v.steps[mode] = 2;
        v.steps[input] = numSteps (input) / 2;
        v.steps[shape] = 4000;
        v.steps[ceiling] = 1100;
        v.steps[output] = numSteps (output) / 2;
        v.steps[master] = numSteps (master) / 2;
        v.steps[mix] = numSteps (mix);
        v.steps[edge] = numSteps (edge) / 2;
        v.steps[lowProtect] = 5000;
        v.steps[oversampling] = 2;
        return v;
    }
}
