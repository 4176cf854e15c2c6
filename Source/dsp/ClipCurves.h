#pragma once

// The memoryless clip curves. All arithmetic is single precision on purpose:
// the sound is defined by the float results, including float tanh/atan/sin.
// Defined inline because the oversampled stage calls them up to eight times
// per host sample and channel.

#include <algorithm>
#include <cmath>

namespace ClipCurveDetail
{
    constexpr float pi = 3.1415927f;
    constexpr float divisorFloor = 0.001f;

    inline float clampTo (float v, float lo, float hi) noexcept
    {
        return lo > v ? lo : (v > hi ? hi : v);
    }

    inline float maxOf (float a, float b) noexcept
    {
        return a > b ? a : b;
    }
}

// Normalised tanh: passes through (1, 1) for every shape; higher shape, harder knee.
inline float softClip (float x, float s) noexcept
{
    using namespace ClipCurveDetail;
    const float k = s * 0.75f + 1.0f;
    return std::tanh (k * x) / maxOf (std::tanh (k), divisorFloor);
}

// Hard clamp normalised so that the plateau is always exactly +-1; shape lowers the threshold.
inline float hardClip (float x, float s) noexcept
{
    using namespace ClipCurveDetail;
    const float t = clampTo ((s - 1.0f) * 0.125f, 0.0f, 1.0f);
    const float threshold = 0.95f - t * 0.53f;
    return clampTo (x, -threshold, threshold) / maxOf (threshold, divisorFloor);
}

// Normalised atan plus a sine bump around full scale, kept within +-1.1.
inline float punchClip (float x, float s) noexcept
{
    using namespace ClipCurveDetail;
    const float k = s + 1.25f;
    const float a = std::atan (k * x) / maxOf (std::atan (k), divisorFloor);
    const float p = clampTo ((s - 1.0f) / 7.0f, 0.0f, 1.0f);
    const float b = std::sin (x * pi * 0.5f) * 0.16f * p;
    return clampTo (a + b, -1.1f, 1.1f);
}

enum class ClipMode
{
    soft = 0,
    hard = 1,
    punch = 2
};

// Out-of-range modes fall back to the nearest curve rather than failing.
inline ClipMode clipModeFromIndex (int mode) noexcept
{
    return mode <= 0 ? ClipMode::soft : (mode == 1 ? ClipMode::hard : ClipMode::punch);
}

inline float applyClipCurve (float x, float s, int mode) noexcept
{
    switch (clipModeFromIndex (mode))
    {
        case ClipMode::soft:  return softClip (x, s);
        case ClipMode::hard:  return hardClip (x, s);
        case ClipMode::punch: break;
    }

    return punchClip (x, s);
}
