#pragma once

#include <juce_dsp/juce_dsp.h>

// The coefficients and state of a section and one step of transposed direct
// form II, the same operations in the same order as juce::dsp::IIR::Filter,
// for one channel's float or a register of channels.
template <typename Sample>
struct BiquadSection
{
    Sample processSample (Sample x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

    Sample b0, b1, b2, a1, a2;
    Sample s1, s2;
};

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
        section.b0 = c[0];
        section.b1 = c[1];
        section.b2 = c[2];
        section.a1 = c[3];
        section.a2 = c[4];
    }

    void reset() noexcept
    {
        section.s1 = 0.0f;
        section.s2 = 0.0f;
    }

    float processSample (float x) noexcept { return section.processSample (x); }

private:
    friend class StereoBiquad;

    BiquadSection<float> section { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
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
