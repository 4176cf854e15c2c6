#pragma once

#include "ParameterSetting.h"

#include <optional>
#include <vector>

// The settings of the factory preset with exactly this name, read from the
// plug-in's factory table, in the order the plug-in applies them; nothing
// when no factory preset has that name.
std::optional<std::vector<ParameterSetting>> factoryPresetSettings (const juce::String& name);
