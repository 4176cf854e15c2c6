/*
 * Splits the text at its first equals sign and accepts it only when both sides are filled.
 */
#include "ParameterSetting.h"

#include <cmath>
#include <cstdlib>

std::optional<ParameterSetting> ParameterSetting::parse (const juce::String& text)
{
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim().toStdString();

    if (id.isEmpty() || valueText.empty())
        return std::nullopt;

    char* end = nullptr;
    const auto value = std::strtod (valueText.c_str(), &end);

    // For "3dB" strtod stops at the d, so the text is refused; "inf" parses but is not finite.
    if (*end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return ParameterSetting { id, (float) value };
}
