#pragma once

#include "dsp/Biquad.h"

// Two channels' sections run side by side in one SIMD register of doubles,
// each lane doing exactly the double operations its own Biquad would, so the
// results are the same to the bit. The sections are loaded at the start of a
// block and stored back at its end. The chain around the filters carries both
// channels' floats in the first two lanes of a float register (Pair); the
// filters widen them to doubles (Wide) and back.
class StereoBiquad
{
public:
    using Pair = juce::dsp::SIMDRegister<float>;
    using Wide = juce::dsp::SIMDRegister<double>;

    // Both channels' values in the first two lanes of a register, and back.
    // On Intel the lanes move between registers directly: JUCE's own lane
    // access goes through memory, which costs more than the filters save.
    static Pair pair (float left, float right) noexcept
    {
#if JUCE_INTEL
        return Pair::fromNative (_mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)));
#else
        alignas (16) float lanes[Pair::SIMDNumElements] {};
        lanes[0] = left;
        lanes[1] = right;
        return Pair::fromRawArray (lanes);
#endif
    }

    static float left (Pair lanes) noexcept
    {
#if JUCE_INTEL
        return _mm_cvtss_f32 (lanes.value);
#else
        return lanes.get (0);
#endif
    }

    static float right (Pair lanes) noexcept
    {
#if JUCE_INTEL
        return _mm_cvtss_f32 (_mm_shuffle_ps (lanes.value, lanes.value, _MM_SHUFFLE (1, 1, 1, 1)));
#else
        return lanes.get (1);
#endif
    }

    static Wide wide (double left, double right) noexcept
    {
#if JUCE_INTEL
        return Wide::fromNative (_mm_set_pd (right, left));
#else
        alignas (16) double lanes[Wide::SIMDNumElements] {};
        lanes[0] = left;
        lanes[1] = right;
        return Wide::fromRawArray (lanes);
#endif
    }

    // A pair's two floats as doubles, and two doubles rounded to floats.
    static Wide widen (Pair lanes) noexcept
    {
#if JUCE_INTEL
        return Wide::fromNative (_mm_cvtps_pd (lanes.value));
#else
        return wide (lanes.get (0), lanes.get (1));
#endif
    }

    static Pair narrow (Wide lanes) noexcept
    {
#if JUCE_INTEL
        return Pair::fromNative (_mm_cvtpd_ps (lanes.value));
#else
        return pair ((float) lanes.get (0), (float) lanes.get (1));
#endif
    }

    // The same for one channel, so that code written for either reads alike.
    static double widen (float value) noexcept { return value; }
    static float narrow (double value) noexcept { return (float) value; }

    StereoBiquad (const Biquad& l, const Biquad& r) noexcept
        : section { wide (l.section.b0, r.section.b0), wide (l.section.b1, r.section.b1),
                    wide (l.section.b2, r.section.b2), wide (l.section.a1, r.section.a1),
                    wide (l.section.a2, r.section.a2), wide (l.section.s1, r.section.s1),
                    wide (l.section.s2, r.section.s2) }
    {
    }

    void storeInto (Biquad& leftSection, Biquad& rightSection) const noexcept
    {
        leftSection.section.s1 = section.s1.get (0);
        rightSection.section.s1 = section.s1.get (1);
        leftSection.section.s2 = section.s2.get (0);
        rightSection.section.s2 = section.s2.get (1);
    }

    Wide processSample (Wide x) noexcept { return section.processSample (x); }

private:
    BiquadSection<Wide> section;
};
