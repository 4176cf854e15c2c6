#pragma once

#include "dsp/Biquad.h"

// Two channels' sections run side by side in one SIMD register, each lane
// doing exactly the float operations its own Biquad would, so the results are
// the same to the bit. The sections are loaded at the start of a block and
// stored back at its end.
class StereoBiquad
{
public:
    using Pair = juce::dsp::SIMDRegister<float>;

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

    StereoBiquad (const Biquad& l, const Biquad& r) noexcept
        : section { pair (l.section.b0, r.section.b0), pair (l.section.b1, r.section.b1),
                    pair (l.section.b2, r.section.b2), pair (l.section.a1, r.section.a1),
                    pair (l.section.a2, r.section.a2), pair (l.section.s1, r.section.s1),
                    pair (l.section.s2, r.section.s2) }
    {
    }

    void storeInto (Biquad& leftSection, Biquad& rightSection) const noexcept
    {
        leftSection.section.s1 = left (section.s1);
        rightSection.section.s1 = right (section.s1);
        leftSection.section.s2 = left (section.s2);
        rightSection.section.s2 = right (section.s2);
    }

    Pair processSample (Pair x) noexcept { return section.processSample (x); }

private:
    BiquadSection<Pair> section;
};
