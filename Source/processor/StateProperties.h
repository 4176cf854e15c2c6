#pragma once

// Names in the state the plug-in gives hosts, beside the parameters, that
// programs other than the plug-in write too: the preset-file tool and the
// render tool, which compile against copies of JUCE of their own, so this
// header needs none.
namespace StateProperties
{
    // The ceiling also clamps inside the oversampled stage. Written only when
    // on, so that a state without it is exactly what earlier versions wrote.
    inline constexpr const char* oversampledCeiling = "oversampledCeiling";

    // The overshoot limiter holds the true peaks under the ceiling. Written
    // only when on, likewise.
    inline constexpr const char* truePeakCeiling = "truePeakCeiling";

    // Set on the states of the factory preset files that hosts list in their
    // preset menus: like a preset chosen in the editor, they leave "master"
    // and the instance's settings alone.
    inline constexpr const char* keepsMaster = "uiKeepsMaster";
}
