#pragma once

#include <cmath>

// C's roundf (halves away from zero) converted to int, where the window
// layouts ask for it rather than juce::roundToInt.
inline int roundedToInt (float value) noexcept
{
    return (int) std::roundf (value);
}
