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

// Each curve is a small object made from a shape value, so a caller that holds
// the shape for several samples (the oversampled stage holds it for a whole
// host sample) works out the shape-dependent terms once. The arithmetic is the
// same either way, so results are identical.

// Normalised tanh: passes through (1, 1) for every shape; higher shape, harder knee.
struct SoftCurve
{
    explicit SoftCurve (float s) noexcept
        : k (s * 0.75f + 1.0f),
          divisor (ClipCurveDetail::maxOf (std::tanh (k), ClipCurveDetail::divisorFloor))
    {
    }

    float operator() (float x) const noexcept { return std::tanh (k * x) / divisor; }

    float k, divisor;
};

// Hard clamp normalised so that the plateau is always exactly +-1; shape lowers the threshold.
struct HardCurve
{
    explicit HardCurve (float s) noexcept
        : threshold (0.95f - ClipCurveDetail::clampTo ((s - 1.0f) * 0.125f, 0.0f, 1.0f) * 0.53f),
          divisor (ClipCurveDetail::maxOf (threshold, ClipCurveDetail::divisorFloor))
    {
    }

    float operator() (float x) const noexcept { return ClipCurveDetail::clampTo (x, -threshold, threshold) / divisor; }

    float threshold, divisor;
};

// Normalised atan plus a sine bump around full scale, kept within +-1.1.
struct PunchCurve
{
    explicit PunchCurve (float s) noexcept
        : k (s + 1.25f),
          divisor (ClipCurveDetail::maxOf (std::atan (k), ClipCurveDetail::divisorFloor)),
          bump (ClipCurveDetail::clampTo ((s - 1.0f) / 7.0f, 0.0f, 1.0f))
    {
    }

    float operator() (float x) const noexcept
    {
        using namespace ClipCurveDetail;
        const float a = std::atan (k * x) / divisor;
        const float b = std::sin (x * pi * 0.5f) * 0.16f * bump;
        return clampTo (a + b, -1.1f, 1.1f);
    }

    float k, divisor, bump;
};

inline float softClip (float x, float s) noexcept
{
    return SoftCurve (s) (x);
}
inline float hardClip (float x, float s) noexcept
{
    return HardCurve (s) (x);
}
inline float punchClip (float x, float s) noexcept
{
    return PunchCurve (s) (x);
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

template <typename Curve>
struct ClipCurveType
{
    using Type = Curve;
};

// Calls fn with a ClipCurveType naming the mode's curve, so that per-sample
// loops can be compiled for one curve and need no switch.
template <typename Fn>
void withClipCurveType (int mode, Fn&& fn)
{
    switch (clipModeFromIndex (mode))
    {
        case ClipMode::soft:  fn (ClipCurveType<SoftCurve> {}); return;
        case ClipMode::hard:  fn (ClipCurveType<HardCurve> {}); return;
        case ClipMode::punch: fn (ClipCurveType<PunchCurve> {}); return;
    }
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
