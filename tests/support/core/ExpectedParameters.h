#pragma once

// The eleven parameters as a host must see them, in host order: ID, name,
// plain range and default, written out here rather than read from the layout.
namespace ExpectedParameters
{
    struct Parameter
    {
        const char* id;
        const char* name;
        float start;
        float end;
        float defaultValue;
    };

    inline constexpr Parameter all[] {
        { "power", "Power", 0.0f, 1.0f, 1.0f },
        { "mode", "Mode", 0.0f, 2.0f, 2.0f },
        { "input", "Input", -24.0f, 24.0f, 0.0f },
        { "shape", "Shape", 0.0f, 100.0f, 40.0f },
        { "ceiling", "Ceiling", -12.0f, 0.0f, -1.0f },
        { "output", "Output", -24.0f, 24.0f, 0.0f },
        { "master", "Master", -24.0f, 24.0f, 0.0f },
        { "mix", "Mix", 0.0f, 100.0f, 100.0f },
        { "edge", "Edge", -100.0f, 100.0f, 0.0f },
        { "lowProtect", "Low Protect", 0.0f, 100.0f, 50.0f },
        { "oversampling", "Oversampling", 0.0f, 3.0f, 2.0f },
    };
}
