#pragma once

#include <juce_dsp/juce_dsp.h>

// A second-order section that computes exactly what juce::dsp::IIR::Filter
// computes for a biquad (transposed direct form II, the same operations in the
// same order, so the same results), designed by JUCE's coefficient functions.
// JUCE's filter reads its coefficients through a pointer and loops over an
// order known only at run time on every sample; here the five coefficients are
// plain values, so a loop that copies the section into a local keeps the whole
// filter in registers.
class Biquad
{
public:
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& designed) noexcept
    {
        jassert (designed.getFilterOrder() == 2);
        const auto* c = designed.getRawCoefficients();
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }

    void reset() noexcept
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    float processSample (float x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

private:
    friend class StereoBiquad;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};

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
        : b0 (pair (l.b0, r.b0)), b1 (pair (l.b1, r.b1)), b2 (pair (l.b2, r.b2)),
          a1 (pair (l.a1, r.a1)), a2 (pair (l.a2, r.a2)),
          s1 (pair (l.s1, r.s1)), s2 (pair (l.s2, r.s2))
    {
    }

    void storeInto (Biquad& leftSection, Biquad& rightSection) const noexcept
    {
        leftSection.s1 = left (s1);
        rightSection.s1 = right (s1);
        leftSection.s2 = left (s2);
        rightSection.s2 = right (s2);
    }

    Pair processSample (Pair x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

private:
    Pair b0, b1, b2, a1, a2;
    Pair s1, s2;
};
